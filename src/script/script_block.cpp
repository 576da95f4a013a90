#include "script/script_block.h"

#include <utility>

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

CScriptBlock::CScriptBlock(std::string name, TScriptParameters parameters, std::int32_t line)
    : owned_(std::make_unique<COwnedTexts>(COwnedTexts{std::move(name), std::move(parameters)})), line_(line) {}

CScriptBlock::CScriptBlock(const CScriptBlock& other)
    : stored_(other.stored_),
      owned_(other.owned_ ? std::make_unique<COwnedTexts>(*other.owned_) : nullptr),
      line_(other.line_) {
  if (stored_) stored_->store->retain();
}

CScriptBlock::CScriptBlock(CScriptBlock&& other) noexcept
    : stored_(std::exchange(other.stored_, nullptr)), owned_(std::move(other.owned_)), line_(other.line_) {}

CScriptBlock& CScriptBlock::operator=(const CScriptBlock& other) {
  if (this != &other) *this = CScriptBlock(other);
  return *this;
}

CScriptBlock& CScriptBlock::operator=(CScriptBlock&& other) noexcept {
  if (this != &other) {
    if (stored_) stored_->store->release();
    stored_ = std::exchange(other.stored_, nullptr);
    owned_ = std::move(other.owned_);
    line_ = other.line_;
  }
  return *this;
}

CScriptBlock::~CScriptBlock() {
  if (stored_) stored_->store->release();
}

CScriptBlock::COwnedTexts& CScriptBlock::own() const {
  if (owned_) return *owned_;
  auto texts = std::make_unique<COwnedTexts>();
  if (stored_) texts->name = *stored_->name;
  texts->parameters.reserve(storedParameters().size());
  for (const CStoredParameter& parameter : storedParameters())
    texts->parameters.insert_or_assign(std::string(parameter.key()), std::string(parameter.value()));
  owned_ = std::move(texts);
  if (stored_) std::exchange(stored_, nullptr)->store->release();
  return *owned_;
}

const std::string& CScriptBlock::name() const {
  static const std::string kNoName;
  return owned_ ? owned_->name : stored_ ? *stored_->name : kNoName;
}

template <typename F>
void CScriptBlock::forEachParameter(F&& visit) const {
  if (owned_) {
    for (const auto& [key, value] : owned_->parameters) visit(std::string_view(key), std::string_view(value));
  } else {
    for (const CStoredParameter& parameter : storedParameters())
      visit(parameter.key(), parameter.value());
  }
}

std::vector<TTagEntry> CScriptBlock::parameterViews() const {
  std::vector<TTagEntry> views;
  forEachParameter([&views](std::string_view key, std::string_view value) { views.emplace_back(key, value); });
  return views;
}

bool CScriptBlock::has(std::string_view key) const {
  if (owned_) return owned_->parameters.find(key) != owned_->parameters.end();
  for (const CStoredParameter& parameter : storedParameters())
    if (parameter.key() == key) return true;
  return false;
}

std::string CScriptBlock::get(std::string_view key, const std::string& fallback) const {
  if (owned_) {
    const auto found = owned_->parameters.find(key);
    return found == owned_->parameters.end() ? fallback : found->second;
  }
  for (const CStoredParameter& parameter : storedParameters())
    if (parameter.key() == key) return std::string(parameter.value());
  return fallback;
}

const std::string* CScriptBlock::find(std::string_view key) const {
  const TScriptParameters& parameters = own().parameters;
  const auto found = parameters.find(key);
  return found == parameters.end() ? nullptr : &found->second;
}

bool CScriptBlock::operator==(const CScriptBlock& other) const {
  return line_ == other.line_ && name() == other.name() && parameterViews() == other.parameterViews();
}

std::string CScriptBlock::commaText(int encoding) const {
  std::string text = name();
  forEachParameter([&text, encoding](std::string_view key, std::string_view value) {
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
  });
  return text;
}

std::string CScriptBlock::traceText(const std::string& file, const std::string& suffix) const {
  std::string text = scriptPlace(file, line_) + "[" + name();
  forEachParameter([&text](std::string_view key, std::string_view value) {
    text += ' ';
    text += key;
    text += "=\"";
    text += value;
    text += '"';
  });
  return text + "] " + suffix;
}

void CScriptBlock::serialize(CTaggedArchive& archive) const {
  archive.write(kTagLine, line_);
  archive.write(kTagName, name());
  archive.write(kTagParameters, parameters());
}

void CScriptBlock::deserialize(CTaggedArchive& archive) {
  COwnedTexts& texts = own();
  archive.read(kTagLine, line_);
  archive.read(kTagName, texts.name);
  archive.read(kTagParameters, texts.parameters);
  if (archive.isTagged() && archive.tagTable().count(kTagFormat)) {
    std::int32_t format = -1;
    archive.read(kTagFormat, format);
    if (format == 0) {
      texts.parameters["data"] = texts.name;
      texts.name = "print";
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
