#pragma once
// A 320 x 240 game of one script played headless on the fixed-step clock
// through the real executable, with an input timeline and snapshots: the
// script starts over a dark scene with the message layer m (16-pixel white
// text) and the Lua functions show (logs "NAME=value") and hex (logs
// "NAME=" and the value's bytes in hexadecimal), and may use the settings
// fixture's track and knob images.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_decode.h"
#include "support/run_velmora.h"

struct WidgetPlay {
  // A snapshot that was not taken, or is smaller than the rectangle asked
  // about, fails the test.
  static bool covers(const DecodedPng& shot, int x1, int y1) {
    const bool ok = !shot.failed && x1 <= shot.width && y1 <= shot.height;
    if (!ok) ADD_FAILURE() << "no snapshot of " << x1 << " x " << y1 << " pixels";
    return ok;
  }

  VelmoraRun run;
  std::map<int, DecodedPng> shots;

  // What the game's show and hex calls logged, in order.
  std::vector<std::string> shown() const {
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
      if (line.rfind("Lua: ", 0) == 0) lines.push_back(line.substr(5));
    }
    return lines;
  }
  // Pixels of the rectangle [x0, x1) x [y0, y1) much brighter than the
  // scene: text, thin or smoothed parts of it included.
  int lit(int frame, int x0, int y0, int x1, int y1) const {
    const DecodedPng& shot = shots.at(frame);
    if (!covers(shot, x1, y1)) return -1;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += shot.pixel(x, y)[0] > 96 ? 1 : 0;
    }
    return n;
  }
  // The longest row of pixels much brighter than the scene (bright) or
  // dark on a white field (not bright) inside the rectangle: an underline
  // is longer than any stroke of a character.
  int longestRun(int frame, int x0, int y0, int x1, int y1, bool bright) const {
    const DecodedPng& shot = shots.at(frame);
    if (!covers(shot, x1, y1)) return -1;
    int longest = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0, run = 0; x < x1; ++x) {
        const uint8_t red = shot.pixel(x, y)[0];
        run = (bright ? red > 96 : red < 160) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return longest;
  }
  // Pixels of the rectangle [x0, x1) x [y0, y1) near the colour rgb.
  int count(int frame, int x0, int y0, int x1, int y1, uint32_t rgb) const {
    const DecodedPng& shot = shots.at(frame);
    return covers(shot, x1, y1) ? pixelsNear(shot, x0, y0, x1, y1, rgb) : -1;
  }
};

// The scene's colour, the dialog's face and the settings fixture's knob.
constexpr uint32_t kSceneColour = 0x203040;
constexpr uint32_t kBoxFace = 0xF0F0F0;
constexpr uint32_t kKnobColour = 0xF0C83C;

inline WidgetPlay playWidgets(bool utf8, const std::string& body, const std::string& timeline, int frames,
                              const std::vector<int>& snapshots) {
  TempFolder game;
  game.write("system.ini", std::string("[WINDOWS]\nWIDTH=320\nHEIGHT=240\n") + (utf8 ? "CHARSET=utf-8\n" : "") +
                               "DEBUG_MODE=1\nDEBUG_LEVEL=1\n");
  const std::filesystem::path images = std::filesystem::path(VELMORA_SOURCE_DIR) / "games/fixtures/settings/images";
  for (const char* file : {"track.png", "vtrack.png", "knob.png"}) {
    std::filesystem::create_directories(game.path() / "images");
    std::filesystem::copy_file(images / file, game.path() / "images" / file);
  }
  game.write("main.iet",
             "[&linetag allow=0]\n[lua]\n"
             "function show(lua, p) lua:debug(p.what .. \"=\" .. lua:var(p.what)) end\n"
             "function hex(lua, p)\n  local s, t = lua:var(p.what), {}\n"
             "  for i = 1, #s do t[#t + 1] = string.format(\"%02X\", s:byte(i)) end\n"
             "  lua:debug(p.what .. \"=\" .. table.concat(t, \" \"))\nend\n[/lua]\n"
             "[lyc id=0 color=203040 width=320 height=240]\n[chgmsg id=m layered=1]\n[font size=16 color=FFFFFF]\n"
             "[flip]\n" +
                 body);
  std::string arguments = "--headless --fixed-step --frames " + std::to_string(frames) + " --input " +
                          game.write("input.txt", timeline).string() + " ";
  for (int frame : snapshots) {
    arguments += "--snapshot " + std::to_string(frame) + ":" + game.str() + "/" + std::to_string(frame) + ".png ";
  }
  WidgetPlay play;
  play.run = runVelmora(arguments + game.str());
  for (int frame : snapshots) play.shots[frame] = decodePng(game.path() / (std::to_string(frame) + ".png"));
  return play;
}
