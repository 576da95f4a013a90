#include "net/server_socket.h"

#include <vector>

#include "platform/sockets.h"

namespace {
// Where a server pass failed.
constexpr int kListenerNotCreated = 175;
constexpr int kBindFailed = 203;
constexpr int kListenFailed = 209;
constexpr int kSelectFailed = 254;
constexpr int kAcceptFailed = 271;
constexpr int kConnectionReceiveFailed = 66;
constexpr int kConnectionSendFailed = 94;
}  // namespace

CActor::~CActor() { platform::closeSocket(socket_); }

bool CActor::onData(const char* bytes, std::size_t length) {
  queueSend(std::string(bytes, length));
  return false;
}

void CActor::queueSend(std::string block) {
  if (!block.empty()) queue_.push_back(std::move(block));
}

bool CActor::closeWith(int place, int error) {
  errorPlace_ = place;
  systemError_ = error;
  return true;
}

bool CActor::receiveStep() {
  char buffer[kReceiveLimit + 1];
  int error = 0;
  const long got = platform::receiveBytes(socket_, buffer, kReceiveLimit, error);
  if (got == 0) return true;
  if (got < 0) return error == platform::kWouldBlock ? false : closeWith(kConnectionReceiveFailed, error);
  buffer[got] = 0;
  return onData(buffer, static_cast<std::size_t>(got));
}

bool CActor::sendStep() {
  while (!queue_.empty()) {
    const std::string& front = queue_.front();
    int error = 0;
    const long sent = platform::sendBytes(socket_, front.data() + frontSent_, front.size() - frontSent_, error);
    if (sent < 0) return error == platform::kWouldBlock ? false : closeWith(kConnectionSendFailed, error);
    frontSent_ += static_cast<std::size_t>(sent);
    if (frontSent_ < front.size()) return false;
    queue_.pop_front();
    frontSent_ = 0;
  }
  return false;
}

CServerSocket::CServerSocket(std::shared_ptr<CActorFactory> factory, uint16_t port, uint32_t address)
    : factory_(std::move(factory)), port_(port), address_(address) {}

CServerSocket::~CServerSocket() { closeAll(); }

void CServerSocket::closeAll() {
  connections_.clear();
  if (listener_ >= 0) platform::closeSocket(listener_);
  listener_ = -1;
}

bool CServerSocket::failPass(int place, int error) {
  errorPlace_ = place;
  systemError_ = error;
  closeAll();
  return true;
}

uint16_t CServerSocket::port() const { return listener_ >= 0 ? platform::boundPort(listener_) : port_; }

bool CServerSocket::pump() {
  int error = 0;
  if (listener_ < 0) {
    int step = 0;
    if (platform::startListening(address_, port_, listener_, error, step)) {
      if (step == 0) {
        errorPlace_ = kListenerNotCreated;
        systemError_ = error;
        return true;
      }
      return failPass(step == 1 ? kBindFailed : kListenFailed, error);
    }
  }
  std::vector<platform::CSocketReady> watched{{listener_, true, false}};
  for (auto entry = connections_.begin(); entry != connections_.end();) {
    if (entry->second->shouldClose()) {
      entry = connections_.erase(entry);
      continue;
    }
    if (watched.size() < kWatchedLimit) watched.push_back({entry->first, true, entry->second->wantsToSend()});
    ++entry;
  }
  if (platform::pollSockets(watched, error)) return failPass(kSelectFailed, error);
  bool any = false;
  if (watched[0].readable) {
    any = true;
    int socket = -1;
    uint32_t peer = 0;
    if (platform::acceptConnection(listener_, socket, peer, error)) {
      if (error != platform::kWouldBlock) return failPass(kAcceptFailed, error);
    } else {
      connections_[socket] = factory_->createActor(socket, platform::ipv4Text(peer));
    }
  }
  for (std::size_t i = 1; i < watched.size(); ++i) {
    if (!watched[i].readable) continue;
    any = true;
    const auto found = connections_.find(watched[i].socket);
    if (found != connections_.end() && found->second->receiveStep()) connections_.erase(found);
  }
  for (std::size_t i = 1; i < watched.size(); ++i) {
    if (!watched[i].writable) continue;
    any = true;
    const auto found = connections_.find(watched[i].socket);
    if (found != connections_.end() && found->second->sendStep()) connections_.erase(found);
  }
  return !any;
}
