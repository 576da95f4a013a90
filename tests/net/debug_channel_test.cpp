// The debug channel with an authoring tool's side in another process, and
// the debug commands that write the log it carries.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/net_engine_test.h"
#include "net/debug_tools.h"
#include "net/process_communication.h"
#include "script/module_host.h"
#include "script/script_block.h"

namespace {

// The tool's side: records each message and answers "ok"; ends after
// "EXIT" or when its time is over.
class CToolSide : public CProcessCommunication {
 public:
  // The client must use the same name to meet this side. The size bounds a message: 70000 bytes do
  // not fit in 65536.
  CToolSide() : CProcessCommunication("Velmora_Debug", 65536) {}
  std::string received;
  bool exited = false;

 protected:
  void onRequest(uint8_t* data, uint32_t& length, uint32_t capacity) override {
    // The request is copied out first because the reply is written over it in the same buffer,
    // with length changed from the request's to the reply's.
    received.append(reinterpret_cast<const char*>(data), length);
    received += '|';
    // Length 5 takes in the zero byte that the message carries; a plain "EXIT" of four characters
    // would not match.
    if (std::string(reinterpret_cast<const char*>(data), length) == std::string("EXIT", 5)) exited = true;
    if (capacity >= 2) {
      data[0] = 'o';
      data[1] = 'k';
      length = 2;
    }
  }
};

// Runs the tool's side in a child process; what it received arrives
// through a pipe when it ends.
class ToolProcess {
 public:
  // Returns once the child has reported, so the tool is already listening when the engine starts.
  // If a pipe or the fork fails, ready_ stays false.
  ToolProcess() {
    int ready[2];
    int result[2];
    if (pipe(ready) != 0 || pipe(result) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(result[0]);
      {
        // The inner scope destroys the tool before _exit, which runs no destructors.
        CToolSide tool;
        const char ok = tool.ready() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!tool.exited && std::chrono::steady_clock::now() < end) {
          tool.pumpMessages();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        (void)!write(result[1], tool.received.data(), tool.received.size());
      }
      // Leaves without the exit handlers and stream flushes of the copied test process, which
      // belong to the parent.
      _exit(0);
    }
    // The parent must give up its write ends: while one is open, a read never sees the end of the
    // pipe and received() would block for good.
    close(ready[1]);
    close(result[1]);
    char ok = 0;
    ready_ = read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
    result_ = result[0];
  }
  // received() sets pid_ to -1 after its wait, so a child already reaped is not signalled again.
  ~ToolProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (result_ >= 0) close(result_);
  }
  bool ready() const { return ready_; }
  // Blocks until the child ends, which takes EXIT or its ten seconds. It reads before it waits,
  // because a child blocked on a full pipe would never exit.
  std::string received() {
    std::string text;
    char buffer[4096];
    long got = 0;
    while ((got = read(result_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return text;
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
  int result_ = -1;
};

class DebugChannel : public NetEngineTest {};

TEST_F(DebugChannel, LogTextAndTheExitReachTheTool) {
  ToolProcess tool;
  ASSERT_TRUE(tool.ready());
  game_.write("main.iet",
              "[&linetag allow=0]\n[debug mode=2 level=1]\n[debugprint level=1 data=first]\n[debugprint data=second]\n"
              "[stop]\n");
  start();
  CProcessCommunication* channel = engine_->modules().services().find<CDebugTools>()->channel();
  ASSERT_NE(channel, nullptr);
  ASSERT_TRUE(channel->ready());
  // Frames until the tool has answered everything sent.
  const auto answered = [&] {
    // Text may still be in the memory log, in the queue or in a message without its reply, so all
    // three must be clear.
    return waitFor([&] { return !channel->outstanding() && channel->queued() == 0 && engine_->memoryLog().empty(); },
                   [&] { engine_->frameStep(frameTime_ += 16); });
  };
  ASSERT_TRUE(answered());
  // Sent only after the first wait, so that it travels as a message of its own.
  engine_->execute(CScriptBlock("debugprint", {{"data", "later"}}, 9), false);
  ASSERT_TRUE(answered());
  // Closing the window brings the EXIT message, which ends the tool's loop and lets received()
  // return.
  window_.reset();
  // One message for the first frame's log, one for the later line, then
  // the exit, each with its zero byte.
  static constexpr char kExpected[] =
      "main.iet(3): debugprint first\nmain.iet(4): debugprint second\n\0|main.iet(9): debugprint later\n\0|EXIT\0|";
  // The explicit length keeps the zero bytes inside the text, where a plain C string would stop,
  // and drops only the literal's own terminator.
  EXPECT_EQ(tool.received(), std::string(kExpected, sizeof kExpected - 1));
}

TEST(ProcessCommunication, MessagesWaitForTheReplyInOrder) {
  CToolSide tool;
  ASSERT_TRUE(tool.ready());
  CProcessCommunication client("Velmora_Debug", 0);
  ASSERT_TRUE(client.ready());
  // False means accepted. The first message goes out at once and the next two wait for its reply,
  // hence two queued.
  EXPECT_FALSE(client.sendMessage("one", 3));
  EXPECT_FALSE(client.sendMessage("two", 3));
  EXPECT_FALSE(client.sendMessage("three", 5));
  EXPECT_EQ(client.queued(), 2u);
  // The tool's side may not send; nothing longer than the mapping is written.
  EXPECT_TRUE(tool.sendMessage("x", 1));
  // Both ends live in one thread, so each is pumped by hand: the tool answers, then the client
  // takes the reply and can send the next.
  for (int i = 0; i < 6; ++i) {
    tool.pumpMessages();
    client.pumpMessages();
  }
  EXPECT_EQ(tool.received, "one|two|three|");
  EXPECT_FALSE(client.outstanding());
  const std::string huge(70000, 'x');
  EXPECT_TRUE(client.sendMessage(huge.data(), static_cast<uint32_t>(huge.size())));
}

TEST_F(DebugChannel, WithoutAToolTheLogIsDropped) {
  game_.write("main.iet", "[&linetag allow=0]\n[debug mode=2 level=1]\n[debugprint level=1 data=lost]\n[stop]\n");
  start();
  engine_->frameStep(frameTime_ += 16);
  EXPECT_EQ(engine_->memoryLog(), "");
  // A tool started afterwards is not connected.
  CToolSide tool;
  // The tool exists by now, but the engine looked for one earlier and does not look again, so this
  // line is dropped too.
  engine_->execute(CScriptBlock("debugprint", {{"data", "also lost"}}, 9), false);
  engine_->frameStep(frameTime_ += 16);
  tool.pumpMessages();
  EXPECT_EQ(tool.received, "");
  EXPECT_EQ(engine_->memoryLog(), "");
}

TEST_F(DebugChannel, DebugPrintWritesUpToTheDebugLevel) {
  game_.write("main.iet", "[stop]\n");
  start();
  struct Row {
    int mode, level;
    std::string printLevel;
    // Without a print level the text is written even at debug level 0. With level 3, a print at 5
    // is left out and one at 3 is written; mode 0 writes nothing, even at level 9.
    bool written;
  } rows[] = {{1, 0, "", true}, {2, 0, "", true}, {2, 3, "5", false}, {2, 3, "3", true}, {0, 9, "", false}};
  int index = 0;
  for (const Row& row : rows) {
    const std::string text = "hello " + std::to_string(index++);
    // Gives each row the same start, whatever mode the row before left behind.
    engine_->setDebug(2, 1);
    engine_->execute(CScriptBlock("debug", {{"mode", std::to_string(row.mode)}, {"level", std::to_string(row.level)}}, 1),
                     false);
    log_.clear();
    CScriptBlock print("debugprint", {{"data", text}}, 7);
    if (!row.printLevel.empty()) print.set("level", row.printLevel);
    engine_->execute(print, false);
    EXPECT_EQ(log_.find("main.iet(7): debugprint " + text) != std::string::npos, row.written) << text;
  }
}

}  // namespace

namespace {

TEST_F(DebugChannel, DebugReloadReadsTheScriptsAgainInPlace) {
  game_.write("main.iet", "[&linetag allow=0]\n[var name=f.a data=1]\n[stop]\n");
  start();
  // A copy, not a reference, so the reload cannot change the position compared below.
  const IInterpreter::CPosition before = engine_->scriptStack().back();
  game_.write("main.iet", "[&linetag allow=0]\n[var name=f.a data=2]\n[stop]\n");
  engine_->execute(CScriptBlock("debugreload", {}, 3), false);
  // Fetched after the reload. Block 0 is the var tag, so the linetag line before it takes no
  // index.
  const CScriptBlock* reloaded = engine_->scriptBlock("main.iet", 0);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->get("data"), "2");
  EXPECT_EQ(engine_->scriptStack().back().index, before.index);
  EXPECT_EQ(engine_->scriptStack().back().file, before.file);
}

}  // namespace
