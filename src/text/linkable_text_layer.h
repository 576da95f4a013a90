#pragma once
// CLinkableTextLayer: a text layer whose printed characters can be grouped
// into links. A link is a run of characters of the current page with an
// action; pointing at any of its characters highlights the whole run (an
// overlay over each character whose opacity pulses), a click runs the
// action and disables every link of the page until they are enabled again.
// Each character of a link gets an image layer over it whose click,
// rollover and rollout handlers (the ordinary layer events, tested against
// the mouse in the update pass) mark it clicked or hovered; the links read
// those marks once a frame. A new page forgets the links. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "text/text_layer.h"

class ILayer;

class CLinkableTextLayer : public CTextLayer {
 public:
  using TAction = std::function<void()>;
  // Makes the overlay of one character: a plain image layer of that size,
  // whose events follow the mouse; null when none can be made.
  using TOverlayFactory = std::function<std::shared_ptr<ILayer>(int width, int height)>;

  // Highest opacity of the highlight and the time of one rise, in ms.
  static constexpr int kHighlightAlpha = 128;
  static constexpr int kHighlightTime = 500;

  // One link: the characters from `first` up to (not including) `end`;
  // end is -1 while the link is open.
  struct COneLink {
    std::int32_t first = 0;
    std::int32_t end = -1;
    TAction action;
    bool hovered = false;
    bool contains(std::int32_t sequence, std::int32_t count) const {
      return sequence >= first && sequence < (end < 0 ? count : end);
    }
  };

  CLinkableTextLayer(std::shared_ptr<CFontRenderer> renderer, TLayerFactory factory, int encoding,
                     TOverlayFactory overlays);
  ~CLinkableTextLayer() override;

  bool linksEnabled() const { return enabled_; }
  void setLinksEnabled(bool on) { enabled_ = on; }
  // Ends an open link first; the characters printed from now on belong to
  // the new one.
  void beginLink(TAction action);
  void endLink();
  bool linkOpen() const { return open_; }
  // Every character of every link of the page reacts again, or stops
  // reacting (its marks cleared, its highlight stopped).
  void enableAllLinks();
  void disableAllLinks();
  const std::vector<std::shared_ptr<COneLink>>& links() const { return links_; }
  // Whether the character is highlighted now (its overlay pulsing).
  bool highlighted(std::int32_t sequence) const;

 protected:
  void onUpdate(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;
  void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;
  void onPageCleared() override;
  void onCommitting() override { endLink(); }

 private:
  // The overlay and marks of one character of a link.
  struct CLinkChar {
    std::shared_ptr<ILayer> overlay;
    bool clicked = false;
    bool hovered = false;
    bool active = false;  // its handlers are set
    std::int32_t tween = -1;
  };

  COneLink* linkOf(std::int32_t sequence);
  CLinkChar* characterState(const COneChar& c, bool ruby);
  void arm(CLinkChar& state);
  void reset(CLinkChar& state);
  void startHighlight(CLinkChar& state);
  void stopHighlight(CLinkChar& state);
  // Runs each link's frame: a click runs its action, a change of pointing
  // starts or stops its highlight.
  void updateLinks();
  void forgetLinks();

  TOverlayFactory overlays_;
  bool enabled_ = true;
  bool open_ = false;
  std::vector<std::shared_ptr<COneLink>> links_;
  std::map<std::int32_t, CLinkChar> characters_;
};
