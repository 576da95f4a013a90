// The debug server through the engine, asked by curl: each kind of request
// and its answer, requests arriving in pieces or together, bad requests,
// and the loopback rule.

#include <gtest/gtest.h>

#include <string>

#include "net/debug_actor.h"
#include "net/debug_tools.h"
#include "script/module_host.h"
#include "net/net_engine_test.h"
#include "script/script_block.h"

namespace {

class DebugServer : public NetEngineTest {
 protected:
  void SetUp() override {
    NetEngineTest::SetUp();
    port_ = freePort(true);
    CDynamicVariables::instance().setInt("ini.DebugServer", port_);
  }

};

TEST_F(DebugServer, AnswersEachKindOfRequest) {
  game_.write("main.iet",
              "[&linetag allow=0]\n[var name=f.a data=1]\n[call label=inner]\n[stop]\n*inner\n[var name=f.b data=2]\n[stop]\n"
              "[var name=f.c data=3]\n");
  start();
  engine_->variables().setString("f.text", "line\nnext \\ \"quoted\"");
  struct Row {
    std::vector<std::string> request;
    std::string body;
  } rows[] = {
      {{"/var/f.a"}, "1"},
      {{"/var/f.missing"}, "undefined"},
      {{"/var"}, "undefined"},
      // The position, then where the call returns to: each the command to run next.
      {{"/trace"}, "main.iet(8): \nmain.iet(4): \n"},
      {{"--data-binary", "function f(lua) lua:tag({'var', name = 'f.fromlua', data = 'yes'}) end", "/lua/f"}, ""},
      {{"--data-binary", "", "/lua/nosuchfunction"}, "(error)"},
      {{"--data-binary", "this is not lua", "/lua/f"}, "(error)"},
      {{"--data-binary", "anything", "/other"}, ""},
  };
  for (const Row& row : rows) {
    const std::string answer = ask(row.request);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200\r\nDate: ", 0), 0u) << answer;
    EXPECT_NE(answer.find("\r\nConnection: close\r\nContent-Type: text/html\r\nContent-Length: "), std::string::npos) << answer;
    if (row.body == "(error)") EXPECT_FALSE(body(answer).empty()) << row.request.back();
    else EXPECT_EQ(body(answer), row.body) << row.request.back();
  }
  EXPECT_EQ(variable("f.fromlua"), "yes");
  EXPECT_EQ(engine_->variables().find("f.missing"), nullptr);
  const std::string dump = body(ask({"/"}));
  EXPECT_NE(dump.find("{\n\t\"f.a\": \"1\",\n\t\"f.b\": \"2\","), std::string::npos) << dump;
  EXPECT_NE(dump.find("\t\"f.text\": \"line\\nnext \\\\ \"quoted\"\""), std::string::npos) << dump;
  EXPECT_EQ(dump.substr(dump.size() - 4), "\"\n}\n");
}

TEST_F(DebugServer, OnlyLoopbackUnlessTheGameAsksForMore) {
  game_.write("main.iet", "[var name=f.a data=1]\n[stop]\n");
  start();
  EXPECT_EQ(body(ask({"/var/f.a"})), "1");
  // Another loopback address is not the one listened on.
  EXPECT_EQ(ask({"/var/f.a"}, "127.0.0.2"), "");
  window_.reset();
  CDynamicVariables::instance().setString("ini.DebugServerAddress", "0.0.0.0");
  start();
  EXPECT_EQ(body(ask({"/var/f.a"}, "127.0.0.2")), "1");
}

TEST_F(DebugServer, ThePortIsTheLow16BitsAndMustBeInRange) {
  game_.write("main.iet", "[var name=f.a data=1]\n[stop]\n");
  struct Row {
    int32_t configured;
    bool listens;
  } rows[] = {{1023, false}, {49152, false}, {65536 + 1023, false}, {65536 + port_, true}};
  for (const Row& row : rows) {
    CDynamicVariables::instance().setInt("ini.DebugServer", row.configured);
    start();
    EXPECT_EQ(engine_->modules().services().find<CDebugTools>()->server() != nullptr, row.listens) << row.configured;
    if (row.listens) {
      EXPECT_EQ(body(ask({"/var/f.a"})), "1");
    }
    window_.reset();
  }
}

// The request reader alone, fed as a connection would be.
class CRecordingActor : public CHttpActor {
 public:
  CRecordingActor() : CHttpActor(-1, "127.0.0.1") {}
  std::string seen;

 protected:
  void onGet(const std::string& target) override { seen += "GET " + target + ";"; }
  void onPost(const std::string& target, const std::string& body) override { seen += "POST " + target + " " + body + ";"; }
};

TEST(HttpActor, RequestsInPiecesTogetherAndBroken) {
  struct Row {
    std::string bytes;
    std::string seen;
  } rows[] = {
      {"GET /a HTTP/1.1\r\nHost: x\r\n\r\nget /b HTTP/1.1\r\n\r\n", "GET /a;GET /b;"},
      {"POST /p HTTP/1.1\r\ncOnTeNt-LeNgTh: 3\r\n\r\nabcGET /n HTTP/1.1\r\n\r\n", "POST /p abc;GET /n;"},
      {"POST /p HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "POST /p ;"},
      {"POST /p HTTP/1.1\r\nX: y\r\n\r\nGET / HTTP/1.1\r\n\r\n", ""},
      {"PUT /p HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\n", ""},
      {"GET /a HTTP/1.1\rX\r\n\r\n", ""},
      {"GET /" + std::string(10000, 'a') + " HTTP/1.1\r\n\r\n", ""},
      {"POST /p HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", ""},
  };
  for (const Row& row : rows) {
    CRecordingActor whole;
    whole.onData(row.bytes.data(), row.bytes.size());
    EXPECT_EQ(whole.seen, row.seen) << row.bytes.substr(0, 40);
    CRecordingActor bytewise;
    for (const char c : row.bytes) bytewise.onData(&c, 1);
    EXPECT_EQ(bytewise.seen, row.seen) << row.bytes.substr(0, 40);
  }
}

TEST(HttpActor, AnswerHeadAsWritten) {
  EXPECT_EQ(CHttpActor::responseHead("200", 5, false, {{"X-B", "2"}, {"X-A", "1"}}, 0),
            "HTTP/1.1 200\r\nDate: Thu, 01 Jan 1970 0:00:00 GMT\r\nConnection: close\r\nContent-Type: text/html\r\n"
            "Content-Length: 5\r\nX-A: 1\r\nX-B: 2\r\n\r\n");
  EXPECT_EQ(CHttpActor::responseHead("200 OK", 0, true, {}, 1767484800),
            "HTTP/1.1 200 OK\r\nDate: Sun, 04 Jan 2026 0:00:00 GMT\r\nConnection: Keep-Alive\r\nContent-Type: text/html\r\n"
            "Content-Length: 0\r\n\r\n");
}

}  // namespace
