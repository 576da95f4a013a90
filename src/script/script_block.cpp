#include "script/script_block.h"

#include "storage/encoding.h"
#include "storage/tagged_archive.h"
#include "storage/script_place.h"

namespace {

constexpr std::uint32_t kTagFormat = 1;  // read only: 0 marks the old layout
constexpr std::uint32_t kTagLine = 2;
constexpr std::uint32_t kTagName = 3;
constexpr std::uint32_t kTagParameters = 4;

// Only Shift_JIS has trail bytes that can be ',' or '\'; EUC-JP and UTF-8
// never repeat an ASCII byte inside a character.
bool takesTrail(char byte, int encoding) {
  return encoding == ENCODING_SHIFT_JIS && isLeadByte(static_cast<unsigned char>(byte), nullptr, ENCODING_SHIFT_JIS);
}

}  // namespace

std::string CScriptBlock::get(std::string_view key, const std::string& fallback) const {
  const std::string* value = find(key);
  return value ? *value : fallback;
}

const std::string* CScriptBlock::find(std::string_view key) const {
  const auto found = parameters_.find(key);
  return found == parameters_.end() ? nullptr : &found->second;
}

std::string CScriptBlock::commaText(int encoding) const {
  std::string text = name_;
  for (const auto& [key, value] : parameters_) {
    text += ',';
    text += key;
    text += ',';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (takesTrail(value[i], encoding) && i + 1 < value.size()) {
        text += value[i];
        text += value[++i];
        continue;
      }
      if (value[i] == ',') text += '\\';
      text += value[i];
    }
  }
  return text;
}

std::string CScriptBlock::traceText(const std::string& file, const std::string& suffix) const {
  std::string text = scriptPlace(file, line_) + "[" + name_;
  for (const auto& [key, value] : parameters_) text += " " + key + "=\"" + value + "\"";
  return text + "] " + suffix;
}

void CScriptBlock::serialize(CTaggedArchive& archive) const {
  archive.write(kTagLine, line_);
  archive.write(kTagName, name_);
  archive.write(kTagParameters, parameters_);
}

void CScriptBlock::deserialize(CTaggedArchive& archive) {
  archive.read(kTagLine, line_);
  archive.read(kTagName, name_);
  archive.read(kTagParameters, parameters_);
  if (archive.isTagged() && archive.tagTable().count(kTagFormat)) {
    std::int32_t format = -1;
    archive.read(kTagFormat, format);
    if (format == 0) {
      parameters_["data"] = name_;
      name_ = "print";
    }
  }
}

std::vector<std::string> splitCommaText(std::string_view text, int encoding) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (takesTrail(c, encoding) && i + 1 < text.size()) {
      fields.back() += c;
      fields.back() += text[++i];
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == ',') {
      fields.back() += ',';
      ++i;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool blockFromCommaText(std::string_view text, std::int32_t line, CScriptBlock& block, int encoding) {
  std::vector<std::string> fields = splitCommaText(text, encoding);
  if (fields.size() % 2 == 0) return true;
  TScriptParameters parameters;
  for (std::size_t i = 1; i + 1 < fields.size(); i += 2) parameters[fields[i]] = std::move(fields[i + 1]);
  block = CScriptBlock(std::move(fields[0]), std::move(parameters), line);
  return false;
}
