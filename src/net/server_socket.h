#pragma once
// A small non-blocking TCP server polled once per frame: a listener made on
// the first pass (and again after a failure closed it) and one actor per
// accepted connection, made by the factory. Each pass watches at most
// kWatchedLimit sockets, accepts at most one connection and does at most
// one receive and one send round per connection. Main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

class CActor {
 public:
  static constexpr std::size_t kReceiveLimit = 4095;

  CActor(int socket, std::string peer) : socket_(socket), peer_(std::move(peer)) {}
  virtual ~CActor();
  CActor(const CActor&) = delete;
  CActor& operator=(const CActor&) = delete;

  // Received bytes; true closes the connection now. An actor of this
  // class echoes them.
  virtual bool onData(const char* bytes, std::size_t length);
  // True closes the connection before the next pass.
  virtual bool shouldClose() { return false; }
  // Sent when the socket next takes it.
  void queueSend(std::string block);

  // One receive, one send round; true when the connection closed.
  bool receiveStep();
  bool sendStep();
  bool wantsToSend() const { return !queue_.empty(); }
  int socket() const { return socket_; }
  const std::string& peer() const { return peer_; }
  int errorPlace() const { return errorPlace_; }

 private:
  bool closeWith(int place, int error);

  int socket_;
  std::string peer_;
  int errorPlace_ = 0;
  int systemError_ = 0;
  std::size_t frontSent_ = 0;
  std::deque<std::string> queue_;
};

class CActorFactory {
 public:
  virtual ~CActorFactory() = default;
  virtual std::unique_ptr<CActor> createActor(int socket, const std::string& peer) {
    return std::make_unique<CActor>(socket, peer);
  }
};

class CServerSocket {
 public:
  static constexpr std::size_t kWatchedLimit = 64;

  // address: where to listen (network order); on a loopback address only
  // this machine can reach it.
  CServerSocket(std::shared_ptr<CActorFactory> factory, uint16_t port, uint32_t address);
  virtual ~CServerSocket();
  CServerSocket(const CServerSocket&) = delete;
  CServerSocket& operator=(const CServerSocket&) = delete;

  // One pass; true when it failed or found nothing to do.
  bool pump();
  bool listening() const { return listener_ >= 0; }
  // The port listened on (the one given, or the system's choice for 0).
  uint16_t port() const;
  std::size_t connections() const { return connections_.size(); }
  int errorPlace() const { return errorPlace_; }

 private:
  bool failPass(int place, int error);
  void closeAll();

  std::shared_ptr<CActorFactory> factory_;
  uint16_t port_;
  uint32_t address_;
  int listener_ = -1;
  int errorPlace_ = 0;
  int systemError_ = 0;
  std::map<int, std::unique_ptr<CActor>> connections_;
};
