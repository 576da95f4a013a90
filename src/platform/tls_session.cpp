/*
 * Runs a client TLS session over a socket the caller has already connected, calling OpenSSL
 * through functions looked up at run time. start builds the context and session, handshake is
 * repeated until it stops answering Again, and then write and read carry data. The latter two pass
 * unsuccessful results to failure, which maps them to the socket layer's error numbers.
 */
#include "platform/tls_session.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "platform/shared_library.h"
#include "platform/sockets.h"

namespace platform {

namespace {

CSharedLibrary& libssl() {
  static CSharedLibrary library("libssl.so.3", "https addresses");
  return library;
}

#define SSL_FUNCTION(name) VELMORA_LIBRARY_FUNCTION(libssl(), name)

SSL* session(void* ssl) { return static_cast<SSL*>(ssl); }

}  // namespace

CTlsSession::~CTlsSession() {
  if (ssl_) SSL_FUNCTION(SSL_free)(session(ssl_));
  if (context_) SSL_FUNCTION(SSL_CTX_free)(static_cast<SSL_CTX*>(context_));
}

// Call it once per object, since it overwrites both pointers. They are stored before being
// checked, so the destructor frees whatever was made when a later step fails.
bool CTlsSession::start(int socket, const std::string& host, std::string& reason) {
  const auto method = SSL_FUNCTION(TLS_client_method);
  const auto newContext = SSL_FUNCTION(SSL_CTX_new);
  const auto verifyPaths = SSL_FUNCTION(SSL_CTX_set_default_verify_paths);
  const auto setVerify = SSL_FUNCTION(SSL_CTX_set_verify);
  const auto newSession = SSL_FUNCTION(SSL_new);
  const auto setFd = SSL_FUNCTION(SSL_set_fd);
  const auto control = SSL_FUNCTION(SSL_ctrl);
  const auto setHost = SSL_FUNCTION(SSL_set1_host);
  // None of the functions fetched above is called until the library reports itself complete.
  if (!libssl().complete()) {
    reason = libssl().error();
    return true;
  }
  SSL_CTX* context = newContext(method());
  context_ = context;
  if (!context || verifyPaths(context) != 1) {
    reason = "the TLS library could not be set up";
    return true;
  }
  // With SSL_VERIFY_PEER a client's handshake fails on a bad certificate; the null callback keeps
  // OpenSSL's own verdict.
  setVerify(context, SSL_VERIFY_PEER, nullptr);
  SSL* ssl = newSession(context);
  ssl_ = ssl;
  uint32_t address = 0;
  // parseIpv4 answers true when the text is not a dotted address. Only names are sent as SNI,
  // which does not allow address literals.
  const bool isName = parseIpv4(host, address);
  if (!ssl || setFd(ssl, socket) != 1 || setHost(ssl, host.c_str()) != 1 ||
      (isName && control(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(host.c_str())) != 1)) {
    reason = "the TLS connection could not be set up";
    return true;
  }
  return false;
}

CTlsSession::Step CTlsSession::handshake(std::string& reason) {
  const int result = SSL_FUNCTION(SSL_connect)(session(ssl_));
  if (result == 1) return Step::Done;
  const int why = SSL_FUNCTION(SSL_get_error)(session(ssl_), result);
  // Not an error: the caller waits for the socket and calls handshake again.
  if (why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE) return Step::Again;
  const long verified = SSL_FUNCTION(SSL_get_verify_result)(session(ssl_));
  if (verified != X509_V_OK) {
    reason = std::string("the server's certificate is not trusted: ") + SSL_FUNCTION(X509_verify_cert_error_string)(verified);
  } else {
    reason = "the TLS handshake failed";
  }
  return Step::Failed;
}

// Must directly follow the call that gave result, because SSL_get_error also consults the thread's
// error queue. A close announced by the peer gives 0 and leaves error untouched.
long CTlsSession::failure(int result, int& error, std::string& reason) {
  const int why = SSL_FUNCTION(SSL_get_error)(session(ssl_), result);
  if (why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE) {
    error = kWouldBlock;
    return -1;
  }
  if (why == SSL_ERROR_ZERO_RETURN) return 0;
  error = kConnectionReset;
  reason = "the TLS connection failed";
  return -1;
}

long CTlsSession::write(const void* data, std::size_t size, int& error, std::string& reason) {
  // OpenSSL leaves SSL_write with zero bytes undefined.
  if (size == 0) return 0;
  // SSL_write takes an int, so one call offers at most 1 GiB: of 3 GiB, the caller sends the rest
  // in later calls. After kWouldBlock it must repeat the call with the same buffer and size.
  const int chunk = size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
  const int result = SSL_FUNCTION(SSL_write)(session(ssl_), data, chunk);
  return result > 0 ? result : failure(result, error, reason);
}

// OpenSSL may hold decrypted bytes that polling the socket does not show, so read on until
// kWouldBlock before waiting.
long CTlsSession::read(void* buffer, std::size_t size, int& error, std::string& reason) {
  const int chunk = size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
  const int result = SSL_FUNCTION(SSL_read)(session(ssl_), buffer, chunk);
  return result > 0 ? result : failure(result, error, reason);
}

}  // namespace platform
