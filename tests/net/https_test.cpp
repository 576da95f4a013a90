// https addresses against openssl s_server with certificates the test
// makes: a trusted certificate for the address answers; one issued to
// another host, or one nobody trusts, fails the request with a message,
// and nothing is sent in plain text instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "net/net_engine_test.h"

namespace {

class Https : public NetEngineTest {
 protected:
  void TearDown() override {
    unsetenv("SSL_CERT_FILE");
    NetEngineTest::TearDown();
  }
  // A self-signed certificate and key for the subject-alternative name.
  void makeCertificate(const std::string& name, const std::string& altName) {
    const std::string folder = store_.str();
    PeerProcess openssl({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                         "-keyout", folder + "/" + name + ".key", "-out", folder + "/" + name + ".pem", "-days", "2", "-subj",
                         "/CN=velmora-test", "-addext", "subjectAltName=" + altName});
    ASSERT_TRUE(openssl.ended(10000));
    ASSERT_TRUE(std::filesystem::exists(store_.path() / (name + ".pem")));
  }
  std::string startTlsServer(const std::string& name) {
    const int port = freePort();
    tls_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                                 store_.str() + "/" + name + ".pem", "-key", store_.str() + "/" + name + ".key", "-HTTP"},
        store_.str());
    // It says ACCEPT once it listens.
    std::string line;
    for (int i = 0; i < 5 && line != "ACCEPT"; ++i) line = tls_->firstLine();
    EXPECT_EQ(line, "ACCEPT");
    return "https://127.0.0.1:" + std::to_string(port);
  }
  std::unique_ptr<PeerProcess> tls_;
};

TEST_F(Https, OnlyAVerifiedServerAnswers) {
  store_.write("page.txt", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure");
  makeCertificate("right", "IP:127.0.0.1");
  makeCertificate("other", "DNS:other.example");
  struct Row {
    std::string serverCertificate;
    std::string trusted;
    std::string code;
    std::string data;
  } rows[] = {
      {"right", "right", "200", "secure"},
      {"other", "other", "-2", "サーバとの通信に失敗しました(524,0)"},
      {"right", "nothing", "-2", "サーバとの通信に失敗しました(524,0)"},
  };
  for (const Row& row : rows) {
    const std::string server = startTlsServer(row.serverCertificate);
    setenv("SSL_CERT_FILE", (store_.str() + "/" + row.trusted + ".pem").c_str(), 1);
    game_.write("main.iet", "[&linetag allow=0]\n[httpget url=\"" + server +
                                "/page.txt\" varname_code=f.code varname_data=f.data]\n[var name=f.finished data=1]\n[stop]\n");
    log_.clear();
    start();
    ASSERT_TRUE(runUntil("f.finished")) << row.serverCertificate << " " << row.trusted;
    EXPECT_EQ(variable("f.code"), row.code) << row.serverCertificate << " " << row.trusted;
    EXPECT_EQ(variable("f.data"), row.data) << row.serverCertificate << " " << row.trusted;
    if (row.code != "200") {
      EXPECT_NE(log_.find("main.iet(2): [httpget] the server's certificate is not trusted"), std::string::npos) << log_;
    }
    window_.reset();
    tls_.reset();
  }
}

}  // namespace
