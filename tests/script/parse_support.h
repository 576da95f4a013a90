#pragma once
// Parsing helpers for the parser tests: a script text in, its blocks as
// short readable lines out.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "script/velmora_parser.h"
#include "storage/encoding.h"

namespace parse_support {

// Parses `text` as the engine would in `encoding`; error messages come out
// in that encoding too, as the platform layer is told the same encoding.
inline CParsedScript parse(std::string_view text, int encoding = ENCODING_UTF8,
                           std::shared_ptr<const CIni> tags = nullptr) {
  platform::setTextEncoding(encoding);
  CVelmoraParser parser(std::move(tags));
  parser.begin(text, encoding);
  parser.parse();
  return parser.takeResult();
}

inline std::shared_ptr<const CIni> tagIni(std::string_view text) {
  auto ini = std::make_shared<CIni>();
  ini->parse(text);
  return ini;
}

// "name key=value ..." in UTF-8, with the vertical tab of parser-made names
// shown as '~' ("~goto ~index=7"); a print block is "print:text".
inline std::string describe(const CScriptBlock& block, int encoding = ENCODING_UTF8) {
  const auto shown = [encoding](std::string text) {
    for (char& c : text)
      if (c == '\v') c = '~';
    return CCodePage::toUtf8(text, encoding);
  };
  if (block.name() == "print" && block.parameters().size() == 1 && block.has("data"))
    return "print:" + shown(block.get("data"));
  std::string text = shown(block.name());
  for (const auto& [key, value] : block.parameters()) text += " " + shown(key) + "=" + shown(value);
  return text;
}

inline std::vector<std::string> describe(const std::vector<CScriptBlock>& blocks, int encoding = ENCODING_UTF8) {
  std::vector<std::string> lines;
  for (const CScriptBlock& block : blocks) lines.push_back(describe(block, encoding));
  return lines;
}

inline std::vector<int> lines(const std::vector<CScriptBlock>& blocks) {
  std::vector<int> numbers;
  for (const CScriptBlock& block : blocks) numbers.push_back(block.line());
  return numbers;
}

// "line: message" in UTF-8.
inline std::vector<std::string> describe(const std::vector<CScriptError>& errors, int encoding = ENCODING_UTF8) {
  std::vector<std::string> lines;
  for (const CScriptError& error : errors)
    lines.push_back(std::to_string(error.line) + ": " + CCodePage::toUtf8(error.message, encoding));
  return lines;
}

}  // namespace parse_support
