/*
 * Turns text into lines of blocks of characters, lays them out by line-break, indent and ruby
 * rules, and draws and animates the result. print cuts text into units, addUnit makes a block of
 * each and addBlock puts it on the current line, wrapping as needed; commitLayout later copies the
 * positions into display nodes. New text stays undrawn until startAppearance moves started_ up to
 * count_. Changing the page clears committed_, so the next layout request places the nodes again.
 * Lines of a page that leaves with an effect wait in fading_ until advanceTime finds their tweens
 * over.
 */
#include "text/text_layer.h"

#include <algorithm>
#include <cmath>

#include "geometry/saturate.h"
#include "scene/layer.h"
#include "text/text_effects.h"
#include "timing/tween_registry.h"
#include "storage/encoding.h"

namespace {

// Longest run of ASCII letters kept together as one unit.
constexpr std::size_t kLongestWord = 1023;

constexpr const char* kDefaultHead = "!?%)]},.:;、。，．・：；！？」』）｝〕］】";
constexpr const char* kDefaultFoot = "([{「『（｛〔［【";

// Encoding 0 gets the set converted to Shift_JIS. Encoding 1 cuts it at the first non-ASCII byte,
// which works because the ASCII marks come first: the foot set shrinks to "([{". Other encodings
// keep the UTF-8 text.
std::set<std::string> defaultSet(const char* utf8, int encoding) {
  std::string text = utf8;
  if (encoding == 0) text = convertEncoding(text, "utf8", "sjis");
  else if (encoding == 1) text.erase(std::find_if(text.begin(), text.end(), [](char c) { return c & 0x80; }), text.end());
  const std::vector<std::string> characters = splitCharacters(text, encoding);
  return {characters.begin(), characters.end()};
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::vector<std::string> splitCharacters(const std::string& text, int encoding) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    // At least one byte is taken, so a byte that yields no character length cannot stall the loop.
    const std::size_t length = std::max<std::size_t>(1, characterLength(text, at, encoding));
    out.push_back(text.substr(at, length));
    at += length;
  }
  return out;
}

// An appearing effect starts at value + diff, so a character with alpha 255 starts at 0 and rises
// back to 255 within `time`.
CEffectLists::TList characterFadeIn(int delay, int time) {
  CTweenInfo fade;
  fade.param = 2;
  fade.diff = -255;
  fade.delay = delay;
  fade.time = time;
  return {fade};
}

std::set<std::string> defaultHeadCharacters(int encoding) { return defaultSet(kDefaultHead, encoding); }
std::set<std::string> defaultFootCharacters(int encoding) { return defaultSet(kDefaultFoot, encoding); }

CTextLayer::CTextLayer(std::shared_ptr<CFontRenderer> renderer, TLayerFactory factory, int encoding)
    : renderer_(std::move(renderer)), factory_(std::move(factory)), encoding_(-1) {
  // encoding_ starts as -1 so that setEncoding does not take the first value for an unchanged one
  // and skip building the default sets. startLine then provides the line that lines_[current_]
  // relies on.
  setEncoding(encoding);
  startLine();
}

CTextLayer::~CTextLayer() = default;

namespace {

// A node of its own for the copy, with the values of the original's.
void copyNode(CTextLayer::TNode& node) { node = std::make_shared<CDisplayObject>(*node); }

}  // namespace

// The member-wise copy still shares its nodes with the original, so lines, blocks and characters
// get nodes of their own; the glyph images stay shared. Without copyValues the copy keeps style,
// line-break sets and indents but starts on an empty page.
std::shared_ptr<IDisplayObject> CTextLayer::clone(bool copyValues) const {
  auto copy = std::make_shared<CTextLayer>(*this);
  // The original's effects go on moving the original only.
  copy->appearing_.clear();
  copy->disappearing_.clear();
  copy->fading_.clear();
  copy->random_ = random_;
  for (COneLine& line : copy->lines_) {
    copyNode(line.node);
    for (COneBlock& block : line.blocks) {
      copyNode(block.node);
      for (auto* row : {&block.base, &block.ruby}) {
        for (COneChar& c : *row) copyNode(c.node);
      }
    }
  }
  if (!copyValues) {
    copy->lines_.clear();
    copy->count_ = copy->started_ = 0;
    copy->y_ = 0;
    copy->startLine();
  }
  return copy;
}

void CTextLayer::setEncoding(int encoding) {
  if (encoding == encoding_) return;
  encoding_ = encoding;
  if (renderer_) renderer_->setEncoding(encoding);
  defaultHead_ = defaultHeadCharacters(encoding);
  defaultFoot_ = defaultFootCharacters(encoding);
}

void CTextLayer::setLineBreakSets(const std::set<std::string>& head, const std::set<std::string>& foot) {
  head_ = head;
  foot_ = foot;
}

void CTextLayer::setIndent(const std::map<std::string, std::string>& pairs, int range, bool nest) {
  indentPairs_ = pairs;
  indentRange_ = range;
  indentNest_ = nest;
}

// An empty set selects the defaults of the encoding, so a script cannot switch the rule off by
// passing an empty set.
bool CTextLayer::isHeadCharacter(const std::string& c) const { return (head_.empty() ? defaultHead_ : head_).count(c) > 0; }
bool CTextLayer::isFootCharacter(const std::string& c) const { return (foot_.empty() ? defaultFoot_ : foot_).count(c) > 0; }

// A run of ASCII letters is one unit, so that a word wraps whole: "Hi you!" gives "Hi", " ", "you"
// and "!". On failure the units before it stay on the page and `stop` is the byte where the
// refused unit begins, from which the caller can go on.
int CTextLayer::print(const std::string& text, std::size_t* stop) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    if (isAsciiLetter(text[at])) {
      while (at + length < text.size() && length < kLongestWord && isAsciiLetter(text[at + length])) ++length;
    } else {
      length = std::max<std::size_t>(1, characterLength(text, at, encoding_));
    }
    const int result = addUnit(text.substr(at, length), std::string());
    if (result < 0) {
      if (stop) *stop = at;
      return result;
    }
    at += length;
  }
  if (stop) *stop = text.size();
  return count_;
}

int CTextLayer::addUnit(const std::string& base, const std::string& ruby) {
  if (!base.empty() && base[0] == '\n') {
    newLine();
    return count_;
  }
  // makeCharacters advances count_ as it numbers characters; each refusal below puts it back, so
  // the sequence numbers stay without gaps.
  const std::int32_t before = count_;
  COneBlock block = makeBlock(base, ruby);
  // A unit wider than the text area fits on no line, so it is refused before addBlock starts
  // wrapping for it.
  if (block.unfit || block.width > style_.width) {
    count_ = before;
    return kTooWide;
  }
  if (count_ > kMostCharactersOnPage) {
    count_ = before;
    return pageEmpty() ? kTooWide : kPageFull;
  }
  // Copied now because the block is moved away before the indent rules look at its flags.
  const int flags = block.flags;
  if (addBlock(std::move(block)) == 1) {
    count_ = before;
    // On an empty page a new page would not help: the unit can never be
    // shown, and retrying it would wait for clicks without end.
    return pageEmpty() ? kTooWide : kPageFull;
  }
  if (flags & kIndentOpener) {
    // baseCount already includes the opener. With a range of 2, an opener that is the third base
    // character of its line gives 3 > 2 and starts no indent; a range of 0 lets it start one
    // anywhere in the line.
    if (indentRange_ != 0 && lines_[current_].baseCount > indentRange_) return count_;
    if (closers_.empty() || indentNest_) {
      // The width includes the opener itself, so the following lines begin just behind the mark.
      // indents_ and closers_ grow and shrink together.
      indents_.push_back(lines_[current_].width);
      closers_.push_back(indentPairs_[base]);
    }
  } else if ((flags & kIndentCloser) && !closers_.empty()) {
    closers_.pop_back();
    indents_.pop_back();
  }
  return count_;
}

// Makes the glyphs of one row and numbers them from count_; makeBlock calls it for the base first,
// so ruby gets the later numbers. `total` includes the kerning after the last character. False
// means that the row was given up part way, and the caller must discard it.
bool CTextLayer::makeCharacters(const std::string& text, bool ruby, std::vector<COneChar>& out, int& total) {
  const std::string& face = ruby ? style_.rubyface : style_.face;
  const std::uint8_t size = ruby ? style_.rubysize : style_.size;
  const bool bold = style_.style & CProperty::kBold, italic = style_.style & CProperty::kItalic;
  const bool underline = style_.style & CProperty::kUnderline, strikeout = style_.style & CProperty::kStrikeout;
  // The renderer keeps its font between calls, and base and ruby differ in face and size, so the
  // font is chosen again whenever something differs from the style.
  if (renderer_->face() != face || renderer_->size() != size || renderer_->bold() != bold ||
      renderer_->italic() != italic || renderer_->underline() != underline || renderer_->strikeout() != strikeout) {
    // No candidate for the face: the font selected before goes on serving.
    (void)renderer_->setFont(face, 128, size, bold, italic, underline, strikeout, false);
  }
  renderer_->setShadow(style_.style & CProperty::kShadow);
  renderer_->setOutline(style_.style & CProperty::kOutline);
  const int kerning = ruby ? style_.rubykerning : style_.kerning;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 0;
    const std::uint16_t code = renderer_->codeOf(std::string_view(text).substr(at), &length);
    // codeOf may report a length of 0; moving on by one byte keeps the loop finite.
    at += std::max<std::size_t>(1, length);
    COneChar c;
    c.sequence = count_++;
    const CFontRenderer::CClippedSurface glyph =
        renderer_->glyphSurface(code, style_.color, style_.shadowcolor, style_.outlinecolor);
    if (!glyph.empty()) {
      c.image = factory_(glyph);
      c.advance = saturatedInt(std::int64_t{glyph.rect.getWidth()} + kerning);
    }
    c.look = CLook{style_.alpha, style_.xscale, style_.yscale, style_.rotate};
    if (c.image) {
      // The character turns and scales about the centre of its glyph.
      c.node->setAnchorX(glyph.rect.getWidth() / 2);
      c.node->setAnchorY(glyph.rect.getHeight() / 2);
      c.node->setLayerMode(style_.layermode);
      c.image->setLayerMode(style_.layermode);
    }
    total = saturatedInt(std::int64_t{total} + c.advance);
    out.push_back(std::move(c));
    // With kerning of 0 or more the row will not get narrower again, so the remaining glyphs need
    // not be made. Negative kerning can still pull the total back, so there the check is left to
    // addUnit.
    const bool tooWide = kerning >= 0 && total > style_.width;
    if (at < text.size() && (tooWide || out.size() >= static_cast<std::size_t>(kMostCharactersOnPage))) return false;
  }
  return true;
}

namespace {

// Places `spread` with equal gaps over the width of the wider row.
void spreadRow(std::vector<CTextLayer::COneChar>& spread, double gap) {
  // The same gap stands before the first character and after the last. The position runs on as a
  // fraction and is rounded down per character, so errors do not add up: gap 2.5 and advance 10
  // give 2, 15 and 27.
  double at = gap;
  for (CTextLayer::COneChar& c : spread) {
    c.x = saturatedInt(std::floor(at));
    at += c.advance + gap;
  }
}

void packRow(std::vector<CTextLayer::COneChar>& row) {
  int x = 0;
  for (CTextLayer::COneChar& c : row) {
    c.x = x;
    x = saturatedInt(std::int64_t{x} + c.advance);
  }
}

}  // namespace

// Builds a unit with its positions relative to the block, without touching the lines. It does
// advance count_ and end the state after a newline, so it is called once per unit and in text
// order.
CTextLayer::COneBlock CTextLayer::makeBlock(const std::string& base, const std::string& ruby) {
  COneBlock block;
  block.look = CLook{style_.entirealpha, style_.entirexscale, style_.entireyscale, style_.entirerotate};
  const std::vector<std::string> characters = splitCharacters(base, encoding_);
  // Line-break and indent rules look at single characters; a word or a longer ruby base gets no
  // flags.
  if (characters.size() == 1) {
    // Right after an explicit newline the break was asked for, so a closing bracket there may
    // start the line and is not drawn back to the one before.
    if (!afterNewline_) {
      if (isHeadCharacter(base)) block.flags |= kHead;
      if (isFootCharacter(base)) block.flags |= kFoot;
    }
    if (indentPairs_.count(base)) block.flags |= kIndentOpener;
    else if (!closers_.empty() && closers_.back() == base) block.flags |= kIndentCloser;
  }
  afterNewline_ = false;
  int baseTotal = 0, rubyTotal = 0;
  if (style_.size != 0 && !base.empty()) block.unfit = !makeCharacters(base, false, block.base, baseTotal);
  if (!block.unfit && style_.rubysize != 0 && !ruby.empty()) {
    block.unfit = !makeCharacters(ruby, true, block.ruby, rubyTotal);
  }
  if (block.unfit) return block;
  // The row's own width leaves out the kerning after its last character, so that it does not shift
  // the centring. block.width below keeps it, as it separates this block from the next.
  const int b = saturatedInt(std::int64_t{baseTotal} - (block.base.empty() ? 0 : style_.kerning));
  const int r = saturatedInt(std::int64_t{rubyTotal} - (block.ruby.empty() ? 0 : style_.rubykerning));
  packRow(block.base);
  packRow(block.ruby);
  if (r > b) {
    block.width = rubyTotal;
    // One base character of 20 under three ruby characters of 10, without kerning, gives r 30 and
    // b 20: the gap is 10 / 2 = 5, and the base character stands at x 5.
    spreadRow(block.base, (static_cast<double>(r) - b) / static_cast<double>(block.base.size() + 1));
  } else if (b > r) {
    block.width = baseTotal;
    spreadRow(block.ruby, (static_cast<double>(b) - r) / static_cast<double>(block.ruby.size() + 1));
  } else {
    block.width = baseTotal;
  }
  block.height = lineHeightOfStyle();
  // Of the extra height for shadow and outline in lineHeightOfStyle, half goes above the base row.
  // With rubysize 10, spacetop 2 and spacemiddle 1 the base starts at 13, or at 16 with both
  // decorations.
  const int baseY = saturatedInt(std::int64_t{style_.rubysize} + style_.spacetop + style_.spacemiddle +
                                 (style_.style & CProperty::kShadow ? 1 : 0) +
                                 (style_.style & CProperty::kOutline ? 2 : 0));
  for (COneChar& c : block.ruby) c.y = style_.spacetop;
  for (COneChar& c : block.base) c.y = baseY;
  return block;
}

// Ruby space is counted whether or not a block has ruby, so lines with and without it keep the
// same pitch. Rubysize 10, spaces 2, 1 and 3 and size 24 make 40, or 46 with shadow and outline.
int CTextLayer::lineHeightOfStyle() const {
  const int decoration = (style_.style & CProperty::kShadow ? 2 : 0) + (style_.style & CProperty::kOutline ? 4 : 0);
  return saturatedInt(std::int64_t{style_.rubysize} + style_.spacetop + style_.spacemiddle + style_.size +
                      style_.spacebottom + decoration);
}

void CTextLayer::appendBlock(COneLine& line, COneBlock block) {
  line.width = saturatedInt(std::int64_t{line.width} + block.width);
  line.height = std::max(line.height, block.height);
  line.baseCount += static_cast<int>(block.base.size());
  line.blocks.push_back(std::move(block));
}

// The line must hold a block. Its height is worked out anew because the removed block may have
// been the tallest; a line left without blocks gets height 0.
CTextLayer::COneBlock CTextLayer::removeLastBlock(COneLine& line) {
  COneBlock block = std::move(line.blocks.back());
  line.blocks.pop_back();
  line.width = saturatedInt(std::int64_t{line.width} - block.width);
  line.baseCount -= static_cast<int>(block.base.size());
  line.height = 0;
  for (const COneBlock& other : line.blocks) line.height = std::max(line.height, other.height);
  return block;
}

// Makes the new line the current one. An open indent becomes a spacer block at its front, so that
// wrapping and alignment count its width like that of text.
void CTextLayer::startLine() {
  lines_.emplace_back();
  current_ = lines_.size() - 1;
  if (!indents_.empty()) {
    COneBlock spacer;
    spacer.spacer = true;
    spacer.width = indents_.back();
    appendBlock(lines_[current_], std::move(spacer));
  }
}

// Puts a block on the page and returns 0, or 1 when the height is used up. It calls itself after
// opening a new line or moving blocks down, so those blocks pass the same checks again. On 1 the
// lines already opened remain; lineGlyphPosition allows for that.
int CTextLayer::addBlock(COneBlock block) {
  committed_ = false;
  addDirtyFlags(DIRTY_IMAGE);
  const int W = style_.width, H = style_.height;
  COneLine* L = &lines_[current_];
  // A block that meets an empty line is not wrapped, whatever its width; another new line would
  // give it no more room.
  if (std::int64_t{L->width} + block.width > W && !L->blocks.empty()) {
    // Characters that must not end a line go down with the block, in their old order. One block
    // stays behind even if it is such a character, since moving everything would repeat the same
    // wrap on the next line.
    std::vector<COneBlock> carried;
    while (L->blocks.size() >= 2 && (L->blocks.back().flags & kFoot)) carried.insert(carried.begin(), removeLastBlock(*L));
    align(*L);
    y_ = saturatedInt(std::int64_t{y_} + L->height);
    // Adding a line may move the others in memory, so L must not be used from here on.
    lines_.emplace_back();
    current_ = lines_.size() - 1;
    if (!indents_.empty()) {
      // With width 100, an indent of 60 and a block of 50 do not fit together. The indent is
      // dropped along with its closer; kept as a spacer it would make the new line non-empty and
      // the block would wrap without end.
      if (std::int64_t{indents_.back()} + block.width > W) {
        indents_.pop_back();
        closers_.pop_back();
      } else {
        COneBlock spacer;
        spacer.spacer = true;
        spacer.width = indents_.back();
        appendBlock(lines_[current_], std::move(spacer));
      }
    }
    for (COneBlock& c : carried) {
      if (addBlock(std::move(c)) == 1) return 1;
    }
    return addBlock(std::move(block));
  }
  if (std::int64_t{y_} + block.height > H) return 1;
  // A line holding nothing but its indent still counts as a line start for the head rule.
  const bool onlySpacer = L->blocks.size() == 1 && L->blocks[0].spacer && !indents_.empty();
  if (current_ > 0 && (block.flags & kHead) && (L->blocks.empty() || onlySpacer)) {
    COneLine& previous = lines_[current_ - 1];
    // Hanging puts the mark past the edge of the previous line: at width 100, a line of 96 takes a
    // mark of 24 and becomes 120. The next head character finds 120 > 100 and goes the other way,
    // pulling blocks down.
    if (style_.hung && !carried_ && !previous.blocks.empty() && previous.width <= W) {
      appendBlock(previous, std::move(block));
      align(previous);
      return 0;
    }
    if (previous.blocks.size() > 1) {
      // Stops a head character that is itself pulled down from hanging back on the line it just
      // left. Instead it pulls down the block before it in turn, until one that may start a line
      // comes first or a single block is left above.
      carried_ = true;
      COneBlock last = removeLastBlock(previous);
      align(previous);
      if (addBlock(std::move(last)) == 1) return 1;
      return addBlock(std::move(block));
    }
  }
  carried_ = false;
  appendBlock(lines_[current_], std::move(block));
  return 0;
}

void CTextLayer::newLine() {
  committed_ = false;
  afterNewline_ = true;
  COneLine& line = lines_[current_];
  align(line);
  // A line without text still takes a full line's height, so two newlines in a row leave a blank
  // line. This comes before startLine, which may move the lines in memory and leave `line`
  // dangling.
  y_ = saturatedInt(std::int64_t{y_} + (line.height > 0 ? line.height : lineHeightOfStyle()));
  startLine();
}

// Modes 1, 2 and 3 centre, right-align and justify; others start at the left. Justifying blocks of
// 30, 20 and 30 in a width of 100 leaves 20, so the gap is 10 and they stand at 0, 40 and 70.
void CTextLayer::align(COneLine& line) const {
  const int W = style_.width;
  int mode = style_.align;
  // Justifying divides by the number of blocks less one, so a line with fewer than two is set from
  // the left.
  if (mode == 3 && line.blocks.size() < 2) mode = 0;
  if (line.height == 0) line.height = lineHeightOfStyle();
  double x = 0, gap = 0;
  // Negative when a mark hangs past the edge; the line then shifts left or its gaps shrink,
  // according to the mode.
  const std::int64_t room = std::int64_t{W} - line.width;
  if (mode == 1) x = static_cast<double>(room / 2);
  else if (mode == 2) x = static_cast<double>(room);
  else if (mode == 3) gap = static_cast<double>(room) / static_cast<double>(line.blocks.size() - 1);
  for (COneBlock& block : line.blocks) {
    block.x = saturatedInt(std::floor(x));
    // Blocks share their bottom edge: one of height 30 in a line of 40 is lowered by 10.
    block.y = saturatedInt(std::int64_t{line.height} - block.height);
    x += block.width + gap;
  }
}

void CTextLayer::commitLayout() {
  if (committed_) return;
  onCommitting();
  // Lines left behind were aligned when the text moved on; the current one is still open and needs
  // it here.
  if (!lines_[current_].blocks.empty()) align(lines_[current_]);
  int y = style_.top;
  for (std::size_t i = 0; i <= current_ && i < lines_.size(); ++i) {
    lines_[i].x = style_.left;
    lines_[i].y = y;
    y = saturatedInt(std::int64_t{y} + lines_[i].height);
  }
  // The one point the whole text turns and scales about, relative to
  // (left, top): with anchorcenter the centre of the laid-out text.
  int anchorX = style_.entireanchorx, anchorY = style_.entireanchory;
  if (style_.anchorcenter) {
    const int widest = textWidth();
    anchorY = saturatedInt(std::int64_t{y} - style_.top) / 2;
    // The centre of the text depends on its alignment. For a width of 400 and a widest line of 200
    // it is 100 when set left, 300 when set right and 200 otherwise.
    if (style_.align == 0) anchorX = widest / 2;
    else if (style_.align == 2) anchorX = saturatedInt(std::int64_t{style_.width} - widest / 2);
    else anchorX = style_.width / 2;
  }
  for (std::size_t i = 0; i <= current_ && i < lines_.size(); ++i) placeLine(lines_[i], anchorX, anchorY);
  resetLooks_ = false;
  committed_ = true;
}

namespace {

void applyLook(CDisplayObject& node, const CTextLayer::CLook& look) {
  node.setAlpha(look.alpha);
  node.setXScale(look.xscale);
  node.setYScale(look.yscale);
  node.setRotate(look.rotate);
}

}  // namespace

void CTextLayer::placeLine(COneLine& line, int anchorX, int anchorY) {
  CDisplayObject& node = *line.node;
  node.setX(line.x);
  node.setY(line.y);
  // Anchors count from the node's own origin. With the text at top 50 and a line at y 130 the
  // anchor is -80, so that lines turn about the same point (left, top) when the text is vertical.
  node.setAnchorX(saturatedInt(std::int64_t{style_.left} - line.x));
  node.setAnchorY(saturatedInt(std::int64_t{style_.top} - line.y));
  node.setRotate(style_.vertical ? 90 : 0);
  for (COneBlock& block : line.blocks) {
    CDisplayObject& b = *block.node;
    b.setX(block.x);
    b.setY(block.y);
    b.setAnchorX(saturatedInt(std::int64_t{anchorX} - block.x));
    // The common anchor seen from this block: anchorY 100, top 50, a line at 90 and a block at 5
    // give 55. Blocks thus scale and turn as one text.
    b.setAnchorY(saturatedInt(std::int64_t{anchorY} + style_.top - line.y - block.y));
    // Values an effect is moving stay with it; new blocks and characters,
    // and all after an explicit reset, take their own.
    if (!block.placed || resetLooks_) applyLook(b, block.look);
    block.placed = true;
    for (auto* row : {&block.base, &block.ruby}) {
      for (COneChar& c : *row) {
        // A character's place inside its block is fixed once makeBlock is done, so skipping it
        // loses nothing and leaves a running tween's values alone.
        if (c.placed && !resetLooks_) continue;
        c.node->setX(c.x);
        c.node->setY(c.y);
        applyLook(*c.node, c.look);
        c.placed = true;
      }
    }
  }
}

void CTextLayer::clearPage() {
  if (count_ == 0 && current_ == 0) return;
  CTweenRegistry::instance().finishTweens(appearing_);
  resetPage();
}

// Indents survive the page change: startLine puts the open one on the first line of the new page.
// fading_ is left alone, so an outgoing page can go on fading.
void CTextLayer::resetPage() {
  lines_.clear();
  count_ = 0;
  started_ = 0;
  y_ = 0;
  carried_ = false;
  committed_ = false;
  startLine();
  addDirtyFlags(DIRTY_IMAGE);
  onPageCleared();
}

// Lines that hold nothing but indents count as empty. addUnit uses this to tell a unit that cannot
// be shown from a page that is merely full.
bool CTextLayer::pageEmpty() const {
  for (const COneLine& line : lines_) {
    for (const COneBlock& block : line.blocks) {
      if (!block.spacer) return false;
    }
  }
  return true;
}

int CTextLayer::textWidth() const {
  int width = 0;
  for (std::size_t i = 0; i <= current_ && i < lines_.size(); ++i) width = std::max(width, lines_[i].width);
  return width;
}

int CTextLayer::textHeight() const { return saturatedInt(std::int64_t{y_} + lines_[current_].height); }

// -1 marks spacers and blocks without characters; assignTiming passes over them, as its `from` is
// 0 or more.
std::int32_t CTextLayer::COneBlock::firstSequence() const {
  if (!base.empty()) return base.front().sequence;
  return ruby.empty() ? -1 : ruby.front().sequence;
}

std::vector<CTextLayer::COneBlock*> CTextLayer::assignTiming(std::vector<COneLine>& lines, std::int32_t from) {
  // Base characters one after another over the blocks taken; the ruby of a
  // block spread evenly over its base positions; each block starts at its
  // first base position.
  std::vector<COneBlock*> taken;
  // Positions start at 0 on each call, so text added later does not wait for the delays of text
  // shown before it. Ruby takes up no positions of its own.
  int position = 0;
  for (COneLine& line : lines) {
    for (COneBlock& block : line.blocks) {
      const std::int32_t first = block.firstSequence();
      if (first < from) continue;
      taken.push_back(&block);
      block.order = position;
      const int start = position;
      for (COneChar& c : block.base) c.order = position++;
      // Two base characters with four ruby characters give a step of 0.5, so the ruby orders are
      // start, +0.5, +1 and +1.5.
      const double step = block.ruby.empty() ? 0 : static_cast<double>(block.base.size()) / block.ruby.size();
      for (std::size_t i = 0; i < block.ruby.size(); ++i) block.ruby[i].order = start + step * static_cast<double>(i);
    }
  }
  return taken;
}

void CTextLayer::startEffects(const std::vector<COneBlock*>& blocks, const CEffectLists::TList& effects,
                              std::vector<std::int32_t>& keys) {
  std::vector<COneChar*> characters;
  for (COneBlock* block : blocks) {
    for (auto* row : {&block->base, &block->ruby}) {
      for (COneChar& c : *row) characters.push_back(&c);
    }
  }
  // randomdelay: the same order values, dealt out in a uniform shuffle.
  std::vector<double> shuffledCharacters, shuffledBlocks;
  // Shuffled once per call, so the records with randomdelay share one order and a character's fade
  // and movement keep the same turn. Without such a record the generator is not advanced.
  if (std::any_of(effects.begin(), effects.end(), [](const CTweenInfo& info) { return info.randomdelay; })) {
    std::mt19937& random = random_ ? *random_ : ownRandom_;
    for (const COneChar* c : characters) shuffledCharacters.push_back(c->order);
    for (const COneBlock* block : blocks) shuffledBlocks.push_back(block->order);
    std::shuffle(shuffledCharacters.begin(), shuffledCharacters.end(), random);
    std::shuffle(shuffledBlocks.begin(), shuffledBlocks.end(), random);
  }
  // Each target's values before any record moves them.
  std::vector<CEffectValues> blockValues, characterValues;
  for (const COneBlock* block : blocks) blockValues.emplace_back(*block->node);
  for (const COneChar* c : characters) characterValues.emplace_back(*c->node);
  for (const CTweenInfo& info : effects) {
    if (info.entire) {
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        const double order = info.randomdelay ? shuffledBlocks[i] : blocks[i]->order;
        if (const auto key = startEffectTween(blocks[i]->node, info, order, blockValues[i])) keys.push_back(*key);
      }
      continue;
    }
    for (std::size_t i = 0; i < characters.size(); ++i) {
      const double order = info.randomdelay ? shuffledCharacters[i] : characters[i]->order;
      if (const auto key = startEffectTween(characters[i]->node, info, order, characterValues[i])) keys.push_back(*key);
    }
  }
}

void CTextLayer::startAppearance(const CEffectLists::TList* effects, bool continuing) {
  // The layout must come first: startEffects reads the nodes' values as the ones to return to.
  commitLayout();
  // Continuing takes the characters added since the last call: after 5 were started, those
  // numbered from 5 on. Otherwise the whole page is timed and shown anew.
  const std::vector<COneBlock*> blocks = assignTiming(lines_, continuing ? started_ : 0);
  if (effects) startEffects(blocks, *effects, appearing_);
  // Set with or without effects, since renderLine leaves out characters from started_ onwards.
  started_ = count_;
  addDirtyFlags(DIRTY_IMAGE);
}

void CTextLayer::finishAppearance() {
  CTweenRegistry::instance().finishTweens(appearing_);
  addDirtyFlags(DIRTY_IMAGE);
}

// The next commitLayout writes the stored looks over whatever effects left in the nodes, so a
// whole-page effect starts from the style's values.
void CTextLayer::finishAppearanceAndUncommit() {
  finishAppearance();
  committed_ = false;
  resetLooks_ = true;
}

bool CTextLayer::appearanceFinished() const {
  const CTweenRegistry& registry = CTweenRegistry::instance();
  return std::none_of(appearing_.begin(), appearing_.end(), [&](std::int32_t key) { return registry.isActive(key); });
}

void CTextLayer::advanceTime(std::uint32_t) {
  const CTweenRegistry& registry = CTweenRegistry::instance();
  auto over = [&](std::int32_t key) { return !registry.isActive(key); };
  appearing_.erase(std::remove_if(appearing_.begin(), appearing_.end(), over), appearing_.end());
  disappearing_.erase(std::remove_if(disappearing_.begin(), disappearing_.end(), over), disappearing_.end());
  // The outgoing lines are kept until their last tween is over, then dropped together.
  if (disappearing_.empty() && !fading_.empty()) {
    fading_.clear();
    addDirtyFlags(DIRTY_IMAGE);
  }
  if (hideAtEnd_ && appearing_.empty()) {
    hideAtEnd_ = false;
    setVisible(false);
  }
}

// Counts base characters without ruby. One still waiting at alpha 0 for its fade-in is not
// counted, nor is one whose block has alpha 0.
int CTextLayer::visibleCharacters() const {
  int visible = 0;
  for (const COneLine& line : lines_) {
    for (const COneBlock& block : line.blocks) {
      for (const COneChar& c : block.base) {
        visible += c.sequence < started_ && c.node->getAlpha() > 0 && block.node->getAlpha() > 0 ? 1 : 0;
      }
    }
  }
  return visible;
}

CPoint CTextLayer::lineGlyphPosition(int glyphWidth) {
  // The last block's x is known after alignment, so the layout is brought up to date first.
  commitLayout();
  const std::int64_t baseTop = std::int64_t{style_.rubysize} + style_.spacetop + style_.spacemiddle;
  // The last line holding a character (a wrap may have left an empty line
  // after it).
  std::size_t index = current_;
  auto holdsText = [](const COneLine& line) {
    return std::any_of(line.blocks.begin(), line.blocks.end(), [](const COneBlock& b) { return !b.spacer; });
  };
  while (index > 0 && !holdsText(lines_[index])) --index;
  const COneLine& line = lines_[index];
  // On a page without text the glyph goes where the first base character would.
  if (!holdsText(line)) return CPoint(style_.left, saturatedInt(style_.top + baseTop));
  const COneBlock& last = line.blocks.back();
  const std::int64_t end = std::int64_t{last.x} + last.width;
  // With hanging on, the glyph stays on a line that itself fits, sticking
  // out past the area as hung punctuation does.
  const bool fits = style_.hung ? end <= style_.width : end + glyphWidth <= style_.width;
  // With a width of 400, text ending at 390 and a glyph of 24, 414 does not fit and the glyph
  // moves to the start of the next line; with hanging on, 390 fits and it stays.
  if (!fits) return CPoint(style_.left, saturatedInt(std::int64_t{line.y} + line.height + baseTop));
  // Measured from the line's bottom, where blocks are aligned, so in a line made taller by larger
  // text the glyph still sits on the base row of the current style.
  return CPoint(saturatedInt(line.x + end),
                saturatedInt(std::int64_t{line.y} + line.height - lineHeightOfStyle() + baseTop));
}

CPoint CTextLayer::glyphPosition(int glyphWidth, int glyphHeight) {
  const CPoint at = lineGlyphPosition(glyphWidth);
  if (!style_.vertical) return at;
  // The line turns by 90 degrees about (left, top); the glyph stays upright
  // with its centre where the turned line takes the centre of its place.
  const double x = at.getX() + glyphWidth / 2.0 - style_.left, y = at.getY() + glyphHeight / 2.0 - style_.top;
  // With left and top at 0, a glyph of 20 by 20 at (100, 10) has its centre at (110, 20). Turned,
  // the centre is (-20, 110), so the glyph's corner is (-30, 100).
  return CPoint(saturatedInt(std::floor(style_.left - y - glyphWidth / 2.0)),
                saturatedInt(std::floor(style_.top + x - glyphHeight / 2.0)));
}

void CTextLayer::showWhole(bool show, const CEffectLists::TList* effects) {
  finishAppearanceAndUncommit();
  // Cancels a hide still waiting for its effects; otherwise advanceTime would hide a page that has
  // just been shown again.
  hideAtEnd_ = false;
  // Comparing sizes tells whether a tween really started; a list whose records move no property
  // counts as no effect.
  const std::size_t before = appearing_.size();
  if (show) setVisible(true);
  startAppearance(effects, false);
  // Without an effect the page shows or goes at once; hidden, it goes once
  // its effects are over.
  if (appearing_.size() == before) setVisible(show);
  else hideAtEnd_ = !show;
  addDirtyFlags(DIRTY_IMAGE);
}

void CTextLayer::clearPage(const CEffectLists::TList* effects) {
  if (count_ == 0 && current_ == 0) return;
  // Brings the characters to their final values first, so the outgoing effect does not start from
  // a half-finished fade.
  finishAppearance();
  // A page still going from before goes at once.
  CTweenRegistry::instance().finishTweens(disappearing_);
  fading_.clear();
  if (effects && !effects->empty()) {
    commitLayout();
    // Moving the lines keeps their nodes, so the outgoing tweens and the drawing work on the same
    // objects while the layer takes new text.
    fading_.assign(std::make_move_iterator(lines_.begin()),
                   std::make_move_iterator(lines_.begin() + static_cast<std::ptrdiff_t>(std::min(current_ + 1, lines_.size()))));
    lines_.clear();
    current_ = 0;
    startEffects(assignTiming(fading_, 0), *effects, disappearing_);
    if (disappearing_.empty()) fading_.clear();
  }
  resetPage();
}

// Gives the place relative to the text layer, through the same line, block and character steps
// that renderLine applies on top of the world matrix.
CMatrix2D CTextLayer::characterMatrix(const COneLine& line, const COneBlock& block, const COneChar& c) const {
  CMatrix2D matrix;
  line.node->applyLocalTransform(matrix);
  block.node->applyLocalTransform(matrix);
  c.node->applyLocalTransform(matrix);
  return matrix;
}

namespace {

// The opacity below a node, kept to 0-1 of its parent's.
float below(float opacity, const CDisplayObject& node) {
  // The clamp keeps an alpha that a tween has carried outside 0-255 from brightening or inverting
  // the result. Half opacity and alpha 128 give about 0.25.
  return opacity * static_cast<float>(std::clamp(node.getAlpha(), 0, 255)) / 255.0f;
}

bool shown(const CDisplayObject& node) { return node.getXScale() >= 1 && node.getYScale() >= 1; }

}  // namespace

void CTextLayer::renderLine(const COneLine& line, const CMatrix2D& worldMatrix, float opacity, bool all) {
  if (!shown(*line.node)) return;
  CMatrix2D lineMatrix(worldMatrix);
  line.node->applyLocalTransform(lineMatrix);
  const float lineOpacity = below(opacity, *line.node);
  for (const COneBlock& block : line.blocks) {
    if (block.spacer || !shown(*block.node)) continue;
    const float blockOpacity = below(lineOpacity, *block.node);
    if (blockOpacity < CMatrix2D::kEpsilon) continue;
    CMatrix2D blockMatrix(lineMatrix);
    block.node->applyLocalTransform(blockMatrix);
    for (const auto* row : {&block.base, &block.ruby}) {
      for (const COneChar& c : *row) {
        // Characters printed but not yet started stay hidden unless `all` is set.
        if (!c.image || (!all && c.sequence >= started_) || !shown(*c.node)) continue;
        const float characterOpacity = below(blockOpacity, *c.node);
        if (characterOpacity < CMatrix2D::kEpsilon) continue;
        CMatrix2D matrix(blockMatrix);
        c.node->applyLocalTransform(matrix);
        c.image->render(matrix, characterOpacity);
      }
    }
  }
}

void CTextLayer::onRender(const CMatrix2D& worldMatrix, float opacity, int) {
  commitLayout();
  const float whole = opacity;
  // The outgoing page is drawn first, under the new one, and in full: its sequence numbers mean
  // nothing against started_, which resetPage has set back to 0.
  for (const COneLine& line : fading_) renderLine(line, worldMatrix, whole, true);
  for (std::size_t i = 0; i <= current_ && i < lines_.size(); ++i) renderLine(lines_[i], worldMatrix, whole, false);
  clearDirtyFlags(DIRTY_IMAGE);
}
