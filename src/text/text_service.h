#pragma once
// The text subsystem's answers to the interpreter: the message layers with
// their text, its appearance and the click-wait glyph; the styles and font
// stacks, which start anew with each initialisation; the var command's
// font list from the installed Japanese faces.

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "display/effect_lists.h"
#include "script/engine_services.h"
#include "text/message_layers.h"

class CEffectLists;
class CFontState;
class CVelmora;

class CTextService : public ITextService {
 public:
  // The click-wait glyph of one message layer.
  struct CGlyphInfo {
    bool homing = false;
    bool hasGlyph = false;
    bool hasPageGlyph = false;
    std::string layer;
    std::string pageLayer;
    CPoint offset;
    CPoint pageOffset;
  };
  // A ruby group being collected.
  struct CRubyGroup {
    bool open = false;
    std::string base;
    std::string ruby;
  };

  // engine may be null (no message layers: the do-nothing answers);
  // layers likewise.
  CTextService(std::shared_ptr<CFontState> fonts, CVelmora* engine = nullptr,
               std::unique_ptr<CMessageLayers> layers = nullptr, CEffectLists* effects = nullptr);
  ~CTextService() override;

  void print(const CScriptBlock& block, bool replay) override;
  // voice and /voice go on the page's replay list with the text.
  void recordWithText(const CScriptBlock& block) override { record(block, false); }
  void startAppearance(bool skipping) override;
  bool textAppeared() override;
  bool textFinished() override { return textAppeared(); }
  void completeAppearance() override;
  void showClickGlyph() override;
  void removeClickGlyph() override;
  void playShowEffect(bool show) override;
  void hideMessageLayers() override;
  void showMessageLayers() override;
  void resetState(int encoding) override;
  std::optional<std::pair<std::int32_t, std::int32_t>> messageLayerSize() override;
  bool messagePage(const std::string& id, CVarPage& page) override;
  std::optional<std::vector<CVarFontFace>> fontFaces() override;

  CFontState& fonts() { return *fonts_; }
  // The current message layer with the current style; null without layers.
  CTextLayer* currentLayer();
  CMessageLayers* layers() { return layers_.get(); }
  std::map<std::string, CGlyphInfo>& glyphs() { return glyphs_; }
  std::set<std::string>& hideWindows() { return hideWindows_; }
  CRubyGroup& ruby() { return ruby_; }
  // The names chgmsg pushed.
  std::deque<std::string>& layerStack() { return layerStack_; }
  // Clears the current layer's page, with its disappearance effects unless
  // skipping.
  void newPage(bool skipping);
  // The frame clock moved on.
  void advanceTime(std::uint32_t now);
  // Records a text command on the current layer's page.
  void record(const CScriptBlock& block, bool replay);
  // Text that can never fit (`rest` from the failing unit on): a level-2
  // notice.
  void tooWide(const CScriptBlock& block, const std::string& rest);
  // A full page: a level-2 notice, s.overflowed, and the click wait, the
  // new page and `retry` queued to run next.
  void overflow(const CScriptBlock& block, const CScriptBlock& retry, const std::string& rest);

 private:
  const std::vector<CTweenInfo>* effectList(const char* type);

  std::shared_ptr<CFontState> fonts_;
  CVelmora* engine_;
  std::unique_ptr<CMessageLayers> layers_;
  CEffectLists* effects_;
  int encoding_ = 0;
  std::map<std::string, CGlyphInfo> glyphs_;
  std::string shownGlyph_;
  bool shownHoming_ = false;
  std::set<std::string> hideWindows_;
  CRubyGroup ruby_;
  std::deque<std::string> layerStack_;
  std::uint32_t now_ = 0;
};

// The installed faces that cover Japanese, as get_font lists them: names
// in the game's encoding, by name, each once; dual-width and fixed faces
// are fixed pitch.
std::vector<CVarFontFace> japaneseFontFaces(int encoding);
