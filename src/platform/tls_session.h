#pragma once
// The client side of a TLS connection over a connected non-blocking socket,
// through OpenSSL (libssl, opened the first time a game asks for an https
// address). The server's certificate is verified against the system's
// trust store (SSL_CERT_FILE and SSL_CERT_DIR name others) and must be
// issued to the host asked for; a failed verification fails the handshake,
// never falls back to plain text. The socket stays the caller's. Main
// thread only.

#include <cstddef>
#include <string>

namespace platform {

class CTlsSession {
 public:
  enum class Step { Done, Again, Failed };

  CTlsSession() = default;
  ~CTlsSession();
  CTlsSession(const CTlsSession&) = delete;
  CTlsSession& operator=(const CTlsSession&) = delete;

  // Prepares the handshake with host (a name or a dotted address) over
  // socket; true on failure with the reason (UTF-8) in reason.
  bool start(int socket, const std::string& host, std::string& reason);
  // Advances the handshake as far as the socket allows now.
  Step handshake(std::string& reason);
  // As sendBytes and receiveBytes (sockets.h): the byte count, 0 when the
  // peer closed (read only), or -1 with error set (kWouldBlock: nothing
  // now) and the reason in reason.
  long write(const void* data, std::size_t size, int& error, std::string& reason);
  long read(void* buffer, std::size_t size, int& error, std::string& reason);

 private:
  long failure(int result, int& error, std::string& reason);

  void* context_ = nullptr;  // SSL_CTX
  void* ssl_ = nullptr;      // SSL
};

}  // namespace platform
