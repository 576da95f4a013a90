#pragma once
// The music, effect and voice commands.

class CSoundService;
class CVelmora;

void registerSoundCommands(CVelmora& engine, CSoundService& sound);
