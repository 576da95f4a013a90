// The interpreter driven through the real engine, headless: fixture games
// with a trace log (debug mode 1, level 3) and scripted input.

#include <gtest/gtest.h>

// GCC 12 warns inside libstdc++'s regex compiler when the sanitizers are on
// (a false alarm about a moved std::function).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

// A game whose log traces every command, in UTF-8.
TempFolder traceGame(const std::string& mainScript) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet", "[&linetag allow=0]\n" + mainScript);
  return game;
}

TEST(Interpreter, LabelsCallsMacrosAndConditions) {
  TempFolder game = traceGame(
      "[var name=f.count data=0]\n"
      "*top\n"
      "[call label=sub]\n"
      "[if estimate=$f.count<2]\n"
      "[var name=f.count data=$f.count+1]\n"
      "[jump label=top]\n"
      "[elseif estimate=$f.count==2]\n"
      "[var name=t.branch data=second]\n"
      "[else]\n"
      "[var name=t.branch data=never]\n"
      "[/if]\n"
      "[greet name=Alice]\n"
      "[var name=t.after data=$name]\n"
      "[exit]\n"
      "*sub\n"
      "[return]\n");
  game.write("macro.iet", "*greet\n[inner who=Bob]\n[var name=t.outer data=$name]\n[return]\n"
                          "*inner\n[var name=t.inner data=$who]\n[return]\n");
  VelmoraRun run = playGame(game, 5);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.count("call label=\"sub\""), 3u);
  EXPECT_TRUE(run.logged("main.iet(6): var data=\"$f.count+1\"(2) name=\"f.count\"")) << run.err;
  EXPECT_TRUE(run.logged("var data=\"second\" name=\"t.branch\""));
  EXPECT_FALSE(run.logged("never"));
  // Each call indents the trace by two spaces; the inner macro's local
  // scope hides the outer one, which is back after the return; outside
  // every call the argument is gone (an unknown name reads as 0).
  EXPECT_TRUE(run.logged("\n    macro.iet(6): var data=\"$who\"(Bob) name=\"t.inner\"")) << run.err;
  EXPECT_TRUE(run.logged("\n  macro.iet(3): var data=\"$name\"(Alice) name=\"t.outer\"")) << run.err;
  EXPECT_TRUE(run.logged("\nmain.iet(14): var data=\"$name\"(0) name=\"t.after\"")) << run.err;
  EXPECT_TRUE(run.logged("main.iet(15): exit"));
}

TEST(Interpreter, ProblemsAreLoggedAndSkipped) {
  TempFolder game = traceGame(
      "[jump label=nowhere]\n"
      "[call file=missing.iet]\n"
      "[tag data=\"lyprop,id\"]\n"
      "[tag data=\"var,name,t.x,data,5\"]\n"
      "[frobnicate a=1]\n"
      "[var name=f.ref data=\"1+2\"]\n"
      "[var name=t.y data=$$f.ref]\n");
  VelmoraRun run = runVelmora("--headless --fixed-step --verbose --frames 5 " + game.str());
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.logged("main.iet(2): [jump file=\"\" label=\"nowhere\"] 指定された場所は見つかりません。")) << run.err;
  EXPECT_TRUE(run.logged("main.iet(3): [call file=\"missing.iet\" label=\"\"] 指定された場所は見つかりません。"));
  EXPECT_TRUE(run.logged("main.iet(4): パラメータが不正です。"));
  EXPECT_TRUE(run.logged("main.iet(5): var data=\"5\" name=\"t.x\""));
  EXPECT_TRUE(run.logged("main.iet(6): [frobnicate] 未知のタグ、または未定義のマクロです。"));
  EXPECT_TRUE(run.logged("var data=\"$$f.ref\"(3) name=\"t.y\"")) << run.err;
  // The end of the boot script ends the game in its first frame, well
  // before the frame limit.
  EXPECT_TRUE(run.logged("velmora: quit after 1 frames")) << run.err;
  EXPECT_FALSE(run.logged("5 frames run"));
}

TEST(Interpreter, StartSetsTheSystemVariables) {
  TempFolder game = traceGame(
      "[var name=t.v data=\"$s.bgmvol+','+s.sevol+','+s.automodewait+','+s.engineversion+','+"
      "s.minimumsupportversion+','+s.savedataversion+','+s.opengles2capable+','+s.status.automode+','+"
      "s.status.commandskip+','+s.status.controlskip\"]\n"
      "[var name=t.path data=$s.datapath]\n"
      "[var name=t.date data=$s.builddate]\n");
  VelmoraRun run = playGame(game, 2);
  EXPECT_TRUE(run.logged("(1000,1000,1000,1825,1103,1000,0,0,0,0)")) << run.err;
  EXPECT_TRUE(run.logged("data=\"$s.datapath\"(" + game.str() + ")")) << run.err;
  // "Mon Sep  1 03:55:39 2014": weekday, month, padded day, time, year.
  EXPECT_TRUE(std::regex_search(run.err, std::regex(R"(\$s\.builddate"\(\w{3} \w{3} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\))")))
      << run.err;
}

TEST(Interpreter, StringLiteralsJoinAndCompare) {
  TempFolder game = traceGame(
      "[var name=f.name data=Alice]\n"
      "[var name=t.join data=\"$'ab'+'cd'\"]\n"
      "[var name=t.same data=\"$f.name=='Alice'\"]\n"
      "[var name=t.other data=\"$f.name=='Bob'\"]\n"
      // The tag reads one backslash away, the expression the other.
      "[var name=t.quote data=\"$'it\\\\'s'\"]\n"
      "[var name=t.made system=var_exist target=ab]\n"
      "[var name=t.check data=$t.made]\n");
  VelmoraRun run = playGame(game, 2);
  EXPECT_TRUE(run.logged("(abcd)")) << run.err;
  EXPECT_TRUE(run.logged("data=\"$f.name=='Alice'\"(1)")) << run.err;
  EXPECT_TRUE(run.logged("data=\"$f.name=='Bob'\"(0)")) << run.err;
  EXPECT_TRUE(run.logged("(it's)")) << run.err;
  // A literal is no variable: reading one creates none.
  EXPECT_TRUE(run.logged("data=\"$t.made\"(0)")) << run.err;
}

TEST(Interpreter, SpaceAndUpAtAClickWaitAreNoHideAndNoBacklog) {
  // Hide and the backlog are off until a game allows them: Space does not
  // hide (and swallow the next click), Up does not cut the frame short.
  TempFolder game = traceGame(
      "[@]\n[var name=t.first data=1]\n[@]\n[var name=t.second data=1]\n"
      "[keyconfig role=0 keys=32]\n[@]\n[var name=t.third data=1]\n");
  VelmoraRun run = playGame(game, 40,
                            "5 key 32 down\n6 key 32 up\n10 click 5 5\n"
                            "15 key 38 down\n15 click 5 5\n16 key 38 up\n"
                            "25 key 32 down\n26 key 32 up\n");
  EXPECT_TRUE(run.logged("t.first")) << run.err;
  EXPECT_TRUE(run.logged("t.second")) << run.err;
  EXPECT_TRUE(run.logged("t.third")) << run.err;
}

TEST(Interpreter, EndlessRecursionFailsAtTheCallStackLimit) {
  for (const std::string& recursion : {std::string("*again\n[again]\n[return]\n"),
                                       std::string("*again\n[call file=macro.iet label=again]\n[return]\n")}) {
    TempFolder game;
    game.write("system.ini", "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n");
    game.write("main.iet", "[again]\n[nosuchthing]\n");
    game.write("macro.iet", recursion);
    // The game ends by itself; the frame limit (its time at 60 frames a
    // second) only has to leave the deep frame time to finish.
    VelmoraRun run = playGame(game, 3600);
    EXPECT_EQ(run.status, 0) << recursion;
    EXPECT_EQ(run.count("macro.iet(2): [") , 1u) << recursion;
    EXPECT_TRUE(run.logged("呼び出しの入れ子が深すぎます。")) << recursion;
    // The calls unwind and the game goes on after the macro.
    EXPECT_TRUE(run.logged("main.iet(2)")) << recursion;
  }
}

TEST(Interpreter, LastAddedMacroFileWins) {
  TempFolder game = traceGame("[macroadd file=more.iet]\n[greet]\n[macrodel file=more.iet]\n[greet]\n");
  game.write("macro.iet", "*greet\n[var name=t.from data=first]\n[return]\n");
  game.write("more.iet", "*greet\n[var name=t.from data=second]\n[return]\n");
  VelmoraRun run = playGame(game, 5);
  const size_t second = run.err.find("data=\"second\""), first = run.err.find("data=\"first\"");
  ASSERT_NE(second, std::string::npos) << run.err;
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(second, first);
}

TEST(Interpreter, ClickWaitsFollowTheInput) {
  TempFolder game = traceGame("[@]\n[var name=t.a data=1]\n[@]\n[var name=t.b data=2]\n");
  EXPECT_FALSE(playGame(game, 30).logged("t.a"));
  VelmoraRun oneClick = playGame(game, 30, "10 click 5 5\n");
  EXPECT_TRUE(oneClick.logged("t.a"));
  EXPECT_FALSE(oneClick.logged("t.b"));
  VelmoraRun enterAndWheel = playGame(game, 30, "10 key 13 down\n11 key 13 up\n20 wheel down\n");
  EXPECT_TRUE(enterAndWheel.logged("t.b")) << enterAndWheel.err;
  // A click outside the window is not a click of the game.
  EXPECT_FALSE(playGame(game, 30, "10 click 900 5\n").logged("t.a"));
}

TEST(Interpreter, TimedWaitEndsOnTheClock) {
  TempFolder game = traceGame("[wait time=500]\n[var name=t.done data=1]\n");
  EXPECT_FALSE(playGame(game, 25).logged("t.done"));  // 25 frames: about 417 ms
  EXPECT_TRUE(playGame(game, 40).logged("t.done"));   // 40 frames: about 667 ms
}

TEST(Interpreter, RightClickMenuReturnsToThePendingWait) {
  TempFolder game = traceGame("[rclick allow=1]\n[@]\n[var name=t.after data=1]\n");
  game.write("rclick.iet", "[var name=t.menu data=$s.status.automode]\n[return]\n");
  VelmoraRun menu = playGame(game, 30, "5 button 2 down\n6 button 2 up\n");
  EXPECT_TRUE(menu.logged("rclick.iet(1): var")) << menu.err;
  EXPECT_FALSE(menu.logged("t.after"));  // the click wait is pending again
  EXPECT_TRUE(playGame(game, 30, "5 button 2 down\n6 button 2 up\n15 click 5 5\n").logged("t.after"));
}

TEST(Interpreter, HideThenShowDoesNotAdvance) {
  TempFolder game = traceGame("[exec command=hide]\n[@]\n[var name=t.after data=1]\n");
  const std::string hideAndShow = "10 click 5 5\n";
  EXPECT_FALSE(playGame(game, 30, hideAndShow).logged("t.after"));
  EXPECT_TRUE(playGame(game, 30, hideAndShow + "15 click 5 5\n").logged("t.after"));
}

TEST(Interpreter, CommandSkipStopsAtTheFirstUnreadCommand) {
  TempFolder game = traceGame(
      "[var name=f.pass data=0]\n"
      "*again\n"
      "[@]\n"
      "[var name=t.seen data=$s.status.alreadyread]\n"
      "[if estimate=$f.pass==0]\n"
      "[var name=f.pass data=1]\n"
      "[jump label=again]\n"
      "[/if]\n"
      "[var name=t.skipping data=$s.status.commandskip]\n"
      "[@]\n"
      "[var name=t.end data=1]\n");
  // One click reads the first pass; on the second, Shift skips the read
  // text, and the first unread command ends the skip.
  VelmoraRun run = playGame(game, 40, "5 click 5 5\n10 key 16 down\n11 key 16 up\n");
  EXPECT_TRUE(run.logged("var data=\"$s.status.alreadyread\"(1) name=\"t.seen\"")) << run.err;
  EXPECT_TRUE(run.logged("var data=\"$s.status.commandskip\"(0) name=\"t.skipping\"")) << run.err;
  EXPECT_FALSE(run.logged("t.end"));
}

TEST(Interpreter, ControlSkipsWhileHeld) {
  TempFolder game = traceGame("[@]\n[@]\n[@]\n[var name=t.end data=$s.status.controlskip]\n[@]\n[var name=t.last data=1]\n");
  VelmoraRun held = playGame(game, 30, "5 key 17 down\n");
  EXPECT_TRUE(held.logged("var data=\"$s.status.controlskip\"(1) name=\"t.end\"")) << held.err;
  EXPECT_TRUE(held.logged("t.last"));
  VelmoraRun released = playGame(game, 30, "5 key 17 down\n6 key 17 up\n");
  EXPECT_FALSE(released.logged("t.last"));
}

TEST(Interpreter, AutomaticModeAdvancesAfterTheWait) {
  TempFolder game = traceGame("[automode allow=1]\n[var name=s.automodewait data=500]\n[@]\n[var name=t.after data=1]\n");
  // 'A' turns automatic mode on; half a second later the wait ends.
  EXPECT_FALSE(playGame(game, 30, "5 key 65 down\n6 key 65 up\n").logged("t.after"));
  EXPECT_TRUE(playGame(game, 50, "5 key 65 down\n6 key 65 up\n").logged("t.after"));
  EXPECT_FALSE(playGame(game, 50).logged("t.after"));
}

TEST(Interpreter, ResetStartsTheBootScriptAgain) {
  TempFolder game = traceGame("[var name=t.start data=1]\n[reset]\n");
  // Each reset first fades the last picture out over a second (60 frames).
  VelmoraRun run = playGame(game, 58);
  EXPECT_EQ(run.count("var data=\"1\" name=\"t.start\""), 1u) << run.err;
  run = playGame(game, 130);
  EXPECT_GE(run.count("var data=\"1\" name=\"t.start\""), 3u) << run.err;
}

TEST(Interpreter, SystemVariablesAfterStart) {
  TempFolder game = traceGame("[var name=t.v data=$s.engineversion]\n[var name=t.w data=$s.automodewait]\n"
                              "[var name=t.d data=$s.builddate]\n");
  VelmoraRun run = playGame(game, 3);
  EXPECT_TRUE(run.logged("(1825) name=\"t.v\""));
  EXPECT_TRUE(run.logged("(1000) name=\"t.w\""));
  EXPECT_TRUE(std::regex_search(run.err, std::regex(R"(\((Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} [ 0-9][0-9] )"
                                                    R"(\d\d:\d\d:\d\d 20\d\d\) name="t.d")")))
      << run.err;
}

}  // namespace

namespace {

TEST(Interpreter, HostCommandsThroughTheTable) {
  TempFolder game = traceGame(
      "[keyconfig]\n"
      "[keyconfig role=0 keys=88]\n"
      "[file command=copy src=data/a.txt dst=out/copy.txt]\n"
      "[file command=copy src=none.txt dst=x.txt]\n"
      "[caption data=Title]\n[statusbar text=x]\n[direction a=1]\n"
      "[@]\n"
      "[var name=t.after data=1]\n");
  game.write("data/a.txt", "payload");
  // Clicks no longer advance; X, now the advance key, does.
  VelmoraRun clicked = playGame(game, 20, "5 click 5 5\n");
  EXPECT_TRUE(clicked.logged("main.iet(2): [keyconfig] roleパラメータが必要です。")) << clicked.err;
  EXPECT_TRUE(clicked.logged("main.iet(5): ファイルが見つかりません。")) << clicked.err;
  EXPECT_FALSE(clicked.logged("t.after"));
  EXPECT_EQ(slurpFile(game.str() + "/out/copy.txt"), "payload");
  EXPECT_TRUE(playGame(game, 20, "5 key 88 down\n6 key 88 up\n").logged("t.after"));
}

TEST(Interpreter, VarSystemFunctionsRunFromScripts) {
  TempFolder game = traceGame("[var name=f.n system=length source=abcd]\n[var name=t.n data=$f.n*2]\n"
                              "[var name=f.s system=substr source=abc position=5 length=1]\n");
  VelmoraRun run = playGame(game, 3);
  EXPECT_TRUE(run.logged("var data=\"$f.n*2\"(8) name=\"t.n\"")) << run.err;
  EXPECT_TRUE(run.logged("main.iet(4): positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。"))
      << run.err;
}

TEST(Interpreter, ShiftJisGameLogsInUtf8) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet", "[\x83\x65\x83\x58\x83\x67]\n");  // テスト in Shift_JIS
  VelmoraRun run = playGame(game, 3);
  EXPECT_TRUE(run.logged("main.iet(1): [テスト] 未知のタグ、または未定義のマクロです。")) << run.err;
}

}  // namespace

namespace {

// A game whose boot script loops without ever waiting, with a failing
// command inside when asked.
TempFolder endlessLoopGame(bool failing) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n");
  game.write("main.iet", std::string("*a\n") + (failing ? "[frobnicate]\n" : "") + "[jump label=a]\n");
  return game;
}

TEST(Interpreter, LoopWithoutWaitEndsAtTheFrameLimitWithItsLogCounted) {
  TempFolder game = endlessLoopGame(true);
  // timeout is the guard against the hang this test is about. On the real
  // clock the limit is the half second that 30 frames last.
  VelmoraRun run = runProgram("timeout 60 " + std::string(VELMORA_BINARY_DIR) + "/bin/velmora",
                              "--headless --frames 30 " + game.str());
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
  EXPECT_EQ(run.count("main.iet(2): [frobnicate]"), 1u) << run.err.substr(0, 2000);
  EXPECT_TRUE(run.logged("（直前の行がさらに ")) << run.err.substr(0, 2000);
  EXPECT_LT(run.err.size(), 4096u);
}

TEST(Interpreter, AFixedStepRunWaitsForALongButFiniteFirstFrame) {
  // Three million commands before the first wait take far longer than the
  // third of a second that 20 frames last at 60 a second, on any machine;
  // on the fixed-step clock the run still shows all 20 frames.
  TempFolder game, shots;
  game.write("system.ini", "[WINDOWS]\nCHARSET=utf-8\nWIDTH=64\nHEIGHT=48\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n");
  game.write("main.iet",
             "[var name=t.i data=0]\n*a\n[var name=t.i data=$t.i+1]\n[if estimate=$t.i<1000000]\n[jump label=a]\n[/if]\n"
             "[lyc id=1 color=FF0000 width=64 height=48]\n[flip]\n[stop]\n");
  const VelmoraRun run = runProgram("timeout 120 " + std::string(VELMORA_BINARY_DIR) + "/bin/velmora",
                                    "--headless --fixed-step --frames 20 --snapshot 15:" + shots.str() + "/15.png " +
                                        game.str());
  EXPECT_EQ(run.status, 0) << run.err;
  const DecodedPng shot = decodePng(shots.path() / "15.png");
  ASSERT_FALSE(shot.failed) << run.err;
  EXPECT_EQ(shot.pixel(32, 24)[0], 255);
  EXPECT_EQ(shot.pixel(32, 24)[1], 0);

  // A loop that never waits still ends there, after the commands that make
  // it one, through the quit path.
  const TempFolder loop = endlessLoopGame(false);
  const VelmoraRun endless = runProgram("timeout 120 " + std::string(VELMORA_BINARY_DIR) + "/bin/velmora",
                                        "--headless --fixed-step --verbose --frames 20 " + loop.str());
  EXPECT_EQ(endless.status, 0) << endless.err;
  EXPECT_EQ(endless.count("待ちのないまま 10000000 個のコマンドを実行しました。"), 1u) << endless.err;
  EXPECT_TRUE(endless.logged("commands without a wait, quitting")) << endless.err;
}

TEST(Interpreter, LoopWithoutWaitIsReportedAndQuitsOnSigterm) {
  TempFolder game = endlessLoopGame(false);
  TempFolder outputs;
  const std::string err = outputs.str() + "/err", status = outputs.str() + "/status";
  // Run it, wait for the report of the long frame, then SIGTERM: the run
  // must end through the quit path (status 0), not be killed.
  const std::string script = "VELMORA_NO_MESSAGE_BOXES=1 " + std::string(VELMORA_BINARY_DIR) +
                             "/bin/velmora --headless --fixed-step --frames 1000000 " + game.str() + " 2>" + err +
                             " & pid=$!\n"
                             "for i in $(seq 1200); do grep -q '無限ループ' " + err + " && break; sleep 0.1; done\n"
                             "kill -TERM $pid\n"
                             "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                             "kill -KILL $pid 2>/dev/null\n"
                             "wait $pid; echo $? >" + status + "\n";
  outputs.write("run.sh", script);
  ASSERT_EQ(std::system(("bash " + outputs.str() + "/run.sh").c_str()), 0);
  const std::string log = slurpFile(err);
  EXPECT_NE(log.find("main.iet(2): 待ちのないまま 10000000 個のコマンドを実行しました。"), std::string::npos) << log;
  EXPECT_EQ(slurpFile(status), "0\n") << log;
}

}  // namespace
