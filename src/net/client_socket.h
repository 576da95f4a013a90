#pragma once
// A non-blocking IPv4 TCP client with a queue of outgoing byte blocks, over
// TLS for https addresses. Nothing waits but host-name resolution: every
// call does what the socket allows now and the caller calls again on a
// later frame. A failure closes the socket and keeps where it happened
// (error_codes.h) and the system's error number. A connection that makes
// no progress within the time-out fails too. Main thread only.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace platform {
class CTlsSession;
}

class CClientSocket {
 public:
  enum ConnectionState { NOT_CONNECTED = 0, CONNECTING = 1, CONNECTED = 2 };
  enum class Received { Data, Nothing, Closed, Failed };

  static constexpr uint32_t kDefaultTimeoutMs = 30000;

  CClientSocket(std::string host, uint16_t port, bool secure);
  virtual ~CClientSocket();
  CClientSocket(const CClientSocket&) = delete;
  CClientSocket& operator=(const CClientSocket&) = delete;

  // Connects when there is no connection yet (resolving the host, which
  // blocks), then writes what the socket takes of the queue. True when it
  // failed.
  bool sendPending();
  void queue(std::string bytes);
  std::size_t pendingBytes() const;
  // What has arrived, into block (replacing its contents).
  Received receive(std::string& block);
  void close();
  // Closes the socket and keeps where and why it failed; answers true.
  bool fail(int place, int systemError);

  void setTimeout(uint32_t milliseconds) { timeout_ = std::chrono::milliseconds(milliseconds); }
  int connectionState() const { return state_; }
  int errorPlace() const { return errorPlace_; }
  int systemError() const { return systemError_; }
  // Why a TLS connection failed (UTF-8); empty otherwise.
  const std::string& reason() const { return reason_; }
  const std::string& host() const { return host_; }
  uint16_t port() const { return port_; }
  bool secure() const { return secure_; }

 protected:
  // Aims the socket at another server (closing the connection); the queue
  // is emptied.
  void retarget(std::string host, uint16_t port, bool secure);
  // No progress within the time-out: fails with the place given.
  bool expired(int place);

 private:
  bool connect();
  bool advanceHandshake();
  long write(const std::string& bytes, std::size_t from, int& error);
  long read(char* buffer, std::size_t size, int& error);
  void progressed() { lastProgress_ = std::chrono::steady_clock::now(); }

  std::string host_;
  uint16_t port_;
  bool secure_;
  int errorPlace_ = 0;
  int systemError_ = 0;
  int socket_ = -1;
  int state_ = NOT_CONNECTED;
  bool handshaken_ = false;
  std::unique_ptr<platform::CTlsSession> tls_;
  std::deque<std::string> queue_;
  std::size_t frontSent_ = 0;
  std::size_t blockSize_ = 4095;
  std::string reason_;
  std::chrono::milliseconds timeout_{kDefaultTimeoutMs};
  std::chrono::steady_clock::time_point lastProgress_;
};
