/*
 * Carries out the layer commands on the display's layer tree: a handler finds its node by id,
 * changes it, and logs a message when the node or picture is missing. Creating, changing and
 * editing answer Keep::Tag on success and Keep::Nothing when they give up. Pictures are counted by
 * the surface manager, so one taken with getSurface must go back through releaseSurface when its
 * layer is deleted, its command fails or an edit replaces it. Creation clears the id through the
 * same deletion routine as lydel before it puts the new node in.
 */
#include "display/layer_commands.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "display/animation_layer.h"
#include "display/display_declarations.h"
#include "display/layer_keeping.h"
#include "display/display_system.h"
#include "geometry/saturate.h"
#include "display/layer_messages.h"
#include "display/velmora_layer.h"
#include "render/graphics_renderer.h"
#include "render/image_problem.h"
#include "render/memory_surface.h"
#include "render/surface_manager.h"
#include "script/module_host.h"
#include "storage/game_text.h"
#include "storage/text_fields.h"

namespace {


// "file(line): [name key=\"value\"] " — how every layer message begins.
std::string prefix(IInterpreter& e, const CScriptBlock& block, const char* key) {
  return e.where(block) + "[" + block.name() + " " + key + "=\"" + block.get(key) + "\"] ";
}

// Percent to 16.16 fixed point with truncating division; a scale beyond
// what 16.16 holds (about ±3.3 million percent) stays at its limit.
int scaleFromPercent(int v) {
  // Whole hundreds and the remainder are converted apart; the remainder's product stays well
  // inside int, at most 99 * 65536. So 150 gives 65536 + 32768 = 98304, 33 gives 21626, and -150
  // gives -98304, as the divisions truncate toward zero.
  return saturatedInt((static_cast<int64_t>(v) / 100) * 65536 + (v % 100) * 65536 / 100);
}

// Picture and mask are both optional; a null one has nothing to give back.
void releasePicturesOf(const ILayer& layer, CSurfaceManager& surfaces) {
  if (auto image = layer.getImage()) surfaces.releaseSurface(image);
  if (auto mask = layer.getMask()) surfaces.releaseSurface(mask);
}

// Hands back what the node took from the manager, once for each time it
// was taken: the picture and mask of an image layer (both pages share
// them), of every frame of a frame animation (the frames of both pages).
void releasePictures(const CLayerSet& node, CSurfaceManager& surfaces) {
  if (node.getKind() == CLayerSet::KIND_LAYER) {
    releasePicturesOf(node, surfaces);
    return;
  }
  if (node.getKind() != CLayerSet::KIND_OBJECT) return;
  // A set, because the same frame object can turn up on both pages or at several times of one
  // animation. Releasing it per appearance would lower the manager's counts too far.
  std::set<const ILayer*> frames;
  for (const bool back : {false, true}) {
    const std::vector<std::shared_ptr<IDisplayObject>> page = node.snapshot(back);
    // Only the first object of a page is looked at; an empty page or one that starts with
    // something else adds no frames.
    const auto* animation = page.empty() ? nullptr : dynamic_cast<const CAnimationLayer*>(page.front().get());
    if (!animation) continue;
    for (const auto& [time, frame] : animation->getFrames()) {
      if (const auto* layer = dynamic_cast<const ILayer*>(frame.get())) frames.insert(layer);
    }
  }
  for (const ILayer* frame : frames) releasePicturesOf(*frame, surfaces);
}

// Works in two steps whose order matters: the pictures are released while the nodes can still be
// found by id, and only then are the nodes cut from the tree.
void deleteLayers(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const std::string& id) {
  CVelmoraLayer& root = display.getRoot();
  // Every layer that goes hands its pictures back, so that the manager's
  // counts and cache follow what is still shown.
  std::vector<std::string> ids;
  root.collectIds(id, ids);
  for (const std::string& each : ids) {
    if (std::shared_ptr<CLayerSet> layer = root.find(each)) releasePictures(*layer, surfaces);
  }
  // The empty id removes the children but keeps the root object, so references to the root stay
  // valid.
  if (id.empty()) root.clearChildren();
  else root.setChild(id, nullptr);
  // The listing walks both maps, so it is built only when logging is on. It shows the manager's
  // state after the deletion.
  if (e.logging()) {
    for (const auto& [label, map] : {std::pair{"Active", &surfaces.getActive()}, std::pair{"Cache ", &surfaces.getCache()}}) {
      double bytes = 0;
      std::string names;
      for (const auto& [name, surface] : *map) {
        bytes += surface->getByteSize();
        names += name + ", ";
      }
      char size[64];
      std::snprintf(size, sizeof size, "(%fMB): ", bytes / 1024 / 1024);
      e.log(LOG_TRACE, std::string(label) + size + names);
    }
  }
}

// The old layer at the id is touched last. A missing file, a refused size or an unusable mask
// returns before that point, so a failed command leaves the scene as it was.
Keep createLayer(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const CArguments& arguments) {
  const CScriptBlock& block = arguments.block();
  const auto& renderer = display.getRenderer();
  takeImageProblem();  // a reason left from an earlier picture is not this one's
  std::shared_ptr<ISurface> image = surfaces.getSurface(arguments.text("file"));
  if (!image) {
    const std::string problem = takeImageProblemNote();
    // A colour fill replaces a missing picture only if all three arguments are present. With width
    // 100, height 50 and color ff0000 the layer becomes a plain red box; without one of them the
    // command fails.
    if (!(arguments.has("width") && arguments.has("height") && arguments.has("color"))) {
      e.log(LOG_ERROR, prefix(e, block, "file") + gameText(kLayerFileNotFoundMessage) + problem);
      return Keep::Nothing;
    }
    const std::string colour = arguments.text("color");
    image = renderer->createSurface();
    // Six hex digits carry no alpha and choose the opaque format 1. Any other length chooses
    // format 2, so that the top two of eight digits reach the fourth byte.
    const int format = colour.size() == 6 ? 1 : 2;
    const int width = arguments.integer("width"), height = arguments.integer("height");
    if (image->create(width, height, format, 0)) {
      // There is no file to blame: the size is what was refused.
      const std::string problem = CSurface::sizeProblem(width, height, format);
      e.log(LOG_ERROR, e.where(block) + "[" + block.name() + " width=\"" + block.get("width") + "\" height=\"" +
                           block.get("height") + "\"] colour fill refused: " +
                           (problem.empty() ? "no memory for its pixels" : problem));
      return Keep::Nothing;
    }
    image->lock();
    image->fill(static_cast<uint32_t>(std::strtoul(colour.c_str(), nullptr, 16)));
    image->flush();
    image->unlock();
  }
  std::shared_ptr<ISurface> mask;
  if (arguments.has("mask")) {
    mask = surfaces.getSurface(arguments.text("mask"));
    // A mask must have format 0. A surface of another format was still taken from the manager, so
    // it is handed back before giving up.
    if (!mask || mask->getFormat() != 0) {
      if (mask) surfaces.releaseSurface(mask);
      e.log(LOG_ERROR, prefix(e, block, "mask") + gameText(kLayerFileNotFoundMessage));
      surfaces.releaseSurface(image);
      return Keep::Nothing;
    }
  }
  if (arguments.text("economize") == "1") image->economize();
  std::shared_ptr<ILayer> layer = renderer->createLayer();
  layer->setImage(image);
  if (mask) layer->setMask(mask);
  // The anchor starts at the middle, rounded down: a layer 101 wide gets 50.
  layer->setAnchorX(layer->getWidth() / 2);
  layer->setAnchorY(layer->getHeight() / 2);
  const std::string id = arguments.text("id");
  // The new picture is already held at this point. When the same file replaces itself, the old
  // layer's release therefore still leaves the count that the new layer took.
  deleteLayers(e, display, surfaces, id);
  display.getRoot().setChild(id, std::make_shared<CVelmoraLayer>(renderer, layer));
  return Keep::Tag;
}

void applyProperties(IDisplayObject& target, const CArguments& arguments) {
  const auto number = [&](const char* key) { return arguments.integer(key); };
  if (arguments.has("left")) target.setX(number("left"));
  if (arguments.has("top")) target.setY(number("top"));
  if (arguments.has("alpha")) target.setAlpha(number("alpha"));
  if (arguments.has("anchorx")) target.setAnchorX(number("anchorx"));
  if (arguments.has("anchory")) target.setAnchorY(number("anchory"));
  if (arguments.has("rotate")) target.setRotate(number("rotate"));
  // The scales arrive in percent and are converted, so 100 becomes 65536; the numbers above are
  // passed on as they are.
  if (arguments.has("xscale")) target.setXScale(scaleFromPercent(number("xscale")));
  if (arguments.has("yscale")) target.setYScale(scaleFromPercent(number("yscale")));
  if (arguments.has("reversex")) target.setReverseX(arguments.on("reversex"));
  if (arguments.has("reversey")) target.setReverseY(arguments.on("reversey"));
  if (arguments.has("visible")) target.setVisible(arguments.on("visible"));
  if (arguments.has("clip")) {
    std::vector<int> parts;
    const std::string clip = arguments.text("clip");
    for (std::string_view part : splitFields(clip)) parts.push_back(leadingInteger(part));
    // A clip with any other number of fields is ignored and the former rectangle stays.
    if (parts.size() == 4) target.setClipRect(CRect(parts[0], parts[1], parts[2], parts[3]));
  }
  if (arguments.has("layermode")) {
    const std::string mode = arguments.text("layermode");
    // A name outside these four leaves the layer's mode unchanged.
    if (mode == "normal") target.setLayerMode(IDisplayObject::MODE_NORMAL);
    else if (mode == "add") target.setLayerMode(IDisplayObject::MODE_ADD);
    else if (mode == "multiply") target.setLayerMode(IDisplayObject::MODE_MULTIPLY);
    else if (mode == "screen") target.setLayerMode(IDisplayObject::MODE_SCREEN);
  }
}

Keep setProperties(IInterpreter& e, CDisplaySystem& display, const CArguments& arguments) {
  const std::string id = arguments.text("id");
  std::shared_ptr<CLayerSet> layer = display.getRoot().find(id);
  CLayerSet* target = layer.get();
  // The tree is searched first, so "!" means the root only when no layer was found under that id.
  if (!target && id == "!") target = &display.getRoot();
  // An id such as "~name" is looked up as "name" among the message layers. If that finds nothing
  // either, control falls through to the warning below.
  if (!target && !id.empty() && id[0] == '~') {
    // A message layer's text layer: on no page, so changed at once.
    if (std::shared_ptr<IDisplayObject> text = display.findMessageLayer(id.substr(1))) {
      applyProperties(*text, arguments);
      return Keep::Tag;
    }
  }
  if (!target) {
    e.log(LOG_WARNING, prefix(e, arguments.block(), "id") + gameText(kLayerNotFoundMessage));
    return Keep::Nothing;
  }
  // The display properties go to the back page and wait for the flip, while the settings below are
  // stored on the node itself. Without a writable back page the display properties are skipped,
  // but the node's settings still apply.
  if (std::shared_ptr<IDisplayObject> back = target->getWritableBackDisplay()) applyProperties(*back, arguments);
  if (arguments.has("clickablethreshold")) target->setClickableThreshold(arguments.integer("clickablethreshold"));
  if (arguments.has("draggable")) target->setDraggable(arguments.on("draggable"));
  if (arguments.has("intermediate_render")) target->setIntermediateRender(arguments.on("intermediate_render"));
  // Only a CVelmoraLayer stores this value, so other kinds of node are passed over.
  if (auto* node = dynamic_cast<CVelmoraLayer*>(target); node && arguments.has("alpha")) {
    node->setRestoreAlpha(arguments.integer("alpha"));
  }
  return Keep::Tag;
}

// Rewrites every pixel of a four-byte image in place; grey images are left.
template <class TEdit>
void editPixels(ISurface& image, TEdit edit) {
  if (image.getBytesPerPixel() != 4) return;
  for (int y = 0; y < image.getHeight(); ++y) {
    uint8_t* row = image.getRow(y);
    for (int x = 0; x < image.getWidth(); ++x) edit(row + x * 4);
  }
}

// The order is: lock the picture, copy it, unlock and release it, hand the copy to the layer, and
// only then edit the copy. An unknown mode or a grey image still succeeds and leaves the layer
// with an unaltered copy of its own.
Keep editLayer(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const CArguments& arguments) {
  const CScriptBlock& block = arguments.block();
  std::shared_ptr<CLayerSet> layer = display.getRoot().find(arguments.text("id"));
  if (!layer) {
    e.log(LOG_WARNING, prefix(e, block, "id") + gameText(kLayerNotFoundMessage));
    return Keep::Nothing;
  }
  std::shared_ptr<ISurface> image = layer->getImage();
  if (!image) {
    e.log(LOG_WARNING, prefix(e, block, "id") + gameText(kLayerNoSurfaceMessage));
    return Keep::Nothing;
  }
  image->lock();
  // Row access is tested only after the lock. Every exit from here until the copying is done has
  // to unlock first.
  if (!image->getRow(0)) {
    image->unlock();
    e.log(LOG_WARNING, prefix(e, block, "id") + gameText(kLayerNoPixelAccessMessage));
    return Keep::Nothing;
  }
  // The edit goes to a private copy: other layers may share the picture.
  std::shared_ptr<ISurface> copy = display.getRenderer()->createSurface();
  if (copy->create(image->getWidth(), image->getHeight(), image->getFormat(), 0)) {
    image->unlock();
    return Keep::Nothing;
  }
  for (int y = 0; y < image->getHeight(); ++y) {
    std::memcpy(copy->getRow(y), image->getRow(y), static_cast<size_t>(image->getPitch()));
  }
  image->unlock();
  // Released only after its last pixel was read. The local pointer keeps the surface alive through
  // the call.
  surfaces.releaseSurface(image);
  layer->setImage(copy);

  const std::string mode = arguments.text("mode");
  const uint32_t colour = static_cast<uint32_t>(std::strtoul(arguments.text("color").c_str(), nullptr, 16));
  // Splits the colour in the pixels' byte order: ff8040 gives 40, 80, ff and 0 in hex, which is
  // blue, green, red and the fourth byte.
  const uint8_t c[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
  if (mode == "negative") {
    editPixels(*copy, [](uint8_t* p) {
      // Three bytes only, so the fourth keeps its value; a channel of 10 becomes 245.
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
    });
  } else if (mode == "add") {
    editPixels(*copy, [&c](uint8_t* p) {
      // The sum is made in int and capped, so 200 + 100 gives 255 instead of wrapping to 44. The
      // fourth byte takes part too, but a six-digit colour adds 0 to it.
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::min(255, p[i] + c[i]));
    });
  } else if (mode == "multiply") {
    editPixels(*copy, [&c](uint8_t* p) {
      // The shift divides by 256: 200 times 128 gives 100, and 255 times 255 gives 254. The fourth
      // byte is left alone.
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(p[i] * c[i] >> 8);
    });
  }
  return Keep::Tag;
}

}  // namespace

// The handlers stay in the engine's table after this returns. They hold the display by plain
// pointer, so it must outlive their use, while the captured shared pointer keeps the surface
// manager alive for them.
void registerLayerCommands(CModuleHost& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces) {
  CDisplaySystem* d = &display;
  engine.keepRecords(ReplayRecord::Layer, [d](const CArguments& command) { keepLayerCommand(d->layerReplay(), command); });
  const auto enter = [&engine](const char* name, auto handler) { engine.registerCommand(displayCommand(name), handler); };
  enter("lyc", [d, surfaces](IInterpreter& e, const CArguments& arguments, bool) {
    return createLayer(e, *d, *surfaces, arguments);
  });
  enter("lydel", [d, surfaces](IInterpreter& e, const CArguments& arguments, bool) {
    deleteLayers(e, *d, *surfaces, arguments.text("id"));
  });
  enter("lyprop", [d](IInterpreter& e, const CArguments& arguments, bool) { return setProperties(e, *d, arguments); });
  enter("lyedit", [d, surfaces](IInterpreter& e, const CArguments& arguments, bool) {
    return editLayer(e, *d, *surfaces, arguments);
  });
  // Dragging starts on the node at once, without a flip; an unknown id is only logged.
  enter("lydrag", [d](IInterpreter& e, const CArguments& arguments, bool) {
    std::shared_ptr<CLayerSet> layer = d->getRoot().find(arguments.text("id"));
    if (!layer) e.log(LOG_WARNING, prefix(e, arguments.block(), "id") + gameText(kLayerNotFoundMessage));
    else layer->beginDrag();
  });
  enter("flip", [d](IInterpreter&, const CArguments&, bool) { d->commitScene(); });
}

// What the animation, tween and transition commands share with these.
std::string layerMessagePrefix(IInterpreter& e, const CScriptBlock& block, const char* key) {
  return prefix(e, block, key);
}
// Like its neighbours, this only opens a helper of the unnamed namespace to the other commands, so
// that they all follow the same rules for messages, scales and the release of pictures.
int percentToScale(int percent) { return scaleFromPercent(percent); }
void applyLayerProperties(IDisplayObject& target, const CArguments& arguments) { applyProperties(target, arguments); }
void deleteLayersOf(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const std::string& id) {
  deleteLayers(e, display, surfaces, id);
}
