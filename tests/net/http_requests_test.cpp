// httpget and httppost through the engine against the tests' own web
// server: results, bodies byte for byte, the frame loop going on while a
// request waits, and failures within the time-out.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <string>

#include "net/mime_multipart.h"
#include "net/net_engine_test.h"
#include "script/script_block.h"

namespace {

class HttpRequests : public NetEngineTest {};

TEST_F(HttpRequests, ResultsOfRequestsAndTheirFailures) {
  CDynamicVariables::instance().setInt("ini.HttpTimeout", 1500);
  const std::string server = startServer();
  const std::string refused = "http://127.0.0.1:" + std::to_string(freePort());
  struct Row {
    std::string url;
    std::string code;
    std::string data;
  } rows[] = {
      {server + "/hello", "200", "hello world"},
      {server + "/chunked", "200", "chunked body"},
      {server + "/redirect", "200", "hello world"},
      {server + "/missing", "404", "missing"},
      {"ftp://127.0.0.1/file", "-1", "ドメインが見つからないか、不正なURLです(119,0)"},
      {"http://no.such.host.invalid/", "-1", "ドメインが見つからないか、不正なURLです(118,11001)"},
      // Refused at once: the request cannot even be written.
      {refused + "/", "-1", "ドメインが見つからないか、不正なURLです(300,10061)"},
      {server + "/nothing", "-3", "サーバからの受信に失敗しました(458,10060)"},
      {server + "/loop", "-3", "サーバからの受信に失敗しました(525,0)"},
      {server + "/garbage", "-3", "サーバからの受信に失敗しました(238,0)"},
      {server + "/noframing", "-3", "サーバからの受信に失敗しました(335,0)"},
      {server + "/badheader", "-3", "サーバからの受信に失敗しました(258,0)"},
      {server + "/forever", "-3", "サーバからの受信に失敗しました(521,0)"},
  };
  std::string script = "[&linetag allow=0]\n";
  int index = 0;
  for (const Row& row : rows) {
    script += "[httpget url=\"" + row.url + "\" varname_code=f.c" + std::to_string(index) + " varname_data=f.d" +
              std::to_string(index) + " label=r" + std::to_string(index) + "]\n*r" + std::to_string(index) + "\n";
    ++index;
  }
  script += "[var name=f.finished data=1]\n[stop]\n";
  game_.write("main.iet", script);
  start();
  ASSERT_TRUE(runUntil("f.finished", 20000));
  index = 0;
  for (const Row& row : rows) {
    EXPECT_EQ(variable("f.c" + std::to_string(index)), row.code) << row.url;
    EXPECT_EQ(variable("f.d" + std::to_string(index)), row.data) << row.url;
    ++index;
  }
  EXPECT_EQ(log_, "");
}

TEST_F(HttpRequests, FramesGoOnWhileARequestWaits) {
  const std::string server = startServer();
  game_.write("main.iet",
              "[httpget url=\"" + server + "/slow\" varname_code=f.code varname_data=f.data label=done]\n"
              "[var name=f.after data=wrong]\n[stop]\n*done\n[var name=f.after data=done]\n"
              "[httpget url=\"" + server + "/slow\" varname_code=f.third]\n[var name=f.last data=ran]\n[stop]\n");
  start();
  EXPECT_EQ(engine_->state(), IInterpreter::STATE_HTTP);
  int frames = 0;
  double longest = 0;
  ASSERT_TRUE(waitFor([&] { return !variable("f.after").empty(); },
                      [&] {
                        const auto before = std::chrono::steady_clock::now();
                        engine_->frameStep(frameTime_ += 16);
                        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
                        ++frames;
                      }));
  // The server answers after 0.4 s: many frames ran meanwhile, none waited for it.
  EXPECT_GT(frames, 20);
  EXPECT_LT(longest, 200.0);
  EXPECT_EQ(variable("f.code"), "200");
  EXPECT_EQ(variable("f.data"), "slow");
  EXPECT_EQ(variable("f.after"), "done");
  // The next request, without a target, is in flight: a request made
  // meanwhile gets nothing of its own, and the script goes on after the
  // first one ends.
  EXPECT_EQ(engine_->state(), IInterpreter::STATE_HTTP);
  engine_->execute(CScriptBlock("httpget", {{"url", server + "/hello"}, {"varname_code", "f.second"}}, 2), false);
  ASSERT_TRUE(runUntil("f.last"));
  EXPECT_EQ(variable("f.third"), "200");
  EXPECT_EQ(variable("f.second"), "");
}

TEST_F(HttpRequests, CancellingLetsTheScriptGoOnWithoutResults) {
  const std::string server = startServer();
  game_.write("main.iet", "[httpget url=\"" + server + "/nothing\" varname_code=f.code label=done]\n"
                          "[var name=f.after data=next]\n[stop]\n*done\n[var name=f.after data=done]\n[stop]\n");
  start();
  for (int i = 0; i < 5; ++i) engine_->frameStep(frameTime_ += 16);
  EXPECT_EQ(engine_->state(), IInterpreter::STATE_HTTP);
  engine_->variables().setInt("s.http.cancel", 1);
  engine_->frameStep(frameTime_ += 16);
  EXPECT_EQ(variable("f.after"), "next");
  EXPECT_EQ(variable("f.code"), "");
}

TEST_F(HttpRequests, ANewGameDropsTheRequestInFlight) {
  const std::string server = startServer();
  // The first game asks slowly; the new one asks again at once.
  game_.write("main.iet", "[&linetag allow=0]\n[if estimate=$g.restarted==0]\n[httpget url=\"" + server +
                              "/slow\" varname_code=f.code label=done]\n[/if]\n[httpget url=\"" + server +
                              "/hello\" varname_code=f.code2]\n[var name=f.running data=1]\n[stop]\n"
                              "*done\n[var name=f.after data=done]\n[stop]\n");
  start();
  EXPECT_EQ(engine_->state(), IInterpreter::STATE_HTTP);
  engine_->variables().setInt("g.restarted", 1);
  engine_->execute(CScriptBlock("reset", {}, 1), false);
  ASSERT_TRUE(runUntil("f.running"));
  EXPECT_EQ(variable("f.code2"), "200");
  // Long after the slow server answered, nothing of the old request arrived.
  for (int i = 0; i < 50; ++i) {
    engine_->frameStep(frameTime_ += 16);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(variable("f.code"), "");
  EXPECT_EQ(variable("f.after"), "");
}

// What the server was sent: method, target, content type, X- headers, body.
struct CRecorded {
  std::string method, target, contentType, headers, body;
};
CRecorded recorded(const std::string& path) {
  const std::string text = fileText(path);
  CRecorded out;
  std::size_t at = 0;
  for (std::string* field : {&out.method, &out.target, &out.contentType, &out.headers}) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return out;
    *field = text.substr(at, end - at);
    at = end + 1;
  }
  out.body = text.substr(at);
  return out;
}

TEST_F(HttpRequests, PostsFormAndMultipartBodiesByteForByte) {
  const std::string server = startServer();
  const std::string fileBytes("bin\0ary\r\n--x", 12);
  game_.write("data/up.bin", fileBytes);
  struct Row {
    std::string parameters;
    std::string contentType;  // empty: multipart
    std::string body;
  } rows[] = {
      {"key0=a value0=1 key1=b value1=\"x y\"", "application/x-www-form-urlencoded", "a=1&b=x y"},
      {"key0=gone file0=data/missing.bin", "application/x-www-form-urlencoded", ""},
      {"key0=name value0=v key1=up file1=data/up.bin", "", ""},
  };
  for (const Row& row : rows) {
    std::filesystem::remove(record());
    game_.write("main.iet", "[&linetag allow=0]\n[httppost url=\"" + server + "/record\" " + row.parameters +
                                " varname_code=f.code varname_data=f.data label=done]\n[stop]\n*done\n"
                                "[var name=f.finished data=1]\n[stop]\n");
    start();
    ASSERT_TRUE(runUntil("f.finished")) << row.parameters;
    EXPECT_EQ(variable("f.code"), "200");
    EXPECT_EQ(variable("f.data"), "posted");
    const CRecorded sent = recorded(record());
    EXPECT_EQ(sent.method, "POST");
    if (!row.contentType.empty()) {
      EXPECT_EQ(sent.contentType, row.contentType);
      EXPECT_EQ(sent.body, row.body);
    } else {
      const std::string prefix = "multipart/form-data; boundary=";
      ASSERT_EQ(sent.contentType.rfind(prefix, 0), 0u) << sent.contentType;
      CMimeMultiPart expected;
      expected.add("Content-Disposition: form-data; name=\"name\"", "v");
      expected.add("Content-Disposition: form-data; name=\"up\"; filename=\"up.bin\"", fileBytes);
      EXPECT_EQ(sent.body, expected.body(sent.contentType.substr(prefix.size())));
    }
    window_.reset();
  }
  EXPECT_NE(log_.find("httppostタグ key0パラメータで指定されたファイルが見つかりません。"), std::string::npos) << log_;
}

TEST_F(HttpRequests, HeadersStopAtTheFirstMissingIndex) {
  const std::string server = startServer();
  game_.write("main.iet", "[httpget url=\"" + server + "/record?q=1\" header_key0=X-A header_value0=1 header_key2=X-C "
                          "header_value2=3 varname_code=f.code]\n[var name=f.finished data=1]\n[stop]\n");
  start();
  ASSERT_TRUE(runUntil("f.finished"));
  const CRecorded sent = recorded(record());
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.target, "/record?q=1");
  EXPECT_EQ(sent.headers, "X-A=1");
}

TEST_F(HttpRequests, ABodyForAFileGoesThereAndNotIntoTheVariable) {
  const std::string server = startServer();
  game_.write("main.iet", "[httpget url=\"" + server + "/chunked\" filename=out/fetched.txt varname_code=f.code "
                          "varname_data=f.data]\n[var name=f.finished data=1]\n[stop]\n");
  std::filesystem::create_directories(game_.path() / "out");
  start();
  ASSERT_TRUE(runUntil("f.finished"));
  EXPECT_EQ(variable("f.code"), "200");
  EXPECT_EQ(variable("f.data"), "");
  EXPECT_EQ(fileText(game_.path() / "out/fetched.txt"), "chunked body");
}

TEST_F(HttpRequests, APostAnsweredWithARedirectIsNotFollowed) {
  const std::string server = startServer();
  game_.write("main.iet", "[httppost url=\"" + server + "/redirect\" key0=a value0=1 varname_code=f.code varname_data=f.data]\n"
                          "[var name=f.finished data=1]\n[stop]\n");
  start();
  ASSERT_TRUE(runUntil("f.finished"));
  EXPECT_EQ(variable("f.code"), "302");
  EXPECT_EQ(variable("f.data"), "not followed");
}

}  // namespace
