#pragma once
// The script commands of message text: rt, rp, ruby, /ruby, prohibit,
// indent, glyph, chgmsg, /chgmsg and hide.

#include <memory>

class CTextService;
class CModuleHost;

void registerMessageCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text);
