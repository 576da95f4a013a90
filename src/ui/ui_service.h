#pragma once
// The widgets of a running game: the dialog box, the ime command's edit
// field and message-layer input, and the sliders it puts into the display
// system's element map. It takes the window messages meant for whichever
// of them holds the keyboard, keeps the game's keys from the interpreter
// meanwhile, and releases finished inputs at the start of the next frame.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/rect.h"
#include "platform/messages.h"
#include "script/state_participant.h"

class CArguments;
class CDialog;
class CDisplaySystem;
class CIme;
class CImageLoaders;
class CInput;
class CTextField;
class CTextService;
class CUiPanel;
class IInterpreter;

class CUiService : public IStateParticipant {
 public:
  CUiService(IInterpreter& interpreter, CDisplaySystem& display, CTextService* text, CInput& input);
  ~CUiService() override;

  // The commands; false when the command did nothing.
  bool dialog(const CArguments& arguments);
  bool ime(const CArguments& arguments);
  bool slider(const CArguments& arguments);
  bool uidel(const CArguments& arguments);

  // A window message; true when a widget took it.
  bool windowMessage(const platform::Message& message);
  // Once a frame: finished inputs go, the widgets redraw what changed.
  void releaseFinished();
  void refresh();

  // IStateParticipant: a new game closes every input.
  void reset() override;

  CDialog& dialogBox() { return *dialog_; }
  const std::shared_ptr<CTextField>& textField() const { return field_; }
  const std::shared_ptr<CIme>& imeInput() const { return ime_; }
  const CRect& fieldRect() const { return fieldRect_; }

 private:
  std::shared_ptr<CUiPanel> makePanel();
  // The field and the message-layer input go at the next frame's start.
  void endInput();
  void takeKeyboard();
  // The input method's candidates go under this rectangle of the scene.
  void textInputAt(int x, int y, int width, int height);
  std::shared_ptr<class CTextLayer> currentMessageLayer();

  IInterpreter& interpreter_;
  CDisplaySystem& display_;
  CTextService* text_;
  CInput& input_;
  // What the sliders read their pictures with.
  std::shared_ptr<CImageLoaders> loaders_;
  std::unique_ptr<CDialog> dialog_;
  std::string varname_;
  std::string textfield_;
  std::shared_ptr<CTextField> field_;
  std::shared_ptr<CIme> ime_;
  CRect fieldRect_;
  std::vector<std::shared_ptr<void>> releases_;
};
