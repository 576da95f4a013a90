#include "video/mja_attachment.h"

#include "scene/display_changes.h"
#include "scene/layer.h"

void CMjaAttachment::beforeRender() {
  if (!player_->isPlaying()) return;
  const int before = player_->getCurrentFrame();
  player_->update();
  // The picture follows the clock: frames are composed while it plays,
  // and each page's layer takes a new picture afresh.
  display_changes::note();
  if (player_->getCurrentFrame() == before && player_->isPlaying()) return;
  for (const std::shared_ptr<IDisplayObject>& page : {node_.getFrontDisplay(), node_.getBackDisplay()}) {
    if (auto* layer = dynamic_cast<ILayer*>(page.get())) layer->setImage(layer->getImage());
  }
}
