#pragma once
// One connection of a small HTTP server: the request parser, fed what each
// receive brings (a request may arrive in any number of pieces; several
// may come in one), and the answer writer. GET and POST only; a bad
// request is not answered and nothing more is read from that connection.
// Heads and bodies have limits; a request beyond them is a bad request.

#include <map>
#include <string>
#include <vector>

#include "net/server_socket.h"

class CHttpActor : public CActor {
 public:
  static constexpr std::size_t kLineLimit = 8192;
  static constexpr std::size_t kHeaderLineLimit = 100;
  static constexpr long long kBodyLimit = 16 * 1024 * 1024;

  CHttpActor(int socket, std::string peer) : CActor(socket, std::move(peer)) {}

  bool onData(const char* bytes, std::size_t length) override;

  // The answer: the status text ("200 OK"), the body, whether the
  // connection is kept, extra header lines in name order.
  void respondWithHeaders(const std::string& status, const std::string& body, bool keepAlive,
                          const std::map<std::string, std::string>& headers);
  void respond(const std::string& status, const std::string& body, bool keepAlive) {
    respondWithHeaders(status, body, keepAlive, {});
  }
  void respondOk(const std::string& body) { respond("200 OK", body, true); }

  // The head of an answer at the given time (UTC seconds).
  static std::string responseHead(const std::string& status, std::size_t bodyLength, bool keepAlive,
                                  const std::map<std::string, std::string>& headers, long long now);

 protected:
  virtual void onGet(const std::string& target) = 0;
  virtual void onPost(const std::string& target, const std::string& body) = 0;

 private:
  enum State { FRESH = 0, METHOD, TARGET, VERSION, HEADERS, HEAD_DONE };

  // Takes one byte of the request line or head; false on a bad request.
  bool takeHeadByte(char byte);
  bool endOfHead();
  void reset();

  State state_ = FRESH;
  bool broken_ = false;
  std::string method_;
  bool post_ = false;
  std::string target_;
  std::string version_;
  bool crSeen_ = false;
  std::string line_;
  std::vector<std::string> lines_;
  std::map<std::string, std::string> headers_;
  long long contentLength_ = 0;
  std::string body_;
};
