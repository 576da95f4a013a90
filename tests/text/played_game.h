#pragma once
// A one-script UTF-8 game played headless on the fixed-step clock through
// the real executable, with an input timeline, snapshots read back by
// frame number and, when asked, the captured sound mix.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

struct PlayedGame {
  VelmoraRun run;
  std::map<int, DecodedPng> shots;
  std::vector<std::int16_t> mix;  // stereo samples, 44100 Hz

  // Pixels of the rectangle [x0, x1) x [y0, y1) whose red lies in [low, high].
  int count(int frame, int x0, int y0, int x1, int y1, int low, int high) const {
    const DecodedPng& shot = shots.at(frame);
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += shot.pixel(x, y)[0] >= low && shot.pixel(x, y)[0] <= high ? 1 : 0;
    }
    return n;
  }
  // The loudest sample of the mix over the frames [from, to).
  int loudest(int from, int to) const {
    constexpr std::size_t kPerFrame = 2 * 44100 / 60;
    int most = 0;
    for (std::size_t at = from * kPerFrame; at < to * kPerFrame && at < mix.size(); ++at) {
      most = std::max(most, std::abs(int{mix[at]}));
    }
    return most;
  }
};

// files: extra files of the game folder (name to bytes). With `capture`
// the mix is written and read back.
inline PlayedGame playScript(const std::string& script, int frames, const std::string& input,
                             std::initializer_list<int> snapshots, const std::map<std::string, std::string>& files = {},
                             bool capture = false, const std::string& debugLevel = "2", TempFolder* keep = nullptr) {
  TempFolder own;
  TempFolder& game = keep ? *keep : own;
  game.write("system.ini",
             "[WINDOWS]\nWIDTH=320\nHEIGHT=120\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=" + debugLevel + "\n");
  game.write("main.iet", script);
  for (const auto& [name, bytes] : files) game.write(name, bytes);
  std::string arguments = "--headless --fixed-step --frames " + std::to_string(frames) + " --input " +
                          game.write("in.txt", input).string() + " ";
  for (int frame : snapshots) {
    arguments += "--snapshot " + std::to_string(frame) + ":" + game.str() + "/" + std::to_string(frame) + ".png ";
  }
  const std::string environment = capture ? "VELMORA_SOUND_CAPTURE=" + game.str() + "/mix.raw " : "";
  PlayedGame played;
  played.run = runProgram(environment + "VELMORA_SAVE_FOLDER=" + game.str() + " " + VELMORA_BINARY_DIR + "/bin/velmora",
                          arguments + game.str());
  for (int frame : snapshots) played.shots[frame] = decodePng(game.str() + "/" + std::to_string(frame) + ".png");
  if (capture) {
    const std::string raw = slurpFile(game.str() + "/mix.raw");
    played.mix.resize(raw.size() / 2);
    for (std::size_t i = 0; i < played.mix.size(); ++i) {
      played.mix[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[2 * i]) |
                                                static_cast<std::uint8_t>(raw[2 * i + 1]) << 8);
    }
  }
  return played;
}
