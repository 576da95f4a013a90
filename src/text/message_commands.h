#pragma once
// The script commands of message text: rt, rp, ruby, /ruby, prohibit,
// indent, glyph, chgmsg, /chgmsg and hide.

#include <memory>

class CTextService;
class CVelmora;

void registerMessageCommands(CVelmora& engine, const std::shared_ptr<CTextService>& text);
