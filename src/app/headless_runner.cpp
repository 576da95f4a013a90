/*
 * Steers a run from outside the frame loop: it injects scripted input before a frame, advances the
 * virtual clock, saves requested pictures after the frame, and asks for the end at the frame
 * limit. The loop calls frameComing, frameStarting and frameDone in turn, and frameRunsLong may
 * come from inside a frame that does not end. Both ways of stopping go through quit. Snapshot
 * failures add up until the entry reads them after finish.
 */
#include "app/headless_runner.h"

#include <algorithm>

#include "script/engine_host.h"
#include "app/main_window.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/process_age.h"
#include "platform/text_input.h"

namespace {
// The least real time a fixed-step run with a frame limit is given before
// a frame still running ends it.
constexpr std::chrono::milliseconds kFixedStepWallClockFloor{60000};
}  // namespace

// Multiplies before dividing so that rounding does not build up: frames 1, 2 and 3 are at 16, 33
// and 50 ms, and frame 60 is at exactly 1000.
uint32_t fixedStepMilliseconds(uint64_t frame) { return static_cast<uint32_t>(frame * 1000 / 60); }

CHeadlessRunner::CHeadlessRunner(const LaunchOptions& options, std::vector<TimelineEvent> timeline,
                                 CMainWindow& window, platform::CVirtualClock* clock, TSnapshotWriter writer)
    : options_(options), timeline_(std::move(timeline)), window_(window), clock_(clock), writer_(std::move(writer)) {}

void CHeadlessRunner::deliver(const TimelineEvent& event) {
  switch (event.kind) {
    case TimelineEvent::Kind::Key: platform::injectKey(event.code, event.down); break;
    case TimelineEvent::Kind::Button: platform::injectButton(event.code, event.down); break;
    case TimelineEvent::Kind::Mouse: platform::injectMouseMove(event.x, event.y); break;
    // For the wheel, down holds true for a notch up, as the parser stores it.
    case TimelineEvent::Kind::Wheel: platform::injectWheel(event.down); break;
    // front() relies on the parser, which accepts a text event only with exactly one word. A
    // compose event may have none, so that case is checked.
    case TimelineEvent::Kind::Text: platform::injectTextUtf8(event.texts.front()); break;
    case TimelineEvent::Kind::Compose:
      platform::injectCompositionUtf8(event.texts.empty() ? std::string() : event.texts.front());
      break;
    case TimelineEvent::Kind::Candidates: platform::injectCandidates(event.texts, event.code); break;
  }
}

// nextEvent_ only moves forward, so repeated calls for the same frame deliver nothing twice. The
// loop stops at the first later event and therefore needs the timeline sorted by frame.
void CHeadlessRunner::frameComing(uint64_t number) {
  while (nextEvent_ < timeline_.size() && timeline_[nextEvent_].frame <= number) deliver(timeline_[nextEvent_++]);
}

void CHeadlessRunner::frameStarting(uint64_t number) {
  // Advances by the difference of two rounded times, not by a constant: the first three steps are
  // 16, 17 and 17 ms.
  if (clock_) clock_->advance(fixedStepMilliseconds(number) - fixedStepMilliseconds(number - 1));
}

void CHeadlessRunner::frameDone(uint64_t number, bool rendered) {
  if (options_.verbose && !presentPathShown_) {
    const platform::CPlatformWindow* window = window_.getHandle();
    const std::string path = window ? window->presentPath() : std::string();
    // The path stays empty until something has been presented, so this is tried again after each
    // frame until it is known.
    presentPathShown_ = !path.empty();
    if (presentPathShown_) {
      const int64_t age = platform::processAgeMilliseconds();
      platform::consoleWrite("velmora: first frame shown " + (age < 0 ? std::string() : "about " + std::to_string(age) + " ms after start ") +
                             "through " + path + "\n");
    }
  }
  for (const SnapshotRequest& snapshot : options_.snapshots) {
    if (snapshot.frame != number) continue;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // Taken from the renderer, as the game's own screenshots are.
    const IEngineCore* engine = window_.engine();
    // captureFrame returns true when it has no picture, and the writer below returns true when it
    // fails; either counts as a failure without ending the run.
    if (!engine || engine->captureFrame(pixels, width, height)) {
      platform::consoleWrite("velmora: --snapshot " + std::to_string(number) + ": no picture has been shown yet\n");
      ++failures_;
    } else if (writer_(CCodePage::fromUtf8(snapshot.path, platform::textEncoding()), pixels.data(), width, height, width * 4)) {
      platform::consoleWrite("velmora: --snapshot " + std::to_string(number) + ": cannot write " + snapshot.path + "\n");
      ++failures_;
    } else if (options_.verbose) {
      platform::consoleWrite("velmora: frame " + std::to_string(number) + (rendered ? "" : " (late)") +
                             " saved as " + snapshot.path + "\n");
    }
  }
  // Comes after the snapshots so that the last frame can still be saved. A limit of 0 means the
  // run has no end of its own.
  if (options_.frames && number >= options_.frames) quit(std::to_string(number) + " frames run");
}

void CHeadlessRunner::frameRunsLong(uint64_t number, uint64_t commands) {
  if (!options_.frames) return;
  // For 600 frames this is 10000 ms on the real clock; with the fixed step it is raised to 60000,
  // while 7200 frames keep their 120000.
  auto limit = std::chrono::milliseconds(fixedStepMilliseconds(options_.frames));
  if (clock_) {
    if (commands >= kEndlessFrameCommands) {
      quit("frame " + std::to_string(number) + " ran " + std::to_string(commands) + " commands without a wait");
      return;
    }
    limit = std::max(limit, kFixedStepWallClockFloor);
  }
  // start_ is set when the runner is constructed, so this measures the whole run and not the
  // current frame alone.
  if (std::chrono::steady_clock::now() - start_ < limit) return;
  quit("frame " + std::to_string(number) + " still running at the time of " + std::to_string(options_.frames) +
       " frames");
}

void CHeadlessRunner::quit(const std::string& why) {
  // The limit can be noticed again before the loop handles the close message; only the first
  // request posts one.
  if (quitting_) return;
  quitting_ = true;
  if (options_.verbose) platform::consoleWrite("velmora: " + why + ", quitting\n");
  platform::postMessage({platform::WM_CLOSE, 0, 0});
}

void CHeadlessRunner::finish(uint64_t framesRun) {
  for (const SnapshotRequest& snapshot : options_.snapshots) {
    // Frames up to framesRun had their turn in frameDone, so counting them here would report them
    // twice.
    if (snapshot.frame <= framesRun) continue;
    platform::consoleWrite("velmora: --snapshot " + std::to_string(snapshot.frame) + ": the game ended after " +
                           std::to_string(framesRun) + " frames\n");
    ++failures_;
  }
}
