/*
 * Carries one outgoing connection forward in small steps: sendPending goes from name lookup
 * through TCP connect and, when secure_, the TLS handshake to writing the queue, and receive reads
 * afterwards. state_ and handshaken_ record how far it has got, so a step that would block returns
 * and the next call resumes there. The functions returning bool answer true for failure. Completed
 * steps restart the clock in lastProgress_, against which expired measures the time-out.
 */
#include "net/client_socket.h"

#include <vector>

#include "net/error_codes.h"
#include "platform/sockets.h"
#include "platform/tls_session.h"

namespace {
// Reads grow by doubling up to this block size.
constexpr std::size_t kLargestBlock = 1u << 20;
}  // namespace

CClientSocket::CClientSocket(std::string host, uint16_t port, bool secure)
    : host_(std::move(host)), port_(port), secure_(secure) {
  progressed();
}

CClientSocket::~CClientSocket() { close(); }

// Harmless to repeat, because socket_ is -1 afterwards. The TLS session was started on this
// descriptor, so it goes first. The queue and the stored error stay.
void CClientSocket::close() {
  tls_.reset();
  handshaken_ = false;
  if (socket_ >= 0) platform::closeSocket(socket_);
  socket_ = -1;
  state_ = NOT_CONNECTED;
}

void CClientSocket::retarget(std::string host, uint16_t port, bool secure) {
  close();
  host_ = std::move(host);
  port_ = port;
  secure_ = secure;
  queue_.clear();
  frontSent_ = 0;
  progressed();
}

bool CClientSocket::fail(int place, int systemError) {
  errorPlace_ = place;
  systemError_ = systemError;
  close();
  return true;
}

// False means keep waiting, so callers return it directly. With the default 30000 ms, 29999 ms
// without progress still passes and 30000 ms fails.
bool CClientSocket::expired(int place) {
  if (std::chrono::steady_clock::now() - lastProgress_ < timeout_) return false;
  return fail(place, platform::kTimedOut);
}

void CClientSocket::queue(std::string bytes) {
  // Dropping empty blocks keeps pendingBytes at 0 exactly when the queue is empty.
  if (!bytes.empty()) queue_.push_back(std::move(bytes));
}

std::size_t CClientSocket::pendingBytes() const {
  std::size_t total = 0;
  for (const std::string& block : queue_) total += block.size();
  // Blocks of 100 and 50 bytes with 30 bytes of the first sent give 120.
  return total - frontSent_;
}

bool CClientSocket::connect() {
  uint32_t address = 0;
  int error = 0;
  if (platform::resolveIpv4(host_, address, error)) return fail(net_error::kHostNotResolved, error);
  int step = 0;
  if (platform::startConnect(address, port_, socket_, error, step)) {
    return fail(step == 0 ? net_error::kSocketNotCreated : net_error::kConnectFailed, error);
  }
  state_ = CONNECTING;
  // Restarted here so that the time blocked in name resolution does not count against the
  // connection attempt.
  progressed();
  return false;
}

bool CClientSocket::advanceHandshake() {
  if (!tls_) {
    tls_ = std::make_unique<platform::CTlsSession>();
    if (tls_->start(socket_, host_, reason_)) return fail(net_error::kTlsFailed, 0);
  }
  // Done and Again both answer false; the caller tells them apart by handshaken_. Again leaves the
  // clock running, so the whole handshake must fit in one time-out.
  switch (tls_->handshake(reason_)) {
    case platform::CTlsSession::Step::Done:
      handshaken_ = true;
      progressed();
      return false;
    case platform::CTlsSession::Step::Again: return false;
    case platform::CTlsSession::Step::Failed: return fail(net_error::kTlsFailed, 0);
  }
  return false;
}

long CClientSocket::write(const std::string& bytes, std::size_t from, int& error) {
  if (tls_) return tls_->write(bytes.data() + from, bytes.size() - from, error, reason_);
  return platform::sendBytes(socket_, bytes.data() + from, bytes.size() - from, error);
}

long CClientSocket::read(char* buffer, std::size_t size, int& error) {
  if (tls_) return tls_->read(buffer, size, error, reason_);
  return platform::receiveBytes(socket_, buffer, size, error);
}

bool CClientSocket::sendPending() {
  if (socket_ < 0 && connect()) return true;
  // With an empty queue and no TLS the body never runs, and state_ stays CONNECTING until
  // something is queued.
  while (!queue_.empty() || (secure_ && !handshaken_)) {
    std::vector<platform::CSocketReady> ready{{socket_, state_ != CONNECTED, true}};
    int error = 0;
    if (platform::pollSockets(ready, error)) return fail(net_error::kSelectFailed, error);
    if (state_ == CONNECTING) {
      const int pending = platform::connectionError(socket_);
      if (pending != 0 && pending != platform::kWouldBlock && pending != platform::kInProgress) {
        return fail(net_error::kConnectionAttemptFailed, pending);
      }
      if (!ready[0].writable) return expired(net_error::kConnectionAttemptFailed);
      state_ = CONNECTED;
      progressed();
    }
    if (secure_ && !handshaken_) {
      if (advanceHandshake()) return true;
      if (!handshaken_) return expired(net_error::kTlsFailed);
      // The queue may be empty once the handshake is done, so the loop condition must be tested
      // again before front() is used.
      continue;
    }
    if (!ready[0].writable) return expired(net_error::kSendFailed);
    const long sent = write(queue_.front(), frontSent_, error);
    if (sent < 0) {
      if (error == platform::kWouldBlock) return expired(net_error::kSendFailed);
      return fail(net_error::kSendFailed, error);
    }
    progressed();
    frontSent_ += static_cast<std::size_t>(sent);
    if (frontSent_ == queue_.front().size()) {
      queue_.pop_front();
      frontSent_ = 0;
    }
  }
  return false;
}

CClientSocket::Received CClientSocket::receive(std::string& block) {
  block.clear();
  if (state_ != CONNECTED || (secure_ && !handshaken_)) {
    fail(net_error::kReceiveBeforeConnect, 0);
    return Received::Failed;
  }
  block.resize(blockSize_);
  int error = 0;
  const long got = read(block.data(), blockSize_, error);
  if (got == 0) {
    block.clear();
    close();
    return Received::Closed;
  }
  if (got < 0) {
    block.clear();
    if (error == platform::kWouldBlock) {
      // Not a failure: the socket stays open, and expired overwrites this place if the time-out
      // has passed.
      errorPlace_ = net_error::kNoDataYet;
      return expired(net_error::kReceiveFailed) ? Received::Failed : Received::Nothing;
    }
    fail(net_error::kReceiveFailed, error);
    return Received::Failed;
  }
  progressed();
  block.resize(static_cast<std::size_t>(got));
  // A full buffer suggests more is waiting, so the next read asks for twice as much: 4095, 8190,
  // 16380 and so on.
  if (static_cast<std::size_t>(got) == blockSize_ && blockSize_ < kLargestBlock) blockSize_ *= 2;
  return Received::Data;
}
