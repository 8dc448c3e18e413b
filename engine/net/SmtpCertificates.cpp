/*
 * Hooks a reporting callback into OpenSSL's certificate verification. Install stores the watch in
 * a slot of the SSL_CTX, sets the expected host and registers Verify; during the handshake OpenSSL
 * calls Verify, which finds the watch again through that slot, describes the certificate and hands
 * it to the report. The verdict itself stays OpenSSL's, except that a throwing report turns it
 * into a refusal.
 */
#include "engine/net/SmtpCertificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>
#include <mutex>

namespace engine {

namespace {

// Each call to SSL_CTX_get_ex_new_index reserves another slot, so the process asks once and shares
// the index. It stays negative when OpenSSL has none to give.
int WatchIndex() {
  static int index = -1;
  static std::once_flag once;
  std::call_once(once,
                 [] { index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr); });
  return index;
}

struct BioDeleter {
  void operator()(BIO* b) const { BIO_free(b); }
};

// Whatever an OpenSSL printer wrote into a memory buffer.
template <class Print>
std::string Printed(Print print) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
  if (!bio) return "?";
  print(bio.get());
  char* data = nullptr;
  // data points into the BIO's own buffer, so the text is copied out before the BIO is freed.
  long n = BIO_get_mem_data(bio.get(), &data);
  return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

std::string NameOf(const X509_NAME* name) {
  return Printed([&](BIO* b) { X509_NAME_print_ex(b, name, 0, XN_FLAG_RFC2253); });
}

std::string Describe(X509* cert) {
  if (!cert) return "(none)";
  std::string serial = "?";
  // Converting the serial makes a new number and a new string, both freed here; if either fails,
  // the serial reads "?".
  if (BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr)) {
    if (char* hex = BN_bn2hex(bn)) {
      serial = hex;
      OPENSSL_free(hex);
    }
    BN_free(bn);
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  std::string fingerprint;
  // Two hex digits a byte with colons between: bytes 0x0A 0xFF read "0A:FF". A failed digest
  // leaves the fingerprint empty.
  if (X509_digest(cert, EVP_sha256(), md, &len) == 1) {
    static const char* kHex = "0123456789ABCDEF";
    for (unsigned int i = 0; i < len; ++i) {
      if (i) fingerprint += ':';
      fingerprint += kHex[md[i] >> 4];
      fingerprint += kHex[md[i] & 0xF];
    }
  }
  auto time = [](const ASN1_TIME* t) { return Printed([&](BIO* b) { ASN1_TIME_print(b, t); }); };
  return "[Subject] " + NameOf(X509_get_subject_name(cert)) + " [Issuer] " +
         NameOf(X509_get_issuer_name(cert)) + " [Serial] " + serial + " [Not Before] " +
         time(X509_get0_notBefore(cert)) + " [Not After] " + time(X509_get0_notAfter(cert)) +
         " [SHA-256] " + fingerprint;
}

std::string ChainOf(X509_STORE_CTX* store) {
  // The chain is borrowed from the store and must not be freed; it may be null.
  STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(store);
  std::string out;
  for (int i = 0; chain && i < sk_X509_num(chain); ++i) {
    if (i) out += " / ";
    out += NameOf(X509_get_subject_name(sk_X509_value(chain, i)));
  }
  return out.empty() ? "(empty)" : out;
}

// The verdict in the terms of a TLS policy: a name that does not match, or a chain that does
// not lead to a trusted root (or is otherwise unusable).
std::string Errors(int ok, int error) {
  if (ok) return "None";
  std::string why = X509_verify_cert_error_string(error);
  if (error == X509_V_ERR_HOSTNAME_MISMATCH || error == X509_V_ERR_IP_ADDRESS_MISMATCH)
    return "RemoteCertificateNameMismatch (" + why + ")";
  return "RemoteCertificateChainErrors (" + why + ")";
}

}  // namespace

void CertificateWatch::Install(void* sslContext) {
  auto* ctx = static_cast<SSL_CTX*>(sslContext);
  int index = WatchIndex();
  if (index < 0 || SSL_CTX_set_ex_data(ctx, index, this) != 1)
    throw SmtpError(SmtpError::Kind::Tls, "the certificate check could not be installed");
  // The name is checked inside the verification too, so that a certificate for another host
  // is reported as such rather than only refused afterwards.
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
  // This call succeeds only if the host is a literal IP address; otherwise the host is matched as
  // a DNS name.
  if (X509_VERIFY_PARAM_set1_ip_asc(param, host_.c_str()) != 1)
    X509_VERIFY_PARAM_set1_host(param, host_.c_str(), host_.size());
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, &CertificateWatch::Verify);
}

// OpenSSL may call this more than once for a certificate, as it calls for each problem it finds as
// well as for a certificate that passes.
int CertificateWatch::Verify(int ok, X509_STORE_CTX* store) {
  auto* ssl =
      static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* self =
      ssl ? static_cast<CertificateWatch*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), WatchIndex()))
          : nullptr;
  // Without a watch there is nobody to report to, and OpenSSL's verdict stands.
  if (!self) return ok;
  try {
    CertificateCheck check;
    check.depth = X509_STORE_CTX_get_error_depth(store);
    check.certificate = Describe(X509_STORE_CTX_get_current_cert(store));
    check.chain = ChainOf(store);
    check.errors = Errors(ok, X509_STORE_CTX_get_error(store));
    check.accepted = ok != 0;
    if (self->report_) self->report_(check);
  } catch (...) {
    // An exception must not unwind through OpenSSL's C code; it is kept, and 0 ends the handshake.
    self->error_ = std::current_exception();
    return 0;
  }
  return ok;
}

}  // namespace engine
