#pragma once
// CTextLayer: a display object that typesets message text. Text is cut into
// unbreakable units (a multi-byte character, a run of ASCII letters, any
// other byte); each unit becomes a block of character images with optional
// ruby above it; blocks fill lines inside the style's text area with the
// Japanese line-breaking rules (characters that may not begin or end a
// line, hanging punctuation, bracket indentation). Characters get sequence
// numbers; they stay hidden until their appearance is started and then
// show one after another by the appearance effects.
//
// The laid-out text is a tree of display objects: each line, each block and
// each character holds a node (position, pivot, opacity, scales, rotation)
// whose transforms compose down to the character's glyph image, so a whole
// block turns and scales about one point of the layer, a vertical line turns
// by 90 degrees, and the effect tweens of the registry move characters and
// blocks by their nodes' setters. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "scene/display_object_impl.h"
#include "display/effect_lists.h"
#include "text/font_renderer.h"
#include "text/text_property.h"

class ILayer;

class CTextLayer : public CDisplayObject {
 public:
  using CProperty = CTextLayerProperty;
  // Turns a glyph into an image layer; null for a glyph that cannot be shown.
  using TLayerFactory = std::function<std::shared_ptr<ILayer>(const CFontRenderer::CClippedSurface&)>;

  // Line-break flags of a block.
  static constexpr int kHead = 0x1;
  static constexpr int kFoot = 0x2;
  static constexpr int kIndentOpener = 0x4;
  static constexpr int kIndentCloser = 0x8;

  // Results of print and addUnit besides the character count.
  static constexpr int kTooWide = -1;
  static constexpr int kPageFull = -2;
  // Characters a page holds at most, whatever room its area and its
  // spacing leave: each costs a layer and its glyph's pixels.
  static constexpr int kMostCharactersOnPage = 65536;

  // The display object of a line, block or character: effect tweens hold
  // it weakly, so it may go while they run.
  using TNode = std::shared_ptr<CDisplayObject>;

  // Opacity, scales and rotation of a block (the whole-text values) or of a
  // character (its own values), copied from the style when it is made.
  struct CLook {
    int alpha = 255;
    int xscale = SCALE_ONE, yscale = SCALE_ONE;
    int rotate = 0;
  };
  struct COneChar {
    std::int32_t sequence = 0;
    int x = 0, y = 0;
    int advance = 0;
    double order = 0;  // position in the timing order of its start
    CLook look;
    bool placed = false;  // its node holds its own values
    TNode node = std::make_shared<CDisplayObject>();
    std::shared_ptr<ILayer> image;
  };
  struct COneBlock {
    int x = 0, y = 0;
    int width = 0, height = 0;
    int flags = 0;
    bool spacer = false;
    bool unfit = false;  // its characters were not all made: it never fits
    double order = 0;    // starting position in the timing order
    CLook look;
    bool placed = false;
    std::vector<COneChar> base;
    std::vector<COneChar> ruby;
    TNode node = std::make_shared<CDisplayObject>();
    // Sequence number of its first character; -1 without characters.
    std::int32_t firstSequence() const;
  };
  struct COneLine {
    int x = 0, y = 0;
    int width = 0, height = 0;
    int baseCount = 0;
    std::vector<COneBlock> blocks;
    TNode node = std::make_shared<CDisplayObject>();
  };

  CTextLayer(std::shared_ptr<CFontRenderer> renderer, TLayerFactory factory, int encoding);
  CTextLayer(const CTextLayer&) = default;
  ~CTextLayer() override;

  // The copy shares the font renderer and the character images.
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  int getWidth() const override { return style_.width; }
  int getHeight() const override { return style_.height; }

  const CProperty& style() const { return style_; }
  void setStyle(const CProperty& style) { style_ = style; }
  int getEncoding() const { return encoding_; }
  void setEncoding(int encoding);

  // Empty sets select the defaults.
  void setLineBreakSets(const std::set<std::string>& head, const std::set<std::string>& foot);
  void resetLineBreakSets() { setLineBreakSets({}, {}); }
  void setIndent(const std::map<std::string, std::string>& pairs, int range, bool nest);

  // Prints text; the character count, or kTooWide / kPageFull with *stop
  // set to the byte offset of the unit that failed.
  int print(const std::string& text, std::size_t* stop = nullptr);
  int addUnit(const std::string& base, const std::string& ruby);
  void newLine();
  void clearPage();

  // Starts the appearance of every character printed since the last start
  // (continuing) or of the whole page, with one tween in the registry for
  // each record of the list and each character (or block, for the entire
  // records); no list: at once. Tweens start at their first registry
  // update.
  void startAppearance(const CEffectLists::TList* effects, bool continuing = true);
  // Every running appearance effect jumps to its end.
  void finishAppearance();
  // The same, and the next commit puts every block and character back to
  // its own values.
  void finishAppearanceAndUncommit();
  bool appearanceFinished() const;
  // The generator randomdelay shuffles with (the engine's); without one a
  // generator of the layer's own.
  void setRandom(std::mt19937* random) { random_ = random; }
  // The frame clock moved on: drops the old page once its effects are over
  // and hides the layer once its hide effects are.
  void advanceTime(std::uint32_t now);

  // Shows or hides the whole page with the effects of the list (scein,
  // sceout, the hide action); without effects at once.
  void showWhole(bool show, const CEffectLists::TList* effects);
  // Clears the page with the disappearance effects of the list: the old
  // lines go by their effects while the new page fills.
  void clearPage(const CEffectLists::TList* effects);
  // Lines of the previous page still disappearing.
  bool disappearanceFinished() const { return fading_.empty(); }

  // Where the next character would go, relative to the layer (its text
  // area included); at the start of the next line when it would not fit.
  // In vertical writing the place turns with the line.
  CPoint glyphPosition(int glyphWidth, int glyphHeight = 0);

  // Layout read-out for the owner and for tests.
  const std::vector<COneLine>& lines() const { return lines_; }
  std::int32_t characterCount() const { return count_; }
  std::int32_t startedCount() const { return started_; }
  // No character on the page (indent spacers aside).
  bool pageEmpty() const;
  int textWidth() const;
  int textHeight() const;
  // Base characters drawn now (started, not transparent).
  int visibleCharacters() const;
  // The matrix from a character's glyph image to the layer; every node
  // above it included.
  CMatrix2D characterMatrix(const COneLine& line, const COneBlock& block, const COneChar& c) const;
  void commitLayout();

 protected:
  void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;
  // The page was emptied (a new page began).
  virtual void onPageCleared() {}
  // The layout is about to be committed after a change.
  virtual void onCommitting() {}

 private:
  COneBlock makeBlock(const std::string& base, const std::string& ruby);
  // False when it stopped early because the row can never be shown: wider
  // than a line (without negative kerning), or more than a page holds.
  bool makeCharacters(const std::string& text, bool ruby, std::vector<COneChar>& out, int& total);
  int addBlock(COneBlock block);
  void appendBlock(COneLine& line, COneBlock block);
  COneBlock removeLastBlock(COneLine& line);
  void align(COneLine& line) const;
  void startLine();
  int lineHeightOfStyle() const;
  bool isHeadCharacter(const std::string& c) const;
  bool isFootCharacter(const std::string& c) const;
  // The timing order of the blocks whose first character is at least
  // `from`, written into their order fields; the blocks taken.
  std::vector<COneBlock*> assignTiming(std::vector<COneLine>& lines, std::int32_t from);
  // One tween per record and target into keys.
  void startEffects(const std::vector<COneBlock*>& blocks, const CEffectLists::TList& effects,
                    std::vector<std::int32_t>& keys);
  void placeLine(COneLine& line, int anchorX, int anchorY);
  // glyphPosition before the line's turn.
  CPoint lineGlyphPosition(int glyphWidth);
  // An empty page: counts at 0, one line (with the indent spacer).
  void resetPage();

  std::shared_ptr<CFontRenderer> renderer_;
  TLayerFactory factory_;
  CProperty style_;
  int encoding_;
  std::set<std::string> head_, foot_, defaultHead_, defaultFoot_;
  std::map<std::string, std::string> indentPairs_;
  int indentRange_ = 0;
  bool indentNest_ = false;
  std::deque<std::string> closers_;
  std::deque<int> indents_;
  std::vector<COneLine> lines_;
  std::size_t current_ = 0;
  int y_ = 0;
  std::int32_t count_ = 0;
  std::int32_t started_ = 0;
  bool afterNewline_ = false;
  bool carried_ = false;
  bool committed_ = false;
  bool resetLooks_ = false;  // the next commit puts every node back to its own values
  std::vector<std::int32_t> appearing_;
  std::vector<std::int32_t> disappearing_;
  bool hideAtEnd_ = false;
  std::vector<COneLine> fading_;
  std::mt19937* random_ = nullptr;
  std::mt19937 ownRandom_;
  void renderLine(const COneLine& line, const CMatrix2D& worldMatrix, float opacity, bool all);
};

// An appearance list of one record: each character fades in from
// transparent over `time` ms, `delay` ms after the one before it.
CEffectLists::TList characterFadeIn(int delay, int time);

// The default sets in the encoding.
std::set<std::string> defaultHeadCharacters(int encoding);
std::set<std::string> defaultFootCharacters(int encoding);
// The characters of text by the lead-byte rule of the encoding.
std::vector<std::string> splitCharacters(const std::string& text, int encoding);
