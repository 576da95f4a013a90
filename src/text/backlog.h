#pragma once
// CBackLog: the text of past message pages, kept so that the player can
// read them again. A page is never kept as pixels: it is the list of text
// commands that made it plus the styles in force when it began, and it is
// typeset afresh whenever it is shown. Voice commands kept with a page make
// the voiced text a link that plays the voice again. The newest pages are
// kept up to a limit; the oldest goes first. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "script/script_block.h"
#include "storage/serializable.h"
#include "text/text_property.h"

class CLinkableTextLayer;

class CBackLog : public ISerializable {
 public:
  // More pages than this and the oldest is dropped before a new one is
  // kept, so at most one more than this are kept.
  static constexpr int kMostPages = 100;

  // The box of a page's text, starting at 0,0 (inclusive edges), and the
  // words the game noted with it.
  struct CPage : public ISerializable {
    std::int32_t left = 0, top = 0, right = -1, bottom = -1;
    std::string annotation;

    // Tags 0 to 3 the box (left, top, right, bottom), 4 the annotation.
    void serialize(CTaggedArchive& archive) const override;
    void deserialize(CTaggedArchive& archive) override;
  };

  // Plays a voice command of a page again (clicked in a shown page).
  using TVoice = std::function<void(const CScriptBlock& voice)>;

  // limit: the pages kept before the oldest is dropped (0 or less keeps
  // only the newest).
  explicit CBackLog(int limit = kMostPages) : limit_(limit) {}

  // Keeps a finished page: the commands recorded on it, the styles the page
  // began with (bottom first, as the font stack holds them) and the size
  // of its text. Nothing is kept for a page without a print.
  void store(const std::vector<CScriptBlock>& commands, const std::deque<CFontProperty>& pageStart, bool includeFonts,
             const std::string& annotation, std::int32_t width, std::int32_t height);
  std::size_t size() const { return pages_.size(); }
  bool empty() const { return pages_.empty(); }
  void clear();
  // Pages dropped for the limit since the backlog was made.
  std::uint64_t dropped() const { return dropped_; }
  const CPage& page(std::size_t index) const { return pages_[index]; }
  const std::deque<CFontProperty>& fonts(std::size_t index) const { return fonts_[index]; }
  const std::vector<CScriptBlock>& commands(std::size_t index) const { return commands_[index]; }

  // Typesets the page into a cleared layer: the page's first style, then
  // its commands in order; voiced text becomes a link that calls voice.
  void render(std::size_t index, CLinkableTextLayer& layer, const TVoice& voice) const;

  // Tags 7 the pages, 1 their styles, 2 their commands.
  void serialize(CTaggedArchive& archive) const override;
  void deserialize(CTaggedArchive& archive) override;

 private:
  void dropOldest();

  int limit_;
  std::uint64_t dropped_ = 0;
  std::deque<CPage> pages_;
  std::deque<std::deque<CFontProperty>> fonts_;
  std::deque<std::vector<CScriptBlock>> commands_;
};
