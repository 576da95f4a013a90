#pragma once
// The commands lua (its code ran when its script was loaded), calllua and
// callnative, entered into the engine's table.

class CLua;
class CModuleHost;

void registerLuaCommands(CModuleHost& host, CLua& lua);
