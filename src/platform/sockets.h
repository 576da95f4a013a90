#pragma once
// IPv4 TCP sockets for the HTTP client and the debug server. Every socket
// made here is non-blocking; waits are polls with a zero time-out, so no
// call blocks except host-name resolution. A socket is a plain descriptor
// owned by whoever received it, who closes it with closeSocket. Errors are
// WinSock's numbers (scripts see them in result texts): kWouldBlock for a
// call that has nothing to do yet, resolver failures as kHostNotFound.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr int kNoSocket = -1;

// The error numbers the engine reports, as WinSock gives them.
constexpr int kWouldBlock = 10035;
constexpr int kInProgress = 10036;
constexpr int kAddressInUse = 10048;
constexpr int kConnectionReset = 10054;
constexpr int kTimedOut = 10060;
constexpr int kConnectionRefused = 10061;
constexpr int kHostNotFound = 11001;

// The WinSock number of an errno value (unknown ones as they are).
int socketErrorOf(int errnoValue);

// A dotted IPv4 address into network order; true when the text is none.
bool parseIpv4(const std::string& text, uint32_t& address);
// The address of a name or dotted address (the first IPv4 answer); blocks
// while the resolver asks. True on failure with error set.
bool resolveIpv4(const std::string& host, uint32_t& address, int& error);
std::string ipv4Text(uint32_t address);
// 127.0.0.0/8.
bool isLoopback(uint32_t address);

// A non-blocking TCP socket with lingering off and TCP_NODELAY, its
// connection started; true on failure with error set. step tells which
// call failed: 0 socket(), 1 connect().
bool startConnect(uint32_t address, uint16_t port, int& socket, int& error, int& step);
// The pending error of a connection being made (SO_ERROR), 0 when none.
int connectionError(int socket);

// Zero-wait readiness of several sockets; true when the poll failed.
struct CSocketReady {
  int socket = kNoSocket;
  bool wantRead = false;
  bool wantWrite = false;
  bool readable = false;  // also set for a closed or failed peer
  bool writable = false;
};
bool pollSockets(std::vector<CSocketReady>& sockets, int& error);

// Sends or receives what the socket takes now: the byte count, or -1 with
// error set (kWouldBlock: nothing now). receiveBytes answers 0 when the
// peer closed the connection. Writing to a closed peer never raises a
// signal.
long sendBytes(int socket, const void* data, std::size_t size, int& error);
long receiveBytes(int socket, void* buffer, std::size_t size, int& error);

// Shuts the connection down both ways and closes the descriptor.
void closeSocket(int socket);

// A non-blocking listening socket on the address and port (SO_REUSEADDR,
// lingering off, TCP_NODELAY, backlog 128); true on failure with error
// set. step tells which call failed: 0 socket(), 1 bind(), 2 listen().
bool startListening(uint32_t address, uint16_t port, int& socket, int& error, int& step);
// The next waiting connection (non-blocking, TCP_NODELAY) and its peer;
// true on failure with error set (kWouldBlock: none waiting).
bool acceptConnection(int listener, int& socket, uint32_t& peer, int& error);
// The port a socket is bound to (for listeners on port 0).
uint16_t boundPort(int socket);

}  // namespace platform
