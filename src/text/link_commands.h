#pragma once
// The script commands of links in message text: link, /link, linkreset,
// linkenable and linkdisable, all on the current message layer.

#include <memory>

class CModuleHost;
class CTextService;

void registerLinkCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text);
