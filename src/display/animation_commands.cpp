/*
 * Registers the commands that build a frame animation at a layer id and remove it. Except in mode
 * end, anime first has buildFrame load a picture into a layer of its own; it then enters that
 * layer, or an end marker, in the CAnimationLayer found at the id. Mode init has to come first,
 * since add and end log an error where no animation exists.
 */
#include "display/animation_commands.h"

#include "display/animation_layer.h"
#include "display/display_declarations.h"
#include "display/display_system.h"
#include "display/layer_commands.h"
#include "display/layer_messages.h"
#include "display/velmora_layer.h"
#include "render/graphics_renderer.h"
#include "render/image_problem.h"
#include "render/surface.h"
#include "render/surface_manager.h"
#include "script/module_host.h"
#include "storage/game_text.h"

namespace {

// The image layer of one frame, or null after logging why not.
std::shared_ptr<ILayer> buildFrame(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces,
                                   const CArguments& arguments) {
  const CScriptBlock& block = arguments.block();
  takeImageProblem();  // a reason left from an earlier picture is not this one's
  std::shared_ptr<ISurface> image = surfaces.getSurface(arguments.text("file"));
  if (!image) {
    e.log(LOG_ERROR, layerMessagePrefix(e, block, "file") + gameText(kLayerFileNotFoundMessage) + takeImageProblemNote());
    return nullptr;
  }
  std::shared_ptr<ISurface> mask;
  if (arguments.has("mask")) {
    mask = surfaces.getSurface(arguments.text("mask"));
    if (!mask) {
      e.log(LOG_ERROR, layerMessagePrefix(e, block, "mask") + gameText(kLayerFileNotFoundMessage));
      // getSurface has already handed out the picture, so it is given back when the frame is
      // abandoned for want of its mask.
      surfaces.releaseSurface(image);
      return nullptr;
    }
  }
  image->economize();
  std::shared_ptr<ILayer> layer = display.getRenderer()->createLayer();
  layer->setImage(image);
  if (mask) layer->setMask(mask);
  // The anchor starts at the centre, which needs the image in place: a width of 101 gives 50. It
  // is set before the tag's properties, as these include anchorx and anchory.
  layer->setAnchorX(layer->getWidth() / 2);
  layer->setAnchorY(layer->getHeight() / 2);
  applyLayerProperties(*layer, arguments);
  return layer;
}

Keep animeCommand(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const CArguments& arguments) {
  const std::string mode = arguments.text("mode");
  const std::string id = arguments.text("id");
  std::shared_ptr<ILayer> frame;
  if (mode != "end") {
    frame = buildFrame(e, display, surfaces, arguments);
    if (!frame) return Keep::Nothing;
  }
  std::shared_ptr<CAnimationLayer> animation;
  if (std::shared_ptr<CLayerSet> node = display.getRoot().find(id)) {
    // The cast gives null when the id holds another kind of layer, so add and end are refused
    // there just as for a missing id.
    animation = std::dynamic_pointer_cast<CAnimationLayer>(node->getWritableBackDisplay());
  }
  if (mode != "init" && !animation) {
    e.log(LOG_ERROR, layerMessagePrefix(e, arguments.block(), "id") + gameText(kAnimationNotFoundMessage));
    return Keep::Nothing;
  }
  const auto time = static_cast<uint32_t>(arguments.integer("time"));
  if (mode == "init") {
    animation = std::make_shared<CAnimationLayer>();
    animation->setFirstFrame(frame);
    // The old layers go only now, after the new frame has loaded: an init whose file is missing
    // leaves them standing.
    deleteLayersOf(e, display, surfaces, id);
    display.getRoot().setChild(id, std::make_shared<CVelmoraLayer>(display.getRenderer(),
                                                                   std::shared_ptr<IDisplayObject>(animation)));
  } else if (mode == "add") {
    animation->setFrame(time, frame);
  } else if (mode == "end") {
    // The empty frame marks the end: with frames at 0, 100 and 200 and the end at 300, each shows
    // for 100 ms before the cycle starts over.
    animation->setFrame(time, nullptr);
  }
  return Keep::Tag;
}

}  // namespace

void registerAnimationCommands(CModuleHost& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces) {
  // The handlers share ownership of surfaces but hold the display by bare pointer, so the display
  // has to outlive them.
  CDisplaySystem* d = &display;
  engine.registerCommand(displayCommand("anime"), [d, surfaces](IInterpreter& e, const CArguments& arguments, bool) {
    return animeCommand(e, *d, *surfaces, arguments);
  });
  engine.registerCommand(displayCommand("animedel"), [d, surfaces](IInterpreter& e, const CArguments& arguments, bool) {
    deleteLayersOf(e, *d, *surfaces, arguments.text("id"));
  });
}
