#pragma once
// CIme: the ime command's message-layer form. The typed text, the input
// method's composition (underlined) and its candidates (the selected one
// in brackets) are printed into the current message layer, page cleared
// each time, with "_" as the cursor while no candidates show. Backspace
// takes the last whole character; Enter ends the input. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "ui/line_edit.h"

class CTextLayer;

class CIme {
 public:
  using TChange = std::function<void(const std::string& text)>;
  using TEnter = std::function<void()>;

  explicit CIme(int encoding) : edit_(encoding, 0) {}

  // Prints into target (held weakly: the input goes quiet when the layer
  // goes); the typed text starts as `text`. True when there is no target.
  [[nodiscard]] bool start(const std::shared_ptr<CTextLayer>& target, const std::string& text);
  void setChangeCallback(TChange change) { change_ = std::move(change); }
  void setEnterCallback(TEnter enter) { enter_ = std::move(enter); }
  // A window message; true when the input took it.
  bool handle(const platform::Message& message);
  // Prints the input again and tells the change callback, when something
  // changed since the last refresh.
  void refresh();
  void reset();
  bool closed() const { return closed_; }
  const std::string& text() const { return edit_.text(); }
  const std::string& composition() const { return composition_; }
  const std::vector<std::string>& candidates() const { return candidates_; }

 private:
  void print();

  std::weak_ptr<CTextLayer> target_;
  // The caret stays at the end: typing appends, Backspace takes the last
  // character.
  CLineEdit edit_;
  std::string composition_;
  std::vector<std::string> candidates_;
  bool closed_ = true;
  bool dirty_ = false;
  TChange change_;
  TEnter enter_;
};
