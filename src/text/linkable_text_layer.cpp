/*
 * Tracks which printed characters belong to links, lays an overlay over each and turns mouse
 * events into highlights and actions. In the update pass, overlays are made on demand and updated;
 * their handlers only leave marks in characters_, which updateLinks then gathers per link. The
 * render pass draws the visible overlays over the text. Handlers point into the map's entries and
 * tweens run in the global registry, so both must be undone before an entry goes.
 */
#include "text/linkable_text_layer.h"

#include "scene/layer.h"
#include "timing/tween.h"
#include "timing/tween_registry.h"

namespace {

// The matrix of a character's glyph under the layer's world matrix.
CMatrix2D below(const CMatrix2D& world, const CTextLayer::COneLine& line, const CTextLayer::COneBlock& block,
                const CTextLayer::COneChar& c) {
  // The order is from the outside in: each node's transform is relative to the one before it, so
  // swapping two would misplace the overlay on scaled or rotated text.
  CMatrix2D matrix(world);
  line.node->applyLocalTransform(matrix);
  block.node->applyLocalTransform(matrix);
  c.node->applyLocalTransform(matrix);
  return matrix;
}

}  // namespace

CLinkableTextLayer::CLinkableTextLayer(std::shared_ptr<CFontRenderer> renderer, TLayerFactory factory, int encoding,
                                       TOverlayFactory overlays)
    : CTextLayer(std::move(renderer), std::move(factory), encoding), overlays_(std::move(overlays)) {}

// The tween registry outlives the layer, so running highlights have to be stopped here.
CLinkableTextLayer::~CLinkableTextLayer() { forgetLinks(); }

void CLinkableTextLayer::beginLink(TAction action) {
  endLink();
  auto link = std::make_shared<COneLink>();
  // Only the count is noted, so the link is a range: begun at 5 characters and ended at 8, it
  // holds sequences 5, 6 and 7.
  link->first = characterCount();
  link->action = std::move(action);
  links_.push_back(std::move(link));
  open_ = true;
}

void CLinkableTextLayer::endLink() {
  // Calling this with no link open is harmless, which beginLink and onCommitting rely on.
  if (!open_) return;
  open_ = false;
  links_.back()->end = characterCount();
}

void CLinkableTextLayer::enableAllLinks() {
  // The flag serves characters that have no overlay yet: characterState arms them on creation only
  // while it is set.
  enabled_ = true;
  for (auto& [sequence, state] : characters_) arm(state);
}

void CLinkableTextLayer::disableAllLinks() {
  enabled_ = false;
  for (auto& [sequence, state] : characters_) reset(state);
  for (const auto& link : links_) link->hovered = false;
}

bool CLinkableTextLayer::highlighted(std::int32_t sequence) const {
  const auto found = characters_.find(sequence);
  return found != characters_.end() && found->second.tween >= 0 &&
         CTweenRegistry::instance().isActive(found->second.tween);
}

// An open link reaches to the current character count, so characters just printed are already
// found in it.
CLinkableTextLayer::COneLink* CLinkableTextLayer::linkOf(std::int32_t sequence) {
  for (const auto& link : links_) {
    if (link->contains(sequence, characterCount())) return link.get();
  }
  return nullptr;
}

// Finds or makes the overlay of a character. Null means there is nothing to point at: no link, no
// overlay factory, an empty size or a factory that failed. A null result is not stored, so the
// next frame tries again.
CLinkableTextLayer::CLinkChar* CLinkableTextLayer::characterState(const COneChar& c, bool ruby) {
  const auto found = characters_.find(c.sequence);
  if (found != characters_.end()) return &found->second;
  if (!linkOf(c.sequence) || !overlays_) return nullptr;
  const CProperty& style = this->style();
  const int width = c.image ? c.image->getWidth() : c.advance;
  // With size 24, spacemiddle 4 and spacebottom 2 the overlay is 30 high and starts at -4, so it
  // covers -4 to 26 around the glyph.
  const int height = ruby ? style.rubysize + style.spacetop : style.size + style.spacemiddle + style.spacebottom;
  if (width <= 0 || height <= 0) return nullptr;
  CLinkChar state;
  state.overlay = overlays_(width, height);
  if (!state.overlay) return nullptr;
  // The overlay covers the character's row, from the top of the row.
  state.overlay->setY(ruby ? -style.spacetop : -style.spacemiddle);
  state.overlay->setAlpha(0);
  CLinkChar& made = characters_.emplace(c.sequence, std::move(state)).first->second;
  if (enabled_) arm(made);
  return &made;
}

void CLinkableTextLayer::arm(CLinkChar& state) {
  if (state.active) return;
  state.active = true;
  CLinkChar* raw = &state;  // map nodes stay where they are
  // Handlers only set marks. Running the action here could clear characters_ while onUpdate is
  // still walking the characters.
  state.overlay->setHandler(ILayer::EVENT_CLICK, [raw] { raw->clicked = true; });
  state.overlay->setHandler(ILayer::EVENT_ROLLOVER, [raw] { raw->hovered = true; });
  state.overlay->setHandler(ILayer::EVENT_ROLLOUT, [raw] { raw->hovered = false; });
}

void CLinkableTextLayer::reset(CLinkChar& state) {
  state.clicked = false;
  state.hovered = false;
  stopHighlight(state);
  if (!state.active) return;
  state.active = false;
  for (int kind : {ILayer::EVENT_CLICK, ILayer::EVENT_ROLLOVER, ILayer::EVENT_ROLLOUT}) {
    // Empty handlers replace those holding the raw pointer, so the overlay no longer refers to the
    // map entry.
    state.overlay->setHandler(kind, ILayer::THandler());
  }
}

void CLinkableTextLayer::startHighlight(CLinkChar& state) {
  stopHighlight(state);
  // The tween holds the overlay weakly, so the registry does not prolong its life and a late step
  // finds nothing to change.
  std::weak_ptr<ILayer> weak = state.overlay;
  auto tween = std::make_unique<TTween<int>>(
      [weak](int alpha) {
        if (const auto overlay = weak.lock()) overlay->setAlpha(alpha);
      },
      0, kHighlightAlpha, kHighlightTime);
  tween->setEasing(0);
  tween->setLoopCount(-1);
  state.tween = CTweenRegistry::instance().add(std::move(tween));
}

void CLinkableTextLayer::stopHighlight(CLinkChar& state) {
  if (state.tween >= 0) CTweenRegistry::instance().stopTween(state.tween);
  // -1 means no tween, so a second stop does not hand an old id to the registry.
  state.tween = -1;
  if (state.overlay) state.overlay->setAlpha(0);
}

void CLinkableTextLayer::onUpdate(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) {
  CTextLayer::onUpdate(worldMatrix, opacity, dirtyFlags);
  if (links_.empty()) return;
  commitLayout();
  // Each overlay takes the events over its character, as any image layer
  // of the tree does.
  for (const COneLine& line : lines()) {
    for (const COneBlock& block : line.blocks) {
      for (const bool ruby : {false, true}) {
        for (const COneChar& c : ruby ? block.ruby : block.base) {
          // Without an overlay, a character that has yet to appear cannot be clicked.
          if (c.sequence >= startedCount()) continue;  // not shown yet
          CLinkChar* state = characterState(c, ruby);
          if (!state) continue;
          const CMatrix2D matrix = below(worldMatrix, line, block, c);
          state->overlay->update(matrix, opacity);
        }
      }
    }
  }
  // Runs after the walk, since a click's action may change the very lines and map being walked.
  updateLinks();
}

void CLinkableTextLayer::updateLinks() {
  // An action may start a new page (and so forget the links): it runs
  // from a copy, after the loop.
  TAction run;
  for (const auto& link : links_) {
    bool clicked = false, hovered = false;
    for (auto& [sequence, state] : characters_) {
      if (!link->contains(sequence, characterCount())) continue;
      clicked = clicked || state.clicked;
      hovered = hovered || state.hovered;
      // A click counts for one frame only, while the hover mark stays until the rollout handler
      // clears it.
      state.clicked = false;
    }
    if (clicked) {
      disableAllLinks();
      link->hovered = false;
      run = link->action;
      // disableAllLinks has just cleared every mark, so the remaining links have nothing left to
      // report.
      break;
    }
    // Tweens start only on a change. Moving from one character to the next within a link keeps the
    // link hovered, and the pulse goes on without restarting.
    if (hovered == link->hovered) continue;
    link->hovered = hovered;
    for (auto& [sequence, state] : characters_) {
      if (!link->contains(sequence, characterCount())) continue;
      if (hovered)
        startHighlight(state);
      else
        stopHighlight(state);
    }
  }
  if (run) run();
}

void CLinkableTextLayer::onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) {
  CTextLayer::onRender(worldMatrix, opacity, dirtyFlags);
  if (characters_.empty()) return;
  for (const COneLine& line : lines()) {
    for (const COneBlock& block : line.blocks) {
      for (const auto* row : {&block.base, &block.ruby}) {
        for (const COneChar& c : *row) {
          const auto found = characters_.find(c.sequence);
          // Overlays at opacity 0 still take events in the update pass but need no drawing.
          if (found == characters_.end() || found->second.overlay->getAlpha() <= 0) continue;
          const CMatrix2D matrix = below(worldMatrix, line, block, c);
          found->second.overlay->render(matrix, opacity);
        }
      }
    }
  }
}

void CLinkableTextLayer::forgetLinks() {
  // Reset comes before clear: it stops the tweens and removes the handlers that point at these
  // entries.
  for (auto& [sequence, state] : characters_) reset(state);
  characters_.clear();
  links_.clear();
  open_ = false;
}

void CLinkableTextLayer::onPageCleared() { forgetLinks(); }
