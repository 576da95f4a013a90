#pragma once
// The engine's display: it owns the renderer and the root of the layer
// tree, fits the scene into the window (with bars or cropped), and runs the
// per-frame update and the drawing of a frame in their fixed order. Main
// thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry/matrix_2d.h"
#include "display/layer_replay.h"
#include "display/screen_fit.h"
#include "display/transition.h"

namespace platform {
class CPlatformWindow;
}

class CInput;
class CVelmoraLayer;
class IGraphicsRenderer;
class IDisplayObject;
class ILayer;
class ISurface;

class CDisplaySystem {
 public:
  struct CSettings {
    int sceneWidth = 0;   // 0: the window's client width
    int sceneHeight = 0;  // 0: the window's client height
    bool crop = false;    // fill the window, cutting the overflow, instead of bars
    std::string sidePicture;  // tiled over the bars; empty: plain black bars
    bool forceSoftware = false;  // FORCE_SOFTWARE_RENDER or -fsr
    // The renderer the command line asks for: "gl", "software" or empty
    // (the GL renderer where GL runs on a GPU and the window is shown,
    // else the software one).
    std::string renderer;
  };
  // Reads a picture file into a surface; null when it cannot.
  using TImageLoader = std::function<std::shared_ptr<ISurface>(const std::string& file)>;

  // From ini.Width, ini.Height, ini.SideCut, ini.SidePicture,
  // ini.ForceSoftwareRender, the "fsr" argument and RendererRequest.
  static CSettings settingsFromConfiguration();

  // input: handed to the image layers (may be null); the fit's pointer
  // scale and bar offsets go to CInput::instance().
  CDisplaySystem(platform::CPlatformWindow& window, CInput* input);
  ~CDisplaySystem();
  CDisplaySystem(const CDisplaySystem&) = delete;
  CDisplaySystem& operator=(const CDisplaySystem&) = delete;

  // Makes the renderer for the window, the root layer and the bars, reads
  // the side picture through loader (an empty loader or a failed read: no
  // side picture) and fits the scene. True when the renderer cannot be
  // made. Call once.
  [[nodiscard]] bool create(const CSettings& settings, const TImageLoader& loader);

  // The update pass of the tree under the screen matrix (the layer
  // events); nothing while a transition runs or a cover is set.
  void update();
  // Draws and presents a frame unless nothing changed since a frame that
  // equalled its predecessor: from black, the tree under the screen matrix
  // and the bars in window pixels. A frame that runs out of memory on the
  // way is not shown: the problem log hears of it once (until a frame is
  // shown again) and the next frame tries afresh.
  void render();
  using TProblemLog = std::function<void(const std::string& text)>;
  // A problem met while the display was made (GL that could not start) is
  // said to it at the first frame.
  void setProblemLog(TProblemLog log) { problemLog_ = std::move(log); }
  // The window's client size changed: the frame is rebuilt at the new size
  // and the scene fitted again.
  void resize();
  // A new empty root layer in place of the old tree.
  void resetScene();
  // flip: the back page becomes the front page now.
  void commitScene() { transition_.commit(); }
  CTransition& transition() { return transition_; }
  // The commands that built each layer, which the layer commands keep.
  CLayerReplay& layerReplay() { return layerReplay_; }
  const std::shared_ptr<CVelmoraLayer>& getRootPointer() const { return root_; }
  // Objects drawn over the tree (message layers that are not part of it),
  // in the order added; adding one that is there already does nothing.
  void addOverlay(const std::shared_ptr<IDisplayObject>& object);
  void removeOverlay(const std::shared_ptr<IDisplayObject>& object);
  const std::vector<std::shared_ptr<IDisplayObject>>& overlays() const { return overlays_; }
  // Elements outside the tree (sliders) by id: updated after the tree and
  // drawn after it, in id order, under the overlays. An element set under
  // an id that is taken replaces the one there; the reset of the scene
  // forgets them all.
  void setElement(const std::string& id, std::shared_ptr<IDisplayObject> element);
  // False when there was no element of that id.
  bool removeElement(const std::string& id);
  const std::map<std::string, std::shared_ptr<IDisplayObject>>& elements() const { return elements_; }
  // The text layer of a message layer by name (the layer commands' ~name);
  // null when there is none. The text subsystem sets the finder.
  using TMessageLayerFinder = std::function<std::shared_ptr<IDisplayObject>(const std::string& name)>;
  void setMessageLayerFinder(TMessageLayerFinder finder) { messageLayerFinder_ = std::move(finder); }
  std::shared_ptr<IDisplayObject> findMessageLayer(const std::string& name) const {
    return messageLayerFinder_ ? messageLayerFinder_(name) : nullptr;
  }

  // While set, frames show what it draws in place of the scene (a movie
  // playing): the frame is cleared to black and handed to it, and nothing
  // else is drawn. Empty: the scene again.
  using TCover = std::function<void(IGraphicsRenderer& renderer)>;
  void setCover(TCover cover);
  bool hasCover() const { return bool(cover_); }

  bool usesSoftwareRenderer() const { return softwareRenderer_; }
  // Which renderer draws and why ("gl on llvmpipe ...: asked for with
  // --renderer gl").
  const std::string& rendererChoice() const { return rendererChoice_; }
  const std::shared_ptr<IGraphicsRenderer>& getRenderer() const { return renderer_; }
  CVelmoraLayer& getRoot() const { return *root_; }
  int getSceneWidth() const { return sceneWidth_; }
  int getSceneHeight() const { return sceneHeight_; }
  const CScreenFit& getFit() const { return fit_; }
  ILayer& getBar(int index) const { return *bars_[index]; }
  const std::shared_ptr<ISurface>& getSidePicture() const { return sidePicture_; }

  // Keeps the whole frame as the renderer shows it (bars included, format
  // 1, the window's client size) until the next call: what a save screen
  // shows later.
  void takeScreenshot();
  // The capture kept; 0 x 0 before the first takeScreenshot.
  const ISurface& getScreenCapture() const;
  // A width x height picture (format 1) of the captured scene, the bars cut
  // off, scaled by the stretch copy; null before any capture, and when no
  // picture of that size can be made (the reason in *problem when given).
  std::shared_ptr<ISurface> makeThumbnail(int width, int height, std::string* problem = nullptr) const;
  // The frame as the renderer shows it now, packed (pitch = width * 4):
  // what a snapshot of a frame saves. True when there is none.
  [[nodiscard]] bool captureFrame(std::vector<uint32_t>& pixels, int& width, int& height) const;

 private:
  // The one place that chooses the renderer; true when none can be made.
  bool chooseRenderer(const CSettings& settings);
  void fitToWindow();
  void tileSidePicture();
  // Composes and presents; the rest of render().
  void compose(bool drawnAsNext);

  platform::CPlatformWindow& window_;
  CInput* input_;
  std::shared_ptr<IGraphicsRenderer> renderer_;
  bool softwareRenderer_ = false;
  std::string rendererChoice_;
  std::string startProblem_;
  std::shared_ptr<CVelmoraLayer> root_;
  // Scene to window (M1); the bars are drawn under the identity (M0).
  CScreenFit fit_;
  CMatrix2D identity_;
  std::shared_ptr<ILayer> bars_[2];
  std::shared_ptr<ISurface> barSurface_;
  std::shared_ptr<ISurface> sidePicture_;
  std::shared_ptr<ISurface> screenCapture_;
  int sceneWidth_ = 0;
  int sceneHeight_ = 0;
  bool crop_ = false;
  // The change count when the last frame was composed, and whether that
  // frame equalled the one before it.
  uint64_t drawnChanges_ = 0;
  bool settled_ = false;
  // The last frame ran out of memory (and was said to).
  bool frameFailed_ = false;
  TProblemLog problemLog_;
  CTransition transition_;
  std::vector<std::shared_ptr<IDisplayObject>> overlays_;
  std::map<std::string, std::shared_ptr<IDisplayObject>> elements_;
  TMessageLayerFinder messageLayerFinder_;
  CLayerReplay layerReplay_;
  TCover cover_;
};
