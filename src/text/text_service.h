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
#include <utility>

#include "display/effect_lists.h"
#include "script/engine_services.h"
#include "script/state_participant.h"
#include "text/backlog.h"
#include "text/backlog_scroll.h"
#include "text/message_layers.h"

class CEffectLists;
class CDisplaySystem;
class CEngineServices;
class CFontState;
class IInterpreter;

class CTextService : public ITextService, public IStateParticipant {
 public:
  // The click-wait glyph of one message layer.
  struct CGlyphInfo : public ISerializable {
    bool homing = false;
    bool hasGlyph = false;
    bool hasPageGlyph = false;
    std::string layer;
    std::string pageLayer;
    CPoint offset;
    CPoint pageOffset;

    // Tags 1 to 9 in the order of the fields, each point as x then y.
    void serialize(CTaggedArchive& archive) const override;
    void deserialize(CTaggedArchive& archive) override;
  };
  // The layer shown while the backlog of one message layer is open.
  struct CIconInfo : public ISerializable {
    bool shown = false;
    std::string layer;

    // Tag 1 the flag, 2 the layer id.
    void serialize(CTaggedArchive& archive) const override;
    void deserialize(CTaggedArchive& archive) override;
  };
  // What the backlog commands set.
  struct CBacklogSettings {
    bool write = true;         // rp keeps pages
    bool includeFonts = true;  // with their font commands
    bool allowed = false;      // the backlog key opens it
    std::string layer = "backlog";  // the message layer pages are shown in
    std::set<std::string> hide;     // layers hidden while it is open
    std::map<std::string, CIconInfo> icons;  // by message layer
  };
  // A ruby group being collected.
  struct CRubyGroup {
    bool open = false;
    std::string base;
    std::string ruby;
  };

  // layers may be null (no display: the do-nothing answers); services are
  // the engine's, asked for the display when it is needed.
  CTextService(std::shared_ptr<CFontState> fonts, IInterpreter& interpreter, const CEngineServices& services,
               std::unique_ptr<CMessageLayers> layers = nullptr, CEffectLists* effects = nullptr);
  ~CTextService() override;

  Keep print(const CScriptBlock& block, bool replay) override;
  void startAppearance(bool skipping) override;
  bool textAppeared() override;
  bool textFinished() override { return textAppeared(); }
  void completeAppearance() override;
  void showClickGlyph() override;
  void removeClickGlyph() override;
  void playShowEffect(bool show) override;
  void hideMessageLayers() override;
  void showMessageLayers() override;
  bool backlogAllowed() const override { return backlogSettings_.allowed; }
  bool openBacklog() override;
  void closeBacklog() override;
  bool pageBacklog(bool older) override;
  std::string currentMessageLayer() const override { return currentMessageLayer_; }
  bool hideAllowed() const override { return hideAllowed_; }

  // IStateParticipant: message layers, styles and their records.
  void reset() override;
  void sync(CStateSync& sync, SaveSection section) override;
  void restore(RestorePhase phase) override;
  std::optional<std::pair<std::int32_t, std::int32_t>> messageLayerSize() override;
  bool messagePage(const std::string& id, CVarPage& page) override;
  std::optional<std::vector<CVarFontFace>> fontFaces() override;
  std::optional<std::int32_t> backlogSize() override { return static_cast<std::int32_t>(backlog_.size()); }
  bool backlogPage(std::int32_t index, CVarPage& page) override;

  CBackLog& backlog() { return backlog_; }
  CBacklogSettings& backlogSettings() { return backlogSettings_; }
  // The page shown while the backlog is open; -1 when it is closed.
  std::int32_t backlogShown() const { return backlogShown_; }
  // The backlog as a layer of the tree (made on first use), and the id it
  // is placed under; empty while it is not.
  CBacklogScroll& backlogScroll();
  // The one shown in the tree now (a layer command may have put a copy in
  // its place); the one above while it is not placed.
  CBacklogScroll& shownBacklogScroll();
  const std::string& boundBacklog() const { return boundBacklog_; }
  // Places the backlog in the tree under the backlog layer name, its pages
  // laid out afresh (nothing without pages); unbind takes it out.
  void bindBacklog();
  void unbindBacklog();
  // rp: keeps the current page in the backlog (unless `keep` is false),
  // and the next page begins with the styles in force now.
  void endPage(bool keep);

  CFontState& fonts() { return *fonts_; }
  // The message layer text goes to; chgmsg and /chgmsg change it.
  const std::string& currentLayerName() const { return currentMessageLayer_; }
  void setCurrentLayerName(const std::string& name) { currentMessageLayer_ = name; }
  void setHideAllowed(bool allowed) { hideAllowed_ = allowed; }
  // The engine's display service (the do-nothing one without a display).
  IDisplayService& display() const;
  // The current message layer with the current style; null without layers.
  CTextLayer* currentLayer();
  CMessageLayers* layers() { return layers_.get(); }
  std::map<std::string, CGlyphInfo>& glyphs() { return glyphs_; }
  std::set<std::string>& hideWindows() { return hideWindows_; }
  CRubyGroup& ruby() { return ruby_; }

  // While it lives, a font problem (a damaged font file, a face that is
  // not there) is reported at the place of the command that made the text.
  class CFontPlace {
   public:
    CFontPlace(std::string& place, std::string at) : place_(place), saved_(std::exchange(place, std::move(at))) {}
    ~CFontPlace() { place_ = std::move(saved_); }
    CFontPlace(const CFontPlace&) = delete;
    CFontPlace& operator=(const CFontPlace&) = delete;

   private:
    std::string& place_;
    std::string saved_;
  };
  [[nodiscard]] CFontPlace fontsUsedAt(const CScriptBlock& block);
  // The place the fonts' log puts before what it says ("file(line): ").
  void setFontPlace(std::shared_ptr<std::string> place) { fontPlace_ = std::move(place); }
  // The names chgmsg pushed.
  std::deque<std::string>& layerStack() { return layerStack_; }
  // Clears the current layer's page, with its disappearance effects unless
  // skipping.
  void newPage(bool skipping);
  // The frame clock moved on.
  void advanceTime(std::uint32_t now);
  // Keeps a tag with the current layer's page: rp ends the page and what
  // it kept; any other tag (text, styles, voices, scein and sceout) is
  // kept, so that a loaded page shows, styles, voices and shows or hides
  // its layer as it was.
  void keepWithPage(const CScriptBlock& block);
  // Text that can never fit (`rest` from the failing unit on): a level-2
  // notice.
  void tooWide(const CScriptBlock& block, const std::string& rest);
  // A full page: a level-2 notice, s.overflowed, and the click wait, the
  // new page and `retry` queued to run next.
  void overflow(const CScriptBlock& block, const CScriptBlock& retry, const std::string& rest);

 private:
  std::shared_ptr<std::string> fontPlace_ = std::make_shared<std::string>();
  const std::vector<CTweenInfo>* effectList(const char* type);

  CDisplaySystem* displaySystem() const;

  std::shared_ptr<CFontState> fonts_;
  IInterpreter& interpreter_;
  const CEngineServices& services_;
  std::string currentMessageLayer_;
  bool hideAllowed_ = false;
  std::unique_ptr<CMessageLayers> layers_;
  CEffectLists* effects_;
  int encoding_ = 0;
  std::map<std::string, CGlyphInfo> glyphs_;
  std::string shownGlyph_;
  bool shownHoming_ = false;
  std::set<std::string> hideWindows_;
  CRubyGroup ruby_;
  std::deque<std::string> layerStack_;
  CBackLog backlog_;
  CBacklogSettings backlogSettings_;
  std::int32_t backlogShown_ = -1;
  std::shared_ptr<CBacklogScroll> backlogScroll_;
  std::string boundBacklog_;
  // Plays a voice of a kept page again.
  CBackLog::TVoice voiceReplay();
  // The backlog's page layer, made on first use without becoming current.
  CLinkableTextLayer* backlogLayer();
  void showBacklogPage(const char* clearList, std::int32_t page, const char* showList);
  void setBacklogLayersVisible(bool backlogOpen);
};

// The layer ids of a comma-separated list, each once.
std::set<std::string> layerIds(const std::string& list);

// The installed faces that cover Japanese, as get_font lists them: names
// in the game's encoding, by name, each once; dual-width and fixed faces
// are fixed pitch.
std::vector<CVarFontFace> japaneseFontFaces(int encoding);
