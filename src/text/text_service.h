#pragma once
// The text subsystem's answers to the interpreter: the state of styles and
// font stacks starts anew with each initialisation, and the var command's
// font list comes from the installed Japanese faces.

#include <memory>

#include "script/engine_services.h"

class CFontState;

class CTextService : public ITextService {
 public:
  explicit CTextService(std::shared_ptr<CFontState> fonts);

  void resetState(int encoding) override;
  std::optional<std::vector<CVarFontFace>> fontFaces() override;

  CFontState& fonts() { return *fonts_; }

 private:
  std::shared_ptr<CFontState> fonts_;
  int encoding_ = 0;
};

// The installed faces that cover Japanese, as get_font lists them: names
// in the game's encoding, by name, each once; dual-width and fixed faces
// are fixed pitch.
std::vector<CVarFontFace> japaneseFontFaces(int encoding);
