#pragma once
// An MJA animation bound to the layer that shows it: before each drawing
// the animation moves to the frame its clock has reached, and the layer's
// state is whether it still plays (a looping one always does). Both pages
// of the layer show the one picture the animation decodes into.

#include <memory>

#include "display/velmora_layer.h"
#include "render/mja_player.h"

class CMjaAttachment : public CVelmoraLayer::IAttachment {
 public:
  // player: opened on the picture of node's image layer; node owns the
  // attachment.
  CMjaAttachment(std::unique_ptr<CMja> player, CVelmoraLayer& node) : player_(std::move(player)), node_(node) {}

  void beforeRender() override;
  bool getState() const override { return player_->isPlaying(); }

 private:
  std::unique_ptr<CMja> player_;
  CVelmoraLayer& node_;
};
