/*
 * Runs the widget commands and decides which widget gets the window messages. dialog and ime put
 * the interpreter into a waiting state, and their completion callbacks write the script variables
 * and resume it; sliders are handed to the display system and do not wait. An ime input that ends
 * is moved to releases_ instead of being destroyed at once, because it is often ended from inside
 * its own callback. Whatever opens or closes an input calls takeKeyboard afterwards.
 */
#include "ui/ui_service.h"

#include <cmath>

#include "display/display_system.h"
#include "input/input.h"
#include "platform/text_input.h"
#include "platform/ui.h"
#include "render/engine_image_loaders.h"
#include "render/graphics_renderer.h"
#include "render/image_loaders.h"
#include "render/surface.h"
#include "script/command_declaration.h"
#include "script/interpreter.h"
#include "script/log_level.h"
#include "script/script_block.h"
#include "script/velmora_variables.h"
#include "storage/game_text.h"
#include "text/message_layers.h"
#include "text/text_layer.h"
#include "text/text_service.h"
#include "ui/dialog.h"
#include "ui/ime.h"
#include "ui/text_field.h"
#include "ui/ui_messages.h"
#include "ui/ui_panel.h"
#include "ui/ui_slider.h"

CUiService::CUiService(IInterpreter& interpreter, CDisplaySystem& display, CTextService* text, CInput& input)
    : interpreter_(interpreter), display_(display), text_(text), input_(input), loaders_(makeEngineImageLoaders()) {
  // The box exists from here on, open or not, so the other methods use dialog_ without a null
  // check.
  dialog_ = std::make_unique<CDialog>(makePanel(), display.getSceneWidth(), display.getSceneHeight());
}

CUiService::~CUiService() = default;

// Gives the panel a text factory only when there are message layers; otherwise the factory stays
// empty, drawsText is false and dialog falls back to the system's message box. The factory keeps a
// plain pointer to the message layers, which must outlive the panel.
std::shared_ptr<CUiPanel> CUiService::makePanel() {
  CUiPanel::TTextLayerFactory texts;
  if (text_ && text_->layers()) {
    CMessageLayers* layers = text_->layers();
    texts = [layers] { return layers->makeLayer(); };
  }
  return std::make_shared<CUiPanel>(display_.getRenderer(), texts);
}

// Works the answer out afresh from all three inputs instead of switching it on and off, so closing
// one cannot give the keys back while another is still open.
void CUiService::takeKeyboard() {
  const bool taken = dialog_->isOpen() || (field_ && !field_->closed()) || (ime_ && !ime_->closed());
  input_.setKeyboardTaken(taken);
}

bool CUiService::dialog(const CArguments& arguments) {
  // Checked before varname_ and textfield_ are written: the open box's completion still reads
  // them, and its answer would land in the wrong variables.
  if (dialog_->isOpen()) {
    interpreter_.log(LOG_ERROR, interpreter_.where(arguments.block()) + "[dialog] " + gameText(kDialogOpenMessage));
    return false;
  }
  varname_ = arguments.text("varname");
  textfield_ = arguments.text("textfield");
  const std::int32_t textfieldsize = arguments.integer("textfieldsize");
  const bool twoButtons = arguments.has("varname"), textInput = arguments.has("textfield");
  // Shared by the drawn box and the system's message box. It reads the variable names from the
  // members, and resumes only an interpreter still waiting for the dialog, so a state set by
  // something else in the meantime is left alone.
  auto complete = [this](int outcome, const std::string& text) {
    display_.removeOverlay(dialog_->panel());
    if (!varname_.empty()) interpreter_.variables().setInt(varname_, outcome);
    // The box's edit already holds no more than textfieldsize bytes.
    if (!textfield_.empty()) interpreter_.variables().setString(textfield_, text);
    takeKeyboard();
    if (interpreter_.state() == IInterpreter::STATE_DIALOG_OPEN) interpreter_.resume();
  };
  if (!dialog_->panel()->drawsText()) {
    // Nothing to draw the box with: the system's message box answers.
    platform::messageBox(arguments.text("message"), arguments.text("title"), platform::MB_OK);
    // The message box offers OK alone, so the outcome is 1 and the text is empty; the script does
    // not wait, as messageBox has already returned.
    complete(1, "");
    return true;
  }
  // A negative size becomes 0 here; cast directly it would turn into a huge limit.
  const std::size_t limit = textfieldsize > 0 ? static_cast<std::size_t>(textfieldsize) : 0;
  // open answers true on failure; the overlay, the interpreter's state and the keyboard are then
  // left as they were.
  if (dialog_->open(arguments.text("message"), arguments.text("title"), twoButtons, textInput, limit,
                    interpreter_.encoding(), complete, interpreter_.frameTime())) {
    return false;
  }
  display_.addOverlay(dialog_->panel());
  if (textInput) {
    // The rectangle is set 10 pixels in from the box's left and top: a box 400 by 200 gives 380 by
    // 140.
    textInputAt(dialog_->left() + 10, dialog_->top() + 10, dialog_->layout().width - 20, dialog_->layout().height - 60);
  }
  interpreter_.setState(IInterpreter::STATE_DIALOG_OPEN);
  takeKeyboard();
  return true;
}

void CUiService::textInputAt(int x, int y, int width, int height) {
  // The scene rectangle in client pixels: scaled, then moved by the bars.
  const CMatrix2D& screen = display_.getFit().screen;
  float left = 0, top = 0;
  screen.transformPoint(static_cast<float>(x), static_cast<float>(y), left, top);
  // The size takes the scale alone, since the bars move a rectangle but do not stretch it. At
  // scale 1.5 with a left bar of 100, x 20 becomes 130 and a width of 200 becomes 300.
  platform::startTextInput(static_cast<int>(std::trunc(left)), static_cast<int>(std::trunc(top)),
                           static_cast<int>(std::trunc(static_cast<float>(width) * screen.getM11())),
                           static_cast<int>(std::trunc(static_cast<float>(height) * screen.getM22())));
}

// The text service gives the current layer as a plain pointer; the search through the entries
// finds the shared pointer to the same layer, which is what CIme is started with. Null when there
// are no layers or none matches.
std::shared_ptr<CTextLayer> CUiService::currentMessageLayer() {
  if (!text_ || !text_->layers()) return nullptr;
  CTextLayer* current = text_->currentLayer();
  for (const auto& [name, entry] : text_->layers()->entries()) {
    if (entry.layer.get() == current) return entry.layer;
  }
  return nullptr;
}

bool CUiService::ime(const CArguments& arguments) {
  const std::string varname = arguments.text("varname");
  IInterpreter* interpreter = &interpreter_;
  // The name is captured by value because the callback runs long after this call's arguments are
  // gone.
  auto change = [interpreter, varname](const std::string& text) {
    if (!varname.empty()) interpreter->variables().setString(varname, text);
  };
  // Runs inside the field's or CIme's own handling of a message. endInput keeps that object alive
  // in releases_, so control can return into it.
  auto enter = [this] {
    endInput();
    if (interpreter_.state() == IInterpreter::STATE_WAIT) interpreter_.resume();
  };
  // A new ime command ends the input before it, even if the new one then fails to start. It has to
  // come before field_ or ime_ is assigned, or the old field's panel would stay among the
  // overlays.
  endInput();
  if (arguments.text("type") == "field") {
    const int left = arguments.integer("left"), top = arguments.integer("top");
    const int width = arguments.integer("width"), height = arguments.integer("height");
    fieldRect_ = CRect(left, top, width, height);
    field_ = std::make_shared<CTextField>(makePanel(), interpreter_.encoding());
    field_->setChangeCallback(change);
    field_->setEnterCallback(enter);
    (void)field_->create(left, top, width, height, arguments.text("default"), interpreter_.frameTime());
    textInputAt(left, top, width, height);
    display_.addOverlay(field_->panel());
  } else {
    ime_ = std::make_shared<CIme>(interpreter_.encoding());
    ime_->setChangeCallback(change);
    ime_->setEnterCallback(enter);
    const std::shared_ptr<CTextLayer> layer = currentMessageLayer();
    // start answers true on failure. The half-made input is dropped so that windowMessage and
    // refresh do not reach it, and the script goes on without waiting.
    if (ime_->start(layer, arguments.text("default"))) {
      interpreter_.log(LOG_ERROR, interpreter_.where(arguments.block()) + "[ime] " + gameText(kNoMessageLayerMessage));
      ime_.reset();
      return false;
    }
    const CTextLayer::CProperty& style = layer->style();
    textInputAt(layer->getX() + style.left, layer->getY() + style.top, style.width, style.height);
  }
  interpreter_.setState(IInterpreter::STATE_WAIT);
  takeKeyboard();
  return true;
}

// Closes both kinds of input and does nothing to one that is not there. Each is put into releases_
// before its member is reset, so the last reference is not lost while its callback may still be
// running.
void CUiService::endInput() {
  if (field_) {
    field_->close();
    releases_.push_back(field_);
    display_.removeOverlay(field_->panel());
    field_.reset();
  }
  if (ime_) {
    ime_->reset();
    releases_.push_back(ime_);
    ime_.reset();
  }
  takeKeyboard();
}

bool CUiService::slider(const CArguments& arguments) {
  const std::shared_ptr<CImageLoaders> loaders = loaders_;
  const std::shared_ptr<IGraphicsRenderer> renderer = display_.getRenderer();
  // The loader holds the image loaders and the renderer by shared pointer, because the slider
  // keeps it. A file that does not load becomes null, which applyProperties reports as a failure.
  auto load = [loaders, renderer](const std::string& file) -> std::shared_ptr<ISurface> {
    std::shared_ptr<ISurface> surface = renderer->createSurface();
    if (loaders->loadFile(surface.get(), file)) return nullptr;
    return surface;
  };
  auto slider = std::make_shared<CUISlider>(renderer, input_, load);
  CUISlider::TProperties properties;
  properties["x"] = arguments.integer("x");
  properties["y"] = arguments.integer("y");
  // Set only when the command gives them, since their presence alone picks the direction; with
  // both, width wins and the slider is horizontal.
  if (arguments.has("width")) properties["width"] = arguments.text("width");
  if (arguments.has("height")) properties["height"] = arguments.text("height");
  properties["background_path"] = arguments.text("background_path");
  properties["controller_path"] = arguments.text("controller_path");
  properties["var_min"] = arguments.integer("var_min");
  properties["var_max"] = arguments.integer("var_max");
  const std::string name = arguments.text("var_name");
  properties["var_now"] = name.empty() ? 0 : interpreter_.variables().getInt(name);
  IInterpreter* interpreter = &interpreter_;
  // Without a variable the slider still moves; it writes nowhere.
  properties["onslide"] = CUISlider::TValueSetter([interpreter, name](std::int32_t value) {
    if (!name.empty()) interpreter->variables().setInt(name, value);
  });
  if (slider->applyProperties(properties)) {
    interpreter_.log(LOG_ERROR,
                     interpreter_.where(arguments.block()) + "[slider] " + gameText(kSliderParameterMessage));
    return false;
  }
  display_.setElement(arguments.text("id"), slider);
  return true;
}

bool CUiService::uidel(const CArguments& arguments) { return display_.removeElement(arguments.text("id")); }

// An open dialog gets every message and its answer is final, so nothing reaches a field or ime
// input behind it. The dialog works in scene pixels, hence the inverse of the fit matrix.
// Otherwise the field is asked first, then the ime input.
bool CUiService::windowMessage(const platform::Message& message) {
  const uint32_t now = interpreter_.frameTime();
  if (dialog_->isOpen()) return dialog_->handle(message, now, CMatrix2D(display_.getFit().screen, true));
  if (field_ && field_->handle(message, now)) return true;
  if (ime_ && ime_->handle(message)) return true;
  return false;
}

void CUiService::releaseFinished() { releases_.clear(); }

void CUiService::refresh() {
  dialog_->refresh();
  if (field_) field_->refresh();
  if (ime_) ime_->refresh();
}

// Inputs are destroyed at once here instead of waiting for the next frame. An open dialog is
// replaced, not completed, so its callback writes no variables into the new game; its panel must
// leave the overlays first, while dialog_ still points to the old box.
void CUiService::reset() {
  endInput();
  releases_.clear();
  if (dialog_->isOpen()) {
    display_.removeOverlay(dialog_->panel());
    dialog_ = std::make_unique<CDialog>(makePanel(), display_.getSceneWidth(), display_.getSceneHeight());
  }
  takeKeyboard();
}
