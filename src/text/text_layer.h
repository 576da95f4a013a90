#pragma once
// CTextLayer: a display object that typesets message text. Text is cut into
// unbreakable units (a multi-byte character, a run of ASCII letters, any
// other byte); each unit becomes a block of character images with optional
// ruby above it; blocks fill lines inside the style's text area with the
// Japanese line-breaking rules (characters that may not begin or end a
// line, hanging punctuation, bracket indentation). Characters get sequence
// numbers; they stay hidden until their appearance is started and then
// show one after another by the appearance effects. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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

  struct COneChar {
    std::int32_t sequence = 0;
    int x = 0, y = 0;
    int advance = 0;
    double order = 0;          // position in the timing order of its start
    std::uint32_t start = 0;   // frame-clock ms its effects start at (before the delay)
    bool done = false;         // effects finished at once
    std::shared_ptr<ILayer> image;
  };
  struct COneBlock {
    int x = 0, y = 0;
    int width = 0, height = 0;
    int flags = 0;
    bool spacer = false;
    bool unfit = false;  // its characters were not all made: it never fits
    int alpha = 255;
    std::vector<COneChar> base;
    std::vector<COneChar> ruby;
  };
  struct COneLine {
    int x = 0, y = 0;
    int width = 0, height = 0;
    int baseCount = 0;
    std::vector<COneBlock> blocks;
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

  // Starts the appearance of every character printed since the last start,
  // at frame-clock time `now`, with the effects (none: at once).
  void startAppearance(const CEffectLists::TList* effects, std::uint32_t now);
  void finishAppearance();
  bool appearanceFinished() const;
  // The frame clock moved on: marks the layer changed while characters
  // are still appearing.
  void advanceTime(std::uint32_t now);

  // Shows or hides the whole layer with the alpha records of the list
  // (none, or none with a time: at once).
  void fadeWhole(bool show, const CEffectLists::TList* effects, std::uint32_t now);
  // Clears the page with the disappearance effects of the list: the old
  // lines fade out while the new page fills.
  void clearPage(const CEffectLists::TList* effects, std::uint32_t now);
  // Lines of the previous page still fading out.
  bool disappearanceFinished() const { return fading_.empty(); }

  // Where the next character would go, relative to the layer (its text
  // area included); at the start of the next line when it would not fit.
  CPoint glyphPosition(int glyphWidth);

  // Layout read-out for the owner and for tests.
  const std::vector<COneLine>& lines() const { return lines_; }
  std::int32_t characterCount() const { return count_; }
  std::int32_t startedCount() const { return started_; }
  // No character on the page (indent spacers aside).
  bool pageEmpty() const;
  int textWidth() const;
  int textHeight() const;
  // Characters drawn at `now` (started and past their delay).
  int visibleCharacters(std::uint32_t now) const;
  void commitLayout();

 protected:
  void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;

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
  // Alpha of a started character at `now` (0-255 times the style's).
  int characterAlpha(const COneChar& c, std::uint32_t now) const;
  std::uint32_t characterEnd(const COneChar& c) const;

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
  CEffectLists::TList effects_;
  std::uint32_t now_ = 0;
  // A fade of the whole layer or of the old page: alpha from `from` to
  // `to` over `time` ms from `start`.
  struct CFade {
    bool running = false;
    int from = 255, to = 255, easing = 0;
    std::uint32_t start = 0, time = 0;
    int alphaAt(std::uint32_t now) const;
    bool over(std::uint32_t now) const { return static_cast<std::int32_t>(now - start) >= static_cast<std::int32_t>(time); }
  };
  CFade whole_;
  bool hideAtEnd_ = false;
  std::vector<COneLine> fading_;
  CFade fadingAlpha_;
  void renderLine(const COneLine& line, const CMatrix2D& worldMatrix, float opacity, bool fading);
};

// An appearance list of one record: each character fades in from
// transparent over `time` ms, `delay` ms after the one before it.
CEffectLists::TList characterFadeIn(int delay, int time);

// The default sets in the encoding.
std::set<std::string> defaultHeadCharacters(int encoding);
std::set<std::string> defaultFootCharacters(int encoding);
// The characters of text by the lead-byte rule of the encoding.
std::vector<std::string> splitCharacters(const std::string& text, int encoding);
