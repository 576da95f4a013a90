#pragma once
// The script commands of the backlog: backlog (its settings), writebacklog
// and backloglayer (settings and queries).

#include <memory>

class CModuleHost;
class CTextService;

void registerBacklogCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text);
