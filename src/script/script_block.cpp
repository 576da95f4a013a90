/*
 * Keeps a command's texts in one of two forms behind a single pointer: a stored block shared with
 * the parse's store, or strings the block owns. Reading through name(), get() or the views works
 * on either form, while callers that need real strings or want to change them go through own(),
 * which switches the block over for good. The owns_ flag says how texts_ must be cast and freed,
 * so the two change together. The comma text functions turn a block into one line of fields and
 * back.
 */
#include "script/script_block.h"

#include <optional>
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

TScriptParameters toParameters(std::span<const TTagEntry> entries) {
  TScriptParameters parameters;
  parameters.reserve(entries.size());
  for (const auto& [key, value] : entries) parameters.insert_or_assign(std::string(key), std::string(value));
  return parameters;
}

CScriptBlock::CScriptBlock(std::string name, TScriptParameters parameters, std::int32_t line)
    : texts_(new COwnedTexts{std::move(name), std::move(parameters), nullptr}), line_(line), owns_(true) {}

// Owned texts are copied in full, without the former store, because no name was handed out from
// this copy. Stored texts are shared, and the copy takes its own hold on the store, which drop()
// later gives back.
CScriptBlock::CScriptBlock(const CScriptBlock& other) : line_(other.line_) {
  if (const COwnedTexts* texts = other.owned()) {
    texts_ = new COwnedTexts{texts->name, texts->parameters, nullptr};
    owns_ = true;
  } else if (const CStoredBlock* stored = other.stored()) {
    stored->name->store->retain();
    texts_ = stored;
  }
}

// The hold or ownership moves with the pointer, so nothing is retained or released, and the source
// is left empty but keeps its line.
CScriptBlock::CScriptBlock(CScriptBlock&& other) noexcept
    : texts_(std::exchange(other.texts_, nullptr)), line_(other.line_), owns_(std::exchange(other.owns_, false)) {}

CScriptBlock& CScriptBlock::operator=(const CScriptBlock& other) {
  // The copy is complete before the old texts are dropped, so an exception while copying leaves
  // this block as it was.
  if (this != &other) *this = CScriptBlock(other);
  return *this;
}

CScriptBlock& CScriptBlock::operator=(CScriptBlock&& other) noexcept {
  // Without this test a self-move would free the texts it is about to take.
  if (this != &other) {
    drop();
    texts_ = std::exchange(other.texts_, nullptr);
    owns_ = std::exchange(other.owns_, false);
    line_ = other.line_;
  }
  return *this;
}

CScriptBlock::~CScriptBlock() { drop(); }

// Gives back exactly one hold on a store, whether the block still reads from it or has passed the
// hold to its own texts. The stored block is not read again after the release.
void CScriptBlock::drop() const {
  if (COwnedTexts* texts = owned()) {
    if (texts->formerStore) texts->formerStore->release();
    delete texts;
  } else if (const CStoredBlock* stored = this->stored()) {
    stored->name->store->release();
  }
  texts_ = nullptr;
  owns_ = false;
}

// Changes the form of the block even through a const call, which is why the members are mutable.
// The texts are filled completely before texts_ is switched, since parameterViews() still has to
// read the stored form. No retain is needed for formerStore: the hold just changes its keeper. An
// empty block gets empty strings.
CScriptBlock::COwnedTexts& CScriptBlock::own() const {
  if (COwnedTexts* texts = owned()) return *texts;
  auto texts = std::make_unique<COwnedTexts>();
  if (const CStoredBlock* stored = this->stored()) {
    texts->name = stored->name->text;
    texts->parameters = toParameters(parameterViews());
    // The block's hold on the store passes to its texts.
    texts->formerStore = stored->name->store;
  }
  texts_ = texts.release();
  owns_ = true;
  return *owned();
}

const std::string& CScriptBlock::name() const {
  // Lets an empty block return a reference that stays valid.
  static const std::string kNoName;
  if (const COwnedTexts* texts = owned()) return texts->name;
  return stored() ? stored()->name->text : kNoName;
}

template <typename F>
void CScriptBlock::forEachParameter(F&& visit) const {
  if (const COwnedTexts* texts = owned()) {
    for (const auto& [key, value] : texts->parameters) visit(std::string_view(key), std::string_view(value));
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

std::optional<std::string_view> CScriptBlock::valueOf(std::string_view key) const {
  if (const COwnedTexts* texts = owned()) {
    const auto found = texts->parameters.find(key);
    if (found == texts->parameters.end()) return std::nullopt;
    return std::string_view(found->second);
  }
  for (const CStoredParameter& parameter : storedParameters())
    if (parameter.key() == key) return parameter.value();
  return std::nullopt;
}

bool CScriptBlock::has(std::string_view key) const { return valueOf(key).has_value(); }

std::string CScriptBlock::get(std::string_view key, const std::string& fallback) const {
  const std::optional<std::string_view> value = valueOf(key);
  return value ? std::string(*value) : fallback;
}

// Goes through own(), unlike get() and has(), because the result points at a std::string that the
// block must own.
const std::string* CScriptBlock::find(std::string_view key) const {
  const TScriptParameters& parameters = own().parameters;
  const auto found = parameters.find(key);
  return found == parameters.end() ? nullptr : &found->second;
}

// Compares views, so a stored block and an owned one with the same line and texts are equal.
bool CScriptBlock::operator==(const CScriptBlock& other) const {
  return line_ == other.line_ && name() == other.name() && parameterViews() == other.parameterViews();
}

// With the value "x,y" under key k, a block named a gives a,k,x\,y. A lead byte that ends the
// value has no partner and is treated as a single byte.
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

// Tag 1 is not written, so deserialize() takes these blocks as the new layout.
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
    // Starts at a value other than 0, so that the old layout is recognised by what was read and
    // not by a default.
    std::int32_t format = -1;
    archive.read(kTagFormat, format);
    if (format == 0) {
      // The text must be copied to "data" before the name is overwritten: an old block named Hello
      // becomes print with data Hello.
      texts.parameters["data"] = texts.name;
      texts.name = "print";
    }
  }
}

std::vector<std::string> splitCommaText(std::string_view text, int encoding) {
  // Starting with one field is what makes the empty text give one empty field, and a trailing
  // comma a last empty one.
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
  // A name plus whole pairs is an odd count: a,k,v has three fields and passes, a,k has two and is
  // refused before the block is touched.
  if (fields.size() % 2 == 0) return true;
  TScriptParameters parameters;
  for (std::size_t i = 1; i + 1 < fields.size(); i += 2) parameters[fields[i]] = std::move(fields[i + 1]);
  block = CScriptBlock(std::move(fields[0]), std::move(parameters), line);
  return false;
}
