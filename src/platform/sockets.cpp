/*
 * Wraps the system's IPv4 TCP calls and translates errno values through socketErrorOf before they
 * reach a caller. Outgoing connections and listeners both begin with newSocket and setOptions; the
 * caller then watches them with pollSockets, asks connectionError how a connect ended, and moves
 * bytes or accepts peers. Addresses stay in network order throughout, while ports are in host
 * order at the interface. No state is kept between calls.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

void setOptions(int socket, bool reuse) {
  const int one = 1;
  // Zeroed, so l_onoff is 0: close returns at once and the system still tries to deliver queued
  // bytes.
  linger off{};
  (void)setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  (void)setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Lets a restarted listener bind its port while old connections on it are still in TIME_WAIT.
  if (reuse) (void)setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
}

// True on failure. F_SETFL replaces the whole flag set, so the present flags are read first and
// kept.
bool makeNonBlocking(int socket) {
  const int flags = fcntl(socket, F_GETFL, 0);
  return flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0;
}

// A non-blocking IPv4 TCP socket; true on failure with error set.
bool newSocket(int& socket, int& error) {
  socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket >= 0 && !makeNonBlocking(socket)) return false;
  // Reached when socket() or the switch to non-blocking failed; errno is translated before close
  // can overwrite it.
  error = socketErrorOf(errno);
  if (socket >= 0) ::close(socket);
  socket = kNoSocket;
  return true;
}

sockaddr_in socketAddress(uint32_t address, uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = address;
  return to;
}

}  // namespace

int socketErrorOf(int errnoValue) {
  switch (errnoValue) {
    case 0: return 0;
    // EWOULDBLOCK gets its own label only where its value differs, since equal case labels do not
    // compile.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return kWouldBlock;
    case EINPROGRESS: return kInProgress;
    case EALREADY: return 10037;
    case EBADF: return 10009;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case ENOTSOCK: return 10038;
    case EADDRINUSE: return kAddressInUse;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET:
    case EPIPE: return kConnectionReset;
    case ENOBUFS: return 10055;
    case ENOTCONN: return 10057;
    case ETIMEDOUT: return kTimedOut;
    case ECONNREFUSED: return kConnectionRefused;
    case EHOSTUNREACH: return 10065;
    // An unlisted value passes through untranslated: EACCES, 13 on Linux, stays 13.
    default: return errnoValue;
  }
}

bool parseIpv4(const std::string& text, uint32_t& address) {
  in_addr parsed{};
  // inet_pton answers 1 only for a complete dotted address; otherwise address is left untouched.
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return true;
  address = parsed.s_addr;
  return false;
}

bool resolveIpv4(const std::string& host, uint32_t& address, int& error) {
  // A dotted address is answered here without asking the resolver.
  if (!parseIpv4(host, address)) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    error = kHostNotFound;
    return true;
  }
  // The cast holds because the hints admit AF_INET results only. The address is copied out before
  // the list is freed.
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return false;
}

std::string ipv4Text(uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr in{};
  in.s_addr = address;
  inet_ntop(AF_INET, &in, text, sizeof text);
  return text;
}

bool isLoopback(uint32_t address) { return (ntohl(address) >> 24) == 127; }

bool startConnect(uint32_t address, uint16_t port, int& socket, int& error, int& step) {
  step = 0;
  if (newSocket(socket, error)) return true;
  setOptions(socket, false);
  step = 1;
  const sockaddr_in to = socketAddress(address, port);
  // EINPROGRESS is the normal answer of a non-blocking connect and counts as started. The outcome
  // comes later: once the socket polls writable, connectionError tells whether it succeeded.
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0 && errno != EINPROGRESS) {
    error = socketErrorOf(errno);
    ::close(socket);
    socket = kNoSocket;
    return true;
  }
  return false;
}

// Reading SO_ERROR also clears it, so a second call no longer reports the same failure.
int connectionError(int socket) {
  int value = 0;
  socklen_t size = sizeof value;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &value, &size) < 0) return socketErrorOf(errno);
  return socketErrorOf(value);
}

bool pollSockets(std::vector<CSocketReady>& sockets, int& error) {
  std::vector<pollfd> polled;
  polled.reserve(sockets.size());
  for (const CSocketReady& entry : sockets) {
    short events = 0;
    if (entry.wantRead) events |= POLLIN;
    if (entry.wantWrite) events |= POLLOUT;
    polled.push_back(pollfd{entry.socket, events, 0});
  }
  // poll skips negative descriptors and gives them no events, so an entry holding kNoSocket comes
  // back neither readable nor writable.
  if (::poll(polled.data(), polled.size(), 0) < 0) {
    error = socketErrorOf(errno);
    return true;
  }
  for (std::size_t i = 0; i < sockets.size(); ++i) {
    const short got = polled[i].revents;
    // poll reports these three even when not asked for. They count as ready in the wanted
    // directions, so the caller's next send or receive meets the actual error or end of stream.
    const bool failed = (got & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    sockets[i].readable = sockets[i].wantRead && ((got & POLLIN) != 0 || failed);
    sockets[i].writable = sockets[i].wantWrite && ((got & POLLOUT) != 0 || failed);
  }
  return false;
}

long sendBytes(int socket, const void* data, std::size_t size, int& error) {
  // May take fewer bytes than offered, so the caller keeps the rest. MSG_NOSIGNAL turns SIGPIPE
  // into EPIPE, which becomes kConnectionReset.
  const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
  if (sent < 0) error = socketErrorOf(errno);
  return static_cast<long>(sent);
}

long receiveBytes(int socket, void* buffer, std::size_t size, int& error) {
  const ssize_t got = ::recv(socket, buffer, size, 0);
  if (got < 0) error = socketErrorOf(errno);
  return static_cast<long>(got);
}

void closeSocket(int socket) {
  // Lets kNoSocket be passed. The caller's own variable is not reset, so it must forget the
  // descriptor afterwards.
  if (socket < 0) return;
  (void)::shutdown(socket, SHUT_RDWR);
  (void)::close(socket);
}

bool startListening(uint32_t address, uint16_t port, int& socket, int& error, int& step) {
  step = 0;
  if (newSocket(socket, error)) return true;
  setOptions(socket, true);
  const sockaddr_in at = socketAddress(address, port);
  // Set before each call, so that on failure step names the one that went wrong.
  step = 1;
  bool failed = ::bind(socket, reinterpret_cast<const sockaddr*>(&at), sizeof at) < 0;
  if (!failed) {
    step = 2;
    failed = ::listen(socket, 128) < 0;
  }
  if (failed) {
    error = socketErrorOf(errno);
    ::close(socket);
    socket = kNoSocket;
  }
  return failed;
}

bool acceptConnection(int listener, int& socket, uint32_t& peer, int& error) {
  sockaddr_in from{};
  socklen_t size = sizeof from;
  // On Linux an accepted socket does not inherit O_NONBLOCK from its listener, so both flags are
  // asked for here.
  socket = ::accept4(listener, reinterpret_cast<sockaddr*>(&from), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (socket < 0) {
    error = socketErrorOf(errno);
    socket = kNoSocket;
    return true;
  }
  const int one = 1;
  (void)setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  peer = from.sin_addr.s_addr;
  return false;
}

// Answers 0 when the system cannot tell, which is also the port of a socket not yet bound.
uint16_t boundPort(int socket) {
  sockaddr_in at{};
  socklen_t size = sizeof at;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&at), &size) < 0) return 0;
  return ntohs(at.sin_port);
}

}  // namespace platform
