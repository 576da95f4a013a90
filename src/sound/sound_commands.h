#pragma once
// The music, effect and voice commands.

class CModuleHost;
class CSoundService;

void registerSoundCommands(CModuleHost& engine, CSoundService& sound);
