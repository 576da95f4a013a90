#pragma once
// What the text benchmarks share: a Japanese sentence with punctuation and
// brackets, and one 1920x1080 display system on a window that is only a
// size, made on first use.

#include "display/display_system.h"
#include "size_only_window.h"

inline constexpr const char* kBenchSentence =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。「何でも薄暗い所で泣いていた」";

struct CBenchDisplay {
  CSizeOnlyWindow window{1920, 1080};
  CDisplaySystem system{window, nullptr};
  bool failed = system.create(CDisplaySystem::CSettings{}, {});
};

inline CBenchDisplay& benchDisplay() {
  static CBenchDisplay d;
  return d;
}
