/*
 * Converts a UTF-8 message to the game's encoding, or just copies it when that is UTF-8.
 */
#include "storage/game_text.h"

#include "platform/code_page.h"
#include "platform/files.h"
#include "storage/encoding.h"

std::string gameText(std::string_view utf8) {
  const int encoding = platform::textEncoding();
  if (encoding == ENCODING_UTF8) return std::string(utf8);
  return CCodePage::fromUtf8(utf8, encoding);
}
