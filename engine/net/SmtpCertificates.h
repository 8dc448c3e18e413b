#pragma once
// The certificate check of the SMTP client's TLS handshake: installed into the connection's
// OpenSSL context from libcurl's context callback, it reports every certificate the server
// presents (libcurl's own certificate info is empty when a handshake fails) and keeps the
// platform's verdict, the server's name included.
//
// Runs inside the handshake on the sending thread. A report that throws fails the handshake;
// the exception is kept for the sender to throw once libcurl has returned.
#include <exception>
#include <functional>
#include <string>

#include "engine/net/SmtpClient.h"

struct x509_store_ctx_st;  // OpenSSL's X509_STORE_CTX

namespace engine {

class CertificateWatch {
 public:
  using Report = std::function<void(const CertificateCheck&)>;
  CertificateWatch(std::string host, Report report)
      : host_(std::move(host)), report_(std::move(report)) {}
  CertificateWatch(const CertificateWatch&) = delete;
  CertificateWatch& operator=(const CertificateWatch&) = delete;

  // sslContext is the SSL_CTX libcurl hands its context callback; the watch must outlive the
  // transfer. Throws SmtpError when OpenSSL cannot take the check.
  void Install(void* sslContext);
  std::exception_ptr error() const { return error_; }

 private:
  static int Verify(int ok, ::x509_store_ctx_st* store);
  std::string host_;
  Report report_;
  std::exception_ptr error_;
};

}  // namespace engine
