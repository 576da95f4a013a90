// Any bytes as a script, in Shift_JIS and in UTF-8: the parser must end,
// stay within the text, and produce only jumps and labels that point into
// its own block list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "config/ini.h"
#include "platform/files.h"
#include "script/script_block.h"
#include "script/velmora_parser.h"
#include "storage/encoding.h"

namespace {

const std::shared_ptr<const CIni>& tagSettings() {
  static const std::shared_ptr<const CIni> settings = [] {
    auto ini = std::make_shared<CIni>();
    ini->parse("[bg]\n0=storage\n1=time\n[&linetag]\n0=allow\n1=prefix\n[&autoinsert]\n0=target\n1=command\n");
    return ini;
  }();
  return settings;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int64_t lineFeeds = 0;
  for (const char c : text) lineFeeds += c == '\n';
  // A vertical tab lets a script write "\vindex" itself, with any value.
  const bool writesJumps = text.find('\v') != std::string_view::npos;
  for (const int encoding : {ENCODING_SHIFT_JIS, ENCODING_UTF8}) {
    platform::setTextEncoding(encoding);
    CVelmoraParser parser(tagSettings());
    parser.begin(text, encoding);
    parser.parse();
    const CParsedScript script = parser.takeResult();
    const auto blockCount = static_cast<std::int64_t>(script.blocks.size());
    for (const CScriptBlock& block : script.blocks) {
      check(block.line() >= 0 && block.line() <= lineFeeds + 1);
      const auto target = block.parameters().find(std::string(kIndexParameter));
      if (!writesJumps && target != block.parameters().end()) {
        const long index = std::strtol(target->second.c_str(), nullptr, 10);
        check(index >= 0 && index <= blockCount);
      }
      // Run the text forms over hostile names and values too.
      CScriptBlock back;
      static_cast<void>(blockFromCommaText(block.commaText(), block.line(), back));
      block.traceText("f.iet", "");
    }
    for (const auto& [label, index] : script.labels) check(index >= 0 && index <= blockCount);
    for (const CScriptError& error : script.errors) check(error.line >= 1 && error.line <= lineFeeds + 1);
  }
  return 0;
}
