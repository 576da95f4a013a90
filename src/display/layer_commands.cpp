#include "display/layer_commands.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "display/animation_layer.h"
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
  return saturatedInt((static_cast<int64_t>(v) / 100) * 65536 + (v % 100) * 65536 / 100);
}

bool isOn(const std::string& value) { return value != "0"; }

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
  std::set<const ILayer*> frames;
  for (const bool back : {false, true}) {
    const std::vector<std::shared_ptr<IDisplayObject>> page = node.snapshot(back);
    const auto* animation = page.empty() ? nullptr : dynamic_cast<const CAnimationLayer*>(page.front().get());
    if (!animation) continue;
    for (const auto& [time, frame] : animation->getFrames()) {
      if (const auto* layer = dynamic_cast<const ILayer*>(frame.get())) frames.insert(layer);
    }
  }
  for (const ILayer* frame : frames) releasePicturesOf(*frame, surfaces);
}

void deleteLayers(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const CScriptBlock& block,
                  bool replay) {
  const std::string id = block.get("id");
  CVelmoraLayer& root = display.getRoot();
  // Every layer that goes hands its pictures back, so that the manager's
  // counts and cache follow what is still shown.
  std::vector<std::string> ids;
  root.collectIds(id, ids);
  for (const std::string& each : ids) {
    if (std::shared_ptr<CLayerSet> layer = root.find(each)) releasePictures(*layer, surfaces);
  }
  if (id.empty()) {
    root.clearChildren();
    if (!replay) display.layerReplay().clear();
  } else {
    root.setChild(id, nullptr);
    if (!replay) {
      for (const std::string& each : ids) display.layerReplay().erase(each);
    }
  }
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

void createLayer(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const CScriptBlock& block,
                 bool replay) {
  const auto& renderer = display.getRenderer();
  takeImageProblem();  // a reason left from an earlier picture is not this one's
  std::shared_ptr<ISurface> image = surfaces.getSurface(block.get("file"));
  if (!image) {
    const std::string problem = takeImageProblemNote();
    if (!(block.has("width") && block.has("height") && block.has("color"))) {
      e.log(LOG_ERROR, prefix(e, block, "file") + gameText(kLayerFileNotFoundMessage) + problem);
      return;
    }
    const std::string colour = block.get("color");
    image = renderer->createSurface();
    const int format = colour.size() == 6 ? 1 : 2;
    const int width = leadingInteger(block.get("width")), height = leadingInteger(block.get("height"));
    if (image->create(width, height, format, 0)) {
      // There is no file to blame: the size is what was refused.
      const std::string problem = CSurface::sizeProblem(width, height, format);
      e.log(LOG_ERROR, e.where(block) + "[" + block.name() + " width=\"" + block.get("width") + "\" height=\"" +
                           block.get("height") + "\"] colour fill refused: " +
                           (problem.empty() ? "no memory for its pixels" : problem));
      return;
    }
    image->lock();
    image->fill(static_cast<uint32_t>(std::strtoul(colour.c_str(), nullptr, 16)));
    image->flush();
    image->unlock();
  }
  std::shared_ptr<ISurface> mask;
  if (block.has("mask")) {
    mask = surfaces.getSurface(block.get("mask"));
    if (!mask || mask->getFormat() != 0) {
      if (mask) surfaces.releaseSurface(mask);
      e.log(LOG_ERROR, prefix(e, block, "mask") + gameText(kLayerFileNotFoundMessage));
      surfaces.releaseSurface(image);
      return;
    }
  }
  if (block.get("economize") == "1") image->economize();
  std::shared_ptr<ILayer> layer = renderer->createLayer();
  layer->setImage(image);
  if (mask) layer->setMask(mask);
  layer->setAnchorX(layer->getWidth() / 2);
  layer->setAnchorY(layer->getHeight() / 2);
  deleteLayers(e, display, surfaces, block, replay);
  display.getRoot().setChild(block.get("id"), std::make_shared<CVelmoraLayer>(renderer, layer));
  if (!replay) display.layerReplay()[block.get("id")] = {block};
}

void applyProperties(IDisplayObject& target, const CScriptBlock& block) {
  auto number = [&](const char* key) { return leadingInteger(block.get(key)); };
  if (block.has("left")) target.setX(number("left"));
  if (block.has("top")) target.setY(number("top"));
  if (block.has("alpha")) target.setAlpha(number("alpha"));
  if (block.has("anchorx")) target.setAnchorX(number("anchorx"));
  if (block.has("anchory")) target.setAnchorY(number("anchory"));
  if (block.has("rotate")) target.setRotate(number("rotate"));
  if (block.has("xscale")) target.setXScale(scaleFromPercent(number("xscale")));
  if (block.has("yscale")) target.setYScale(scaleFromPercent(number("yscale")));
  if (block.has("reversex")) target.setReverseX(isOn(block.get("reversex")));
  if (block.has("reversey")) target.setReverseY(isOn(block.get("reversey")));
  if (block.has("visible")) target.setVisible(isOn(block.get("visible")));
  if (block.has("clip")) {
    std::vector<int> parts;
    const std::string clip = block.get("clip");
    for (std::string_view part : splitFields(clip)) parts.push_back(leadingInteger(part));
    if (parts.size() == 4) target.setClipRect(CRect(parts[0], parts[1], parts[2], parts[3]));
  }
  if (block.has("layermode")) {
    const std::string mode = block.get("layermode");
    if (mode == "normal") target.setLayerMode(IDisplayObject::MODE_NORMAL);
    else if (mode == "add") target.setLayerMode(IDisplayObject::MODE_ADD);
    else if (mode == "multiply") target.setLayerMode(IDisplayObject::MODE_MULTIPLY);
    else if (mode == "screen") target.setLayerMode(IDisplayObject::MODE_SCREEN);
  }
}

// lyprop merges into the first recorded lyprop of the id, else is appended.
void recordProperties(CDisplaySystem& display, const CScriptBlock& block) {
  auto& list = display.layerReplay()[block.get("id")];
  for (CScriptBlock& recorded : list) {
    if (recorded.name() != "lyprop") continue;
    for (const auto& [key, value] : block.parameters()) recorded.set(key, value);
    return;
  }
  list.push_back(block);
}

void setProperties(IInterpreter& e, CDisplaySystem& display, const CScriptBlock& block, bool replay) {
  const std::string id = block.get("id");
  std::shared_ptr<CLayerSet> layer = display.getRoot().find(id);
  CLayerSet* target = layer.get();
  if (!target && id == "!") target = &display.getRoot();
  if (!target && !id.empty() && id[0] == '~') {
    // A message layer's text layer: on no page, so changed at once.
    if (std::shared_ptr<IDisplayObject> text = display.findMessageLayer(id.substr(1))) {
      applyProperties(*text, block);
      if (!replay) recordProperties(display, block);
      return;
    }
  }
  if (!target) {
    e.log(LOG_WARNING, prefix(e, block, "id") + gameText(kLayerNotFoundMessage));
    return;
  }
  if (std::shared_ptr<IDisplayObject> back = target->getWritableBackDisplay()) applyProperties(*back, block);
  if (block.has("clickablethreshold")) target->setClickableThreshold(leadingInteger(block.get("clickablethreshold")));
  if (block.has("draggable")) target->setDraggable(isOn(block.get("draggable")));
  if (block.has("intermediate_render")) target->setIntermediateRender(isOn(block.get("intermediate_render")));
  if (auto* node = dynamic_cast<CVelmoraLayer*>(target); node && block.has("alpha")) {
    node->setRestoreAlpha(leadingInteger(block.get("alpha")));
  }
  if (!replay) recordProperties(display, block);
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

void editLayer(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const CScriptBlock& block,
               bool replay) {
  std::shared_ptr<CLayerSet> layer = display.getRoot().find(block.get("id"));
  if (!layer) {
    e.log(LOG_WARNING, prefix(e, block, "id") + gameText(kLayerNotFoundMessage));
    return;
  }
  std::shared_ptr<ISurface> image = layer->getImage();
  if (!image) {
    e.log(LOG_WARNING, prefix(e, block, "id") + gameText(kLayerNoSurfaceMessage));
    return;
  }
  image->lock();
  if (!image->getRow(0)) {
    image->unlock();
    e.log(LOG_WARNING, prefix(e, block, "id") + gameText(kLayerNoPixelAccessMessage));
    return;
  }
  // The edit goes to a private copy: other layers may share the picture.
  std::shared_ptr<ISurface> copy = display.getRenderer()->createSurface();
  if (copy->create(image->getWidth(), image->getHeight(), image->getFormat(), 0)) {
    image->unlock();
    return;
  }
  for (int y = 0; y < image->getHeight(); ++y) {
    std::memcpy(copy->getRow(y), image->getRow(y), static_cast<size_t>(image->getPitch()));
  }
  image->unlock();
  surfaces.releaseSurface(image);
  layer->setImage(copy);

  const std::string mode = block.get("mode");
  const uint32_t colour = static_cast<uint32_t>(std::strtoul(block.get("color").c_str(), nullptr, 16));
  const uint8_t c[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
  if (mode == "negative") {
    editPixels(*copy, [](uint8_t* p) {
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
    });
  } else if (mode == "add") {
    editPixels(*copy, [&c](uint8_t* p) {
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::min(255, p[i] + c[i]));
    });
  } else if (mode == "multiply") {
    editPixels(*copy, [&c](uint8_t* p) {
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(p[i] * c[i] >> 8);
    });
  }
  if (!replay) display.layerReplay()[block.get("id")].push_back(block);
}

}  // namespace

void registerLayerCommands(CModuleHost& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces) {
  CDisplaySystem* d = &display;
  engine.registerCommand("lyc", [d, surfaces](IInterpreter& e, const CScriptBlock& block, bool replay) {
    createLayer(e, *d, *surfaces, block, replay);
  });
  engine.registerCommand("lydel", [d, surfaces](IInterpreter& e, const CScriptBlock& block, bool replay) {
    deleteLayers(e, *d, *surfaces, block, replay);
  });
  engine.registerCommand("lyprop",
                         [d](IInterpreter& e, const CScriptBlock& block, bool replay) { setProperties(e, *d, block, replay); });
  engine.registerCommand("lyedit", [d, surfaces](IInterpreter& e, const CScriptBlock& block, bool replay) {
    editLayer(e, *d, *surfaces, block, replay);
  });
  engine.registerCommand("lydrag", [d](IInterpreter& e, const CScriptBlock& block, bool) {
    std::shared_ptr<CLayerSet> layer = d->getRoot().find(block.get("id"));
    if (!layer) e.log(LOG_WARNING, prefix(e, block, "id") + gameText(kLayerNotFoundMessage));
    else layer->beginDrag();
  });
  engine.registerCommand("flip", [d](IInterpreter&, const CScriptBlock&, bool) { d->commitScene(); });
}

// What the animation, tween and transition commands share with these.
std::string layerMessagePrefix(IInterpreter& e, const CScriptBlock& block, const char* key) {
  return prefix(e, block, key);
}
int percentToScale(int percent) { return scaleFromPercent(percent); }
void applyLayerProperties(IDisplayObject& target, const CScriptBlock& block) { applyProperties(target, block); }
void deleteLayersOf(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const CScriptBlock& block,
                    bool replay) {
  deleteLayers(e, display, surfaces, block, replay);
}
void recordLayerProperties(CDisplaySystem& display, const CScriptBlock& block) { recordProperties(display, block); }
