/*
 * Keeps finished message pages as commands and replays them into a layer. Three parallel deques
 * hold a page's box, its starting styles and its commands under one index, so changes touch all
 * three together. Storing filters the commands and saves just enough of the font stack; rendering
 * walks them with a local stack and leaves the backlog unchanged. Loading trims the three lists to
 * one length.
 */
#include "text/backlog.h"

#include <algorithm>

#include "storage/tagged_archive.h"
#include "text/linkable_text_layer.h"

namespace {

bool isFontCommand(const std::string& name) { return name == "fontinit" || name == "font" || name == "/font"; }

// The /font commands that close styles opened before the page began.
std::size_t unmatchedCloses(const std::vector<CScriptBlock>& commands) {
  // "/font", "font", "/font", "/font" gives 2: the second close matches the "font", the others
  // find depth 0.
  std::size_t depth = 0, unmatched = 0;
  for (const CScriptBlock& command : commands) {
    if (command.name() == "font") {
      ++depth;
    } else if (command.name() == "/font") {
      if (depth > 0)
        --depth;
      else
        ++unmatched;
    }
  }
  return unmatched;
}

}  // namespace

void CBackLog::CPage::serialize(CTaggedArchive& archive) const {
  // Tag 0 records no position, so left must be the first field both written and read.
  archive.write(0, left);
  archive.write(1, top);
  archive.write(2, right);
  archive.write(3, bottom);
  archive.write(4, annotation);
}

void CBackLog::CPage::deserialize(CTaggedArchive& archive) {
  archive.read(0, left);
  archive.read(1, top);
  archive.read(2, right);
  archive.read(3, bottom);
  archive.read(4, annotation);
}

void CBackLog::dropOldest() {
  // Callers make sure a page exists, since pop_front on an empty deque is undefined.
  ++dropped_;
  pages_.pop_front();
  fonts_.pop_front();
  commands_.pop_front();
}

void CBackLog::store(const std::vector<CScriptBlock>& commands, const std::deque<CFontProperty>& pageStart,
                     bool includeFonts, const std::string& annotation, std::int32_t width, std::int32_t height) {
  // Tested before anything is dropped, so a page without text costs no older page.
  if (std::none_of(commands.begin(), commands.end(), [](const CScriptBlock& c) { return c.name() == "print"; })) return;
  while (!pages_.empty() && std::ssize(pages_) > std::max(limit_, 0)) dropOldest();
  CPage page;
  // Edges are inclusive: width 640 gives right 639, and width 0 gives -1, an empty box.
  page.right = std::max(width, 0) - 1;
  page.bottom = std::max(height, 0) - 1;
  page.annotation = annotation;
  std::vector<CScriptBlock> kept;
  std::deque<CFontProperty> styles;
  if (includeFonts) {
    kept = commands;
    // Enough styles from the top of the stack the page began with to undo
    // every /font of the page.
    const std::size_t wanted = std::min(unmatchedCloses(commands) + 1, pageStart.size());
    // With two unmatched closes and five styles, the top three are kept, so one remains after both
    // closes.
    styles.assign(pageStart.end() - static_cast<std::ptrdiff_t>(wanted), pageStart.end());
  } else {
    for (const CScriptBlock& command : commands) {
      if (!isFontCommand(command.name())) kept.push_back(command);
    }
  }
  if (!annotation.empty()) {
    for (CScriptBlock& command : kept) {
      if (command.name() == "print") command.set("annotation", annotation);
    }
  }
  pages_.push_back(std::move(page));
  fonts_.push_back(std::move(styles));
  commands_.push_back(std::move(kept));
}

void CBackLog::clear() {
  pages_.clear();
  fonts_.clear();
  commands_.clear();
}

void CBackLog::render(std::size_t index, CLinkableTextLayer& layer, const TVoice& voice) const {
  if (index >= pages_.size()) return;
  std::deque<CFontProperty> stack = fonts_[index];
  // A page stored without fonts has no styles and takes the layer's own.
  CTextLayerProperty style = stack.empty() ? layer.style() : stack.back();
  layer.setStyle(style);
  bool rubyOpen = false;
  std::string base, ruby;
  for (const CScriptBlock& command : commands_[index]) {
    const std::string& name = command.name();
    if (name == "print") {
      // Text inside a ruby is collected and laid out with its reading at "/ruby".
      if (rubyOpen)
        base += command.get("data");
      else
        (void)layer.print(command.get("data"));
    } else if (name == "rt") {
      layer.newLine();
    } else if (name == "font") {
      if (command.has("exclude_backlog") && command.get("exclude_backlog") != "0") continue;
      style.parse(command.parameters());
      // An empty stack has no back to replace, so the style is pushed even when "stack" is "0".
      if (stack.empty() || command.get("stack") != "0")
        stack.push_back(style);
      else
        stack.back() = style;
      layer.setStyle(style);
    } else if (name == "/font") {
      // The last style stays as the base for the text that follows.
      if (stack.size() > 1) stack.pop_back();
      if (!stack.empty()) style = stack.back();
      layer.setStyle(style);
    } else if (name == "ruby") {
      if (rubyOpen) continue;
      rubyOpen = true;
      base.clear();
      ruby = command.get("text");
    } else if (name == "/ruby") {
      if (!rubyOpen) continue;
      rubyOpen = false;
      (void)layer.addUnit(base, ruby);
    } else if (name == "voice") {
      // The link holds copies of the callback and command, so a click still works after the page
      // was dropped.
      layer.beginLink([voice, command] {
        if (voice) voice(command);
      });
    } else if (name == "/voice") {
      layer.endLink();
    }
  }
  // Ends a link whose "/voice" never came.
  layer.endLink();
}

void CBackLog::serialize(CTaggedArchive& archive) const {
  archive.write(7, pages_);
  archive.write(1, fonts_);
  archive.write(2, commands_);
}

void CBackLog::deserialize(CTaggedArchive& archive) {
  // An absent tag leaves its list untouched, so old pages would otherwise survive the load.
  clear();
  archive.read(7, pages_);
  archive.read(1, fonts_);
  archive.read(2, commands_);
  // The three go together: a damaged slot whose lists differ in length
  // keeps the pages all three describe, and no more than the limit allows.
  const std::size_t whole = std::min({pages_.size(), fonts_.size(), commands_.size()});
  // Lengths 5, 4 and 5 leave the first four pages; with limit 100, at most 101 then stay, as in
  // store.
  pages_.resize(whole);
  fonts_.resize(whole);
  commands_.resize(whole);
  while (std::ssize(pages_) > std::max(limit_, 0) + 1) dropOldest();
}
