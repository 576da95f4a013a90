#pragma once
// CPsdLoader: Photoshop documents (RGB, 8 bits per channel), read by the
// engine's own parser either as the merged image or as one image layer per
// layer record.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/image_loader.h"

class IGraphicsRenderer;
class ILayer;

class CPsdLoader : public IImageLoader {
 public:
  // (layer name as stored, in the document's encoding; layer), bottom to top.
  using TLayerList = std::vector<std::pair<std::string, std::shared_ptr<ILayer>>>;

  // "psd", "PSD".
  void getExtensions(std::vector<std::string>& extensions) const override;
  // The merged image: format 1 for 3 channels, 2 for 4 (alpha as stored).
  // Fails for another channel count, depth, colour mode or compression, and
  // without a surface. Damaged image data (runs past a row, data ending
  // early) leaves the rest of the image black and opaque.
  bool load(ISurface* surface, CFile& stream) override;
  // One image layer per layer record, made by the renderer, placed at the
  // record's left and top, with its opacity as alpha and the blend keys
  // "mul " and "scrn" as multiply and screen. A layer without any
  // non-zero alpha (or without an alpha channel) is made fully opaque.
  // Group markers come out as layers without pixels. True (and an empty
  // list) for a document it cannot read, a user mask channel, or image
  // data that ends early.
  [[nodiscard]] bool loadLayers(TLayerList& layers, int& width, int& height, CFile& stream, IGraphicsRenderer& renderer);

  // Removes white matting from partly transparent pixels of 4-channel
  // layers: colour C at alpha A becomes ((C - 255) * 256) / A + 255.
  void setUnmatte(bool on) { unmatte_ = on; }
  bool getUnmatte() const { return unmatte_; }

 private:
  bool unmatte_ = false;
};
