// Layer events and engine events through the whole engine, headless, driven
// by an input timeline: each handler calls a label that runs the macro
// "trace", whose traced line names it; the test reads those names back in
// order.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/png_writer.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

constexpr const char* kSystemIni = "[WINDOWS]\nWIDTH=100\nHEIGHT=80\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n";

// The handlers that ran, in order, separated by spaces.
std::string traceOf(const VelmoraRun& run) {
  const std::string mark = "trace note=\"";
  std::string trace;
  for (size_t at = run.err.find(mark); at != std::string::npos; at = run.err.find(mark, at)) {
    at += mark.size();
    trace += (trace.empty() ? "" : " ") + run.err.substr(at, run.err.find('"', at) - at);
  }
  return trace;
}

// Every handler label calls trace with its own name and returns.
std::string handlerLabels(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "*" + name + "\n[trace note=" + name + "]\n[return]\n";
  return text;
}

TempFolder makeGame(const std::string& script) {
  TempFolder game;
  game.write("system.ini", kSystemIni);
  game.write("macro.iet", "*trace\n[return]\n");
  game.write("main.iet", "[&linetag allow=0]\n" + script);
  return game;
}

// The scene of the pointer table (100 x 80 game pixels):
//   bg   the whole screen, click;
//   btn  a 20 x 10 picture at (10, 10), opaque on its left half and alpha
//        64 on its right, clickable from alpha 128;
//   drg  10 x 10 at (80, 5), draggable, dragin / drag / dragout;
//   hov  10 x 10 at (10, 50), rollover / rollout;
//   jmp  8 x 8 at (5, 30), a click that jumps (no call);
//   off  10 x 10 at (80, 60), a click disabled by lyevent;
//   p1 under p2, 8 x 8 at (25, 65): clicks without penetration;
//   q1 under q2, 8 x 8 at (40, 65): q2 lets clicks through;
//   rot  20 x 10 at (50, 40) turned 90 degrees about its centre and
//        stretched to 200 % along its own x: it covers x 56-65, y 25-64;
// and the A key has a push handler.
const char* kScene =
    "[lyc id=bg color=000000 width=100 height=80]\n"
    "[lyc id=btn file=btn.png]\n[lyprop id=btn left=10 top=10 clickablethreshold=128]\n"
    "[lyc id=drg color=00FF00 width=10 height=10]\n[lyprop id=drg left=80 top=5 draggable=1]\n"
    "[lyc id=hov color=0000FF width=10 height=10]\n[lyprop id=hov left=10 top=50]\n"
    "[lyc id=jmp color=808080 width=8 height=8]\n[lyprop id=jmp left=5 top=30]\n"
    "[lyc id=off color=FFFFFF width=10 height=10]\n[lyprop id=off left=80 top=60]\n"
    "[lyc id=p1 color=400000 width=8 height=8]\n[lyprop id=p1 left=25 top=65]\n"
    "[lyc id=p2 color=800000 width=8 height=8]\n[lyprop id=p2 left=25 top=65]\n"
    "[lyc id=q1 color=004000 width=8 height=8]\n[lyprop id=q1 left=40 top=65]\n"
    "[lyc id=q2 color=008000 width=8 height=8]\n[lyprop id=q2 left=40 top=65]\n"
    "[lyc id=rot color=FFFF00 width=20 height=10]\n[lyprop id=rot left=50 top=40 rotate=90 xscale=200]\n"
    "[setonclick id=bg label=bg call=1]\n"
    "[setonclick id=btn label=btn call=1]\n"
    "[setondragin id=drg label=din call=1]\n[setondrag id=drg label=drg call=1]\n"
    "[setondragout id=drg label=dout call=1]\n"
    "[setonclick id=drg label=never call=1]\n"
    "[setonrollover id=hov label=over call=1]\n[setonrollout id=hov label=out call=1]\n"
    "[setonclick id=jmp label=jumped]\n"
    "[setonclick id=off label=never call=1]\n[lyevent id=off type=click mode=disable]\n"
    "[setonclick id=p1 label=p1 call=1]\n[setonclick id=p2 label=p2 call=1]\n"
    "[setonclick id=q1 label=q1 call=1]\n[setonclick id=q2 label=q2 call=1 penetration=1]\n"
    "[setonclick id=rot label=rot call=1]\n"
    "[setonpush key=65 label=keyA call=1]\n"
    "[flip]\n"
    "[stop]\n"
    "[trace note=passed-the-stop]\n"
    "*jumped\n[trace note=jumped]\n[stop]\n"
    // The hover handlers change the layer they watch: its new page must not
    // greet the pointer a second time.
    "*over\n[trace note=over]\n[lyprop id=hov alpha=200]\n[flip]\n[return]\n"
    "*out\n[trace note=out]\n[lyprop id=hov alpha=255]\n[flip]\n[return]\n";

struct PointerCase {
  const char* what;
  const char* input;
  const char* trace;
};

TEST(LayerEvents, PointerPathsRunTheirHandlers) {
  const PointerCase cases[] = {
      {"opaque pixel of a button", "10 click 12 12", "btn"},
      {"pixel below the threshold falls through", "10 click 25 12", "bg"},
      {"rotated and scaled button, both ends", "10 click 60 27\n20 click 60 63", "rot rot"},
      {"inside the unturned rectangle only", "10 click 68 44\n20 click 52 44\n30 click 60 23", "bg bg bg"},
      {"rollover then rollout", "10 mouse 12 52\n20 mouse 15 55\n30 mouse 50 5", "over out"},
      {"moves outside raise nothing", "10 mouse 50 5\n20 mouse 40 5", ""},
      {"drag: in, moves, out; no click on a draggable layer",
       "10 mouse 82 7\n11 button 1 down\n12 mouse 86 10\n13 mouse 90 20\n14 button 1 up", "din bg drg drg dout"},
      {"only the upper of two plain clicks", "10 click 28 68", "p2"},
      {"penetration lets the lower one react after the upper", "10 click 43 68", "q2 q1"},
      {"a disabled click falls through", "10 click 85 65", "bg"},
      {"key push handler", "10 key 65 down\n11 key 65 up", "keyA"},
      {"a jump, then a call returns to the new stop", "10 click 8 33\n20 click 12 12", "jumped btn"},
  };
  TempFolder game = makeGame(std::string(kScene) +
                             handlerLabels({"bg", "btn", "din", "drg", "dout", "never", "p1", "p2",
                                            "q1", "q2", "rot", "keyA"}));
  std::vector<uint32_t> pixels(20 * 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) pixels[static_cast<size_t>(y * 20 + x)] = x < 10 ? 0xFFFF0000u : 0x40FF0000u;
  }
  ASSERT_FALSE(writePng((game.path() / "btn.png").string(), pixels.data(), 20, 10, 80, true));
  for (const PointerCase& c : cases) {
    const VelmoraRun run = playGame(game, 40, c.input);
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
    EXPECT_EQ(traceOf(run), c.trace) << c.what << "\n" << run.err;
  }
}

TEST(LayerEvents, DraggedLayerFollowsThePointer) {
  TempFolder game = makeGame(std::string(kScene) + handlerLabels({"bg", "din", "drg", "dout", "never"}));
  std::vector<uint32_t> pixels(20 * 10, 0xFFFF0000u);
  ASSERT_FALSE(writePng((game.path() / "btn.png").string(), pixels.data(), 20, 10, 80, true));
  game.write("input.txt", "10 mouse 82 7\n11 button 1 down\n12 mouse 86 10\n13 mouse 90 20\n14 button 1 up\n");
  const std::string shot = game.str() + "/shot.png";
  const VelmoraRun run = runVelmora("--headless --fixed-step --frames 20 --input " + game.str() + "/input.txt" +
                                    " --snapshot 18:" + shot + " " + game.str());
  const DecodedPng image = decodePng(shot);
  ASSERT_FALSE(image.failed) << run.err;
  auto green = [&](int x, int y) { return image.pixel(x, y)[1] == 0xFF && image.pixel(x, y)[0] == 0; };
  // Moved by the pointer's travel (8, 13): from (80, 5) to (88, 18).
  EXPECT_TRUE(green(88, 18));
  EXPECT_TRUE(green(97, 27));
  EXPECT_FALSE(green(87, 18));
  EXPECT_FALSE(green(85, 10));
}

TEST(LayerEvents, AClickDuringACrossFadeOnlyEndsIt) {
  // Both pages have a button under the pointer; the click during the
  // cross-fade ends it and reaches neither, the next one the new page's.
  TempFolder game = makeGame(
      "[lyc id=bg color=000000 width=100 height=80]\n[setonclick id=bg label=old call=1]\n[flip]\n"
      "[lyc id=bg color=0000FF width=100 height=80]\n[setonclick id=bg label=new call=1]\n"
      "[trans type=1 time=100000]\n[stop]\n"
      "*old\n[trace note=old]\n[lyc id=mark color=FF0000 width=10 height=10]\n[flip]\n[return]\n"
      "*new\n[trace note=new]\n[lyc id=mark color=FFFFFF width=10 height=10]\n[flip]\n[return]\n");
  game.write("input.txt", "20 click 50 50\n40 click 50 50\n");
  const VelmoraRun run = runVelmora("--headless --fixed-step --frames 50 --input " + game.str() + "/input.txt" +
                                    " --snapshot 30:" + game.str() + "/ended.png --snapshot 45:" + game.str() +
                                    "/clicked.png " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(traceOf(run), "new") << run.err;
  const DecodedPng ended = decodePng(game.path() / "ended.png");
  const DecodedPng clicked = decodePng(game.path() / "clicked.png");
  ASSERT_FALSE(ended.failed || clicked.failed) << run.err;
  // The new page, whole and unmarked; then the mark of its button.
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{50, 50}}) {
    EXPECT_EQ(ended.pixel(x, y)[0], 0);
    EXPECT_EQ(ended.pixel(x, y)[2], 255);
  }
  EXPECT_EQ(clicked.pixel(5, 5)[0], 255);
  EXPECT_EQ(clicked.pixel(5, 5)[1], 255);
}

TEST(LayerEvents, LyeventInitResetEnableDisable) {
  // Each click shows which handler was in force: init sets it, disable
  // silences it, enable brings it back, reset removes it. A type that is
  // none of the six and a missing layer change nothing.
  TempFolder game = makeGame(
      "[lyc id=b color=FF0000 width=20 height=20]\n[flip]\n"
      "[lyevent id=b type=click mode=init label=one]\n[stop]\n"
      "*one\n[trace note=one]\n[lyevent id=b type=click mode=disable]\n[stop]\n");
  VelmoraRun run = playGame(game, 40, "10 click 5 5\n20 click 5 5\n");
  EXPECT_EQ(traceOf(run), "one") << run.err;

  game.write("main.iet",
             "[lyc id=b color=FF0000 width=20 height=20]\n[flip]\n"
             "[lyevent id=b type=click mode=init label=one]\n[lyevent id=b type=click mode=disable]\n"
             "[lyevent id=b type=click mode=enable]\n[lyevent id=b type=other mode=disable]\n"
             "[lyevent id=gone type=click mode=disable]\n[stop]\n"
             "*one\n[trace note=one]\n[lyevent id=b type=click mode=reset]\n[stop]\n");
  run = playGame(game, 40, "10 click 5 5\n20 click 5 5\n");
  EXPECT_EQ(traceOf(run), "one") << run.err;
}

TEST(LayerEvents, EngineEventsFireOncePerChange) {
  // A turns automatic mode on and a click off; Shift turns command skip on
  // and Space off; Control held for ten frames is one control skip; the
  // automatic-mode-out handler removes the in handler, so the second round
  // of automatic mode only reports its end.
  TempFolder game = makeGame(
      "[automode allow=1]\n"
      "[setonautomodein label=ain call=1]\n[setonautomodeout label=aout call=1]\n"
      "[setoncommandskipin label=csin call=1]\n[setoncommandskipout label=csout call=1]\n"
      "[setoncontrolskipin label=ctin call=1]\n[setoncontrolskipout label=ctout call=1]\n"
      "[stop]\n"
      "*aout\n[trace note=aout]\n[delonautomodein]\n[return]\n" +
      handlerLabels({"ain", "csin", "csout", "ctin", "ctout"}));
  const VelmoraRun run = playGame(game, 120,
                                  "10 key 65 down\n11 key 65 up\n20 click 50 50\n"
                                  "30 key 16 down\n31 key 16 up\n40 key 32 down\n41 key 32 up\n"
                                  "50 key 17 down\n60 key 17 up\n"
                                  "70 key 65 down\n71 key 65 up\n80 click 50 50\n");
  EXPECT_EQ(traceOf(run), "ain aout csin csout ctin ctout aout") << run.err;

  // Hide in and out around a hide request made by a key handler.
  game.write("main.iet",
             "[setonhidein label=hin call=1]\n[setonhideout label=hout call=1]\n"
             "[setonpush key=72 label=again]\n[stop]\n"
             "*again\n[exec command=hide]\n[stop]\n" +
             handlerLabels({"hin", "hout"}));
  const VelmoraRun hidden = playGame(game, 120, "10 key 72 down\n11 key 72 up\n30 key 13 down\n31 key 13 up\n");
  EXPECT_EQ(traceOf(hidden), "hin hout") << hidden.err;
}

TEST(LayerEvents, BadHandlersNeitherCrashNorLeak) {
  // Handlers on missing layers are ignored without a word; a handler that
  // deletes its own layer; a jump to a missing label is reported; two
  // thousand layers under the pointer that all let the click through.
  std::string script =
      "[setonclick id=nowhere label=x]\n[delonclick id=nowhere]\n[setonrollover id=a.b.c label=x]\n"
      "[lyc id=self color=FF0000 width=10 height=10]\n[setonclick id=self label=suicide call=1]\n"
      "[lyc id=zlost color=00FF00 width=10 height=10]\n[lyprop id=zlost left=50]\n"
      "[setonclick id=zlost label=missing call=1]\n";
  for (int i = 0; i < 2000; ++i) {
    const std::string id = "many." + std::to_string(i);
    script += "[lyc id=" + id + " color=0000FF width=4 height=4]\n[lyprop id=" + id + " left=20 top=20]\n" +
              "[setonclick id=" + id + " handler=trace note=m penetration=1]\n";
  }
  script += "[flip]\n[stop]\n*suicide\n[trace note=self]\n[lydel id=self]\n[return]\n";
  TempFolder game = makeGame(script);
  // Frames to spare: the run stops early when its frames take longer than
  // their share of time, which a slow (sanitizer) build may reach.
  const VelmoraRun run = playGame(game, 600, "10 click 5 5\n12 click 5 5\n20 click 52 2\n30 click 21 21\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string trace = traceOf(run);
  EXPECT_EQ(trace.rfind("self ", 0), 0u) << trace;
  EXPECT_EQ(run.count("trace handler=\"trace\" id=\"many."), 2000u);
  EXPECT_TRUE(run.logged("[setonclick file=\"main.iet\" label=\"missing\"] 指定された場所は見つかりません。")) << run.err;
  EXPECT_FALSE(run.logged("指定されたレイヤーが見つかりません"));
}

}  // namespace
