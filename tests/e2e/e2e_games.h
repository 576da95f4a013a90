#pragma once
// The games the end-to-end runs play, each from start to end on the
// fixed-step clock with its input timeline, and the frames whose pictures
// must equal the golden images in tests/e2e/golden/NAME/frame-N.png.
// Changing a game or the engine's drawing on purpose: run
// scripts/refresh-goldens.sh and commit the new pictures.

#include <ostream>
#include <string>
#include <vector>


struct E2eGame {
  std::string name;      // also the folder of its golden images
  std::string folder;    // the game, relative to the source tree
  std::string timeline;  // input timeline relative to the source tree; empty: none
  int frames;            // the --frames limit
  std::vector<int> snapshots;
  // The game quits by itself (through its own exit) before the limit; the
  // others run until the limit closes them as the close box does.
  bool endsItself;
};

// Test names and messages show a game by its name.
inline void PrintTo(const E2eGame& game, std::ostream* out) { *out << game.name; }

inline const std::vector<E2eGame>& e2eGames() {
  static const std::vector<E2eGame> games = {
      // The title with SETTINGS lit; the settings with the music knob
      // dragged and the name typed, then the box; pages of the story, the
      // text window hidden; the link lit under the pointer; the backlog
      // paged back; a movie frame; night after the rule wipe; the save
      // menu without a slot, then with the slot's picture; the page the
      // load went back to; automatic mode; QUIT lit.
      {"demo", "games/demo", "tests/e2e/timelines/demo.txt", 6800,
       {60, 185, 230, 660, 1380, 1500, 2430, 2840, 3340, 3700, 4000, 4860, 4920, 5400, 6580}, true},
      // As scripts/play.sh shows it without a display: AUTO pressed, then
      // automatic mode turns every page (the link choice clicked and A
      // pressed again), back to the title.
      {"demo_auto", "games/demo", "games/demo/autoplay.txt", 4200, {300, 900, 1520, 2000, 2400, 3200}, false},
      {"event_menu", "games/fixtures/event_menu", "games/fixtures/event_menu/walk.txt", 100,
       {15, 35, 65, 85, 95}, false},
      {"layer_scene", "games/fixtures/layer_scene", "", 3, {2}, false},
      {"animation", "games/fixtures/animation", "tests/e2e/timelines/animation.txt", 150,
       {16, 47, 60, 103, 125, 140}, false},
      {"text_en", "games/fixtures/text_en", "tests/e2e/timelines/text_en.txt", 660, {20, 60, 240, 390, 650}, false},
      {"text_ja", "games/fixtures/text_ja", "tests/e2e/timelines/text_ja.txt", 900, {55, 190, 900}, false},
      {"sound", "games/fixtures/sound", "", 300, {100}, true},
      {"lua_logic", "games/fixtures/lua_logic", "", 60, {2, 20, 50}, false},
      // Pointing at each link, the town chosen; the backlog opened by the
      // wheel on the newest page, paged back to the voiced line and on
      // past the newest page.
      {"backlog", "games/fixtures/backlog", "games/fixtures/backlog/walk.txt", 400,
       {100, 130, 160, 180, 200, 250, 320}, true},
      {"settings", "games/fixtures/settings", "games/fixtures/settings/walk.txt", 400, {16, 36, 120, 177, 245, 295},
       true},
      // The numbered movie, the tall one, the animation layer, the scene after.
      {"movie", "games/fixtures/movie", "", 250, {60, 140, 200, 240}, false},
  };
  return games;
}
