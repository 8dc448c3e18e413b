#include "engine/net/SmtpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/x509.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>

#include "engine/codec/Codec.h"
#include "engine/net/MailAddress.h"
#include "engine/net/SmtpCertificates.h"
#include "engine/net/SmtpTrace.h"
#include "engine/net/SocketDeadline.h"

namespace engine {

namespace {

using Kind = SmtpError::Kind;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Owns a libcurl string list. libcurl does not copy the lists given to it as options, so a
// HeaderList must live until the transfer is over.
class HeaderList {
 public:
  void Add(const std::string& line) {
    curl_slist* next = curl_slist_append(list_.get(), line.c_str());
    if (!next) throw SmtpError(Kind::BadMessage, "out of memory building the mail headers");
    // Appending to a list that has entries returns the same head, and resetting to that pointer
    // would free the list. Only the first append brings a new head.
    if (!list_) list_.reset(next);
  }
  curl_slist* get() const { return list_.get(); }

 private:
  std::unique_ptr<curl_slist, ListDeleter> list_;
};

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Text parts travel with CRLF line breaks, whatever the caller wrote.
std::string CanonicalLines(std::string_view text) {
  // A lone CR, a lone LF and a CRLF pair each become one CRLF: "a\nb\r\nc" gives "a\r\nb\r\nc".
  // Skipping the LF after a CR keeps the pair from counting twice.
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// RFC 5322 date, in UTC and in English whatever the process locale.
std::string MailDate() {
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  // tm_wday counts from Sunday and tm_mon from January, both from 0, which is the order of the
  // tables; tm_year 126 prints as 2026.
  return fmt::format("{}, {:02d} {} {} {:02d}:{:02d}:{:02d} +0000",
                     kDays[static_cast<size_t>(tm.tm_wday)], tm.tm_mday,
                     kMonths[static_cast<size_t>(tm.tm_mon)], tm.tm_year + 1900, tm.tm_hour,
                     tm.tm_min, tm.tm_sec);
}

// Three random 32-bit values make 24 hex digits before the sender's domain. Check has already made
// sure that there is an "@" with text after it.
std::string MessageId(const std::string& from) {
  std::random_device rd;
  std::string domain = from.substr(from.rfind('@') + 1);
  return fmt::format("<{:08x}{:08x}{:08x}@{}>", rd(), rd(), rd(), domain);
}

// After the server's goodbye (QUIT) has been said, its answer is awaited this long at most: the
// mail is accepted by then and the game stands still while it waits.
constexpr auto kGoodbye = std::chrono::seconds(1);

std::string Refused(const char* role, std::string_view address, const std::string& why) {
  return fmt::format("the {} \"{}\" cannot go out: {}", role, ShownAddress(address), why);
}

void Check(const SmtpOptions& o, const MailMessage& m) {
  if (o.host.empty()) throw SmtpError(Kind::BadMessage, "no SMTP server is named");
  if (o.port < 1 || o.port > 65535)
    throw SmtpError(Kind::BadMessage, "SMTP port " + std::to_string(o.port) + " is out of range");
  if (auto why = MailboxProblem(m.from))
    throw SmtpError(Kind::BadMessage, Refused("sender", m.from, *why));
  if (m.to.empty()) throw SmtpError(Kind::BadMessage, "the mail has no recipient");
  for (const std::string& to : m.to)
    if (auto why = MailboxProblem(to))
      throw SmtpError(Kind::BadMessage, Refused("recipient", to, *why));
  for (const std::string& path : m.attachments)
    if (!std::ifstream(path, std::ios::binary))
      throw SmtpError(Kind::BadMessage, "cannot read the attachment \"" + path + "\"");
}

// The server's URL, with the host checked by libcurl's URL parser: a name that would carry a
// user, a path or another port into the URL is refused.
std::string ServerUrl(const SmtpOptions& o) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) throw SmtpError(Kind::BadMessage, "out of memory");
  std::string host = o.host;
  // A colon is taken as the sign of an IPv6 address, which a URL needs in brackets: "::1" becomes
  // "[::1]". A host with a port attached, such as "mail:99", gets brackets too and is then refused
  // by the parser.
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  char* text = nullptr;
  if (curl_url_set(url.get(), CURLUPART_SCHEME, "smtp", 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, std::to_string(o.port).c_str(), 0) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
    throw SmtpError(Kind::BadMessage, "\"" + o.host + "\" is no SMTP server name");
  std::string out = text;
  // The URL text was allocated by libcurl and has to go back through curl_free.
  curl_free(text);
  return out;
}

// Sorts by the code where it is specific enough, and by libcurl's message where it is not. Codes
// that match nothing count as the server's refusal.
Kind KindOf(CURLcode code, const std::string& detail) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
      return Kind::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return Kind::Timeout;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return Kind::Tls;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
      return Kind::Login;
    default:
      break;
  }
  // A refused recipient has no code of its own in this switch; the start of the message tells it
  // from a refused sender or text.
  if (detail.starts_with("RCPT failed")) return Kind::Recipient;
  // A send error without a message is taken for a broken connection; one with a message falls
  // through to Server.
  if (code == CURLE_SEND_ERROR && detail.empty()) return Kind::Connect;
  return Kind::Server;
}

// What the callbacks need while the transfer runs.
struct Exchange {
  const MailMessage* message = nullptr;
  std::unique_ptr<CertificateWatch> watch;
  std::exception_ptr callbackError;
  SmtpTrace trace;
  bool smtpUtf8 = false;  // the server's latest list of extensions offers SMTPUTF8
  std::string refusal;    // why the mail was stopped before its envelope
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Every line the server answers comes here. A 220 (the greeting, or the go-ahead for STARTTLS)
// starts a new session whose extensions the following EHLO answer lists, one a line.
size_t ServerLine(char* data, size_t size, size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("220")) {
    x->smtpUtf8 = false;
  } else if (line.size() > 4 && line.starts_with("250") && (line[3] == '-' || line[3] == ' ')) {
    std::string_view keyword = line.substr(4, line.find(' ', 4) - 4);
    if (EqualsNoCase(keyword, "SMTPUTF8")) x->smtpUtf8 = true;
  }
  return size * count;
}

// Runs once the session is set up (TLS and login done), before the envelope: the last moment to
// keep an address outside ASCII from a server that never said it takes one.
int BeforeEnvelope(void* user, char*, char*, int, int) {
  auto* x = static_cast<Exchange*>(user);
  if (x->smtpUtf8) return CURL_PREREQFUNC_OK;
  auto refuse = [&](const char* role, const std::string& address) {
    x->refusal = Refused(role, address,
                         "it holds characters outside ASCII and the server does not offer "
                         "SMTPUTF8");
    return CURL_PREREQFUNC_ABORT;
  };
  if (NeedsSmtpUtf8(x->message->from)) return refuse("sender", x->message->from);
  for (const std::string& to : x->message->to)
    if (NeedsSmtpUtf8(to)) return refuse("recipient", to);
  return CURL_PREREQFUNC_OK;
}

CURLcode ConfigureTls(CURL*, void* sslContext, void* user) {
  auto* x = static_cast<Exchange*>(user);
  try {
    x->watch->Install(sslContext);
  } catch (...) {
    // C++ exceptions must not pass through libcurl's C frames, so the exception is parked in the
    // Exchange and the returned code stops the transfer.
    x->callbackError = std::current_exception();
    return CURLE_ABORTED_BY_CALLBACK;
  }
  return CURLE_OK;
}

int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* x = static_cast<Exchange*>(user);
  try {
    x->trace.Feed(static_cast<int>(type), std::string_view(data, size));
  } catch (...) {
    // A failing trace sink does not stop the transfer: the first exception is kept for SendMail,
    // and libcurl gets the 0 it expects from this callback.
    if (!x->callbackError) x->callbackError = std::current_exception();
  }
  return 0;
}

// Turns a refused option into an exception, so that the transfer does not start with a setting
// missing.
void Set(CURLcode code) {
  if (code != CURLE_OK)
    throw SmtpError(Kind::BadMessage, std::string("the network library refused an option: ") +
                                          curl_easy_strerror(code));
}

// The CAs the server's certificate must chain to: the named bundle and nothing else, or else the
// platform's store as OpenSSL finds it (its default file and folder, or where SSL_CERT_FILE and
// SSL_CERT_DIR say). Left to itself, libcurl adds its built-in folder to a named bundle.
void Trust(CURL* c, const std::string& bundle) {
  std::string file = bundle, folder;
  if (bundle.empty()) {
    auto fromEnv = [](const char* name, const char* fallback) {
      const char* value = std::getenv(name);
      return std::string(value ? value : fallback);
    };
    file = fromEnv(X509_get_default_cert_file_env(), X509_get_default_cert_file());
    folder = fromEnv(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
    // libcurl refuses a CA file it cannot load, and the platform may have only the folder.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) file.clear();
  }
  Set(curl_easy_setopt(c, CURLOPT_CAINFO, file.empty() ? nullptr : file.c_str()));
  Set(curl_easy_setopt(c, CURLOPT_CAPATH, folder.empty() ? nullptr : folder.c_str()));
}

}  // namespace

void SendMail(const SmtpOptions& o, const MailMessage& m) {
  using Clock = SocketDeadline::Clock;
  const auto limit = std::chrono::duration<double>(std::max(0.001, o.timeoutSeconds));
  // Declared before the handle, so that its watch lasts through the handle's cleanup.
  SocketDeadline deadline(Clock::now() + std::chrono::duration_cast<Clock::duration>(limit));
  Check(o, m);
  GlobalInit();
  std::string server = ServerUrl(o);
  if (server.ends_with("/")) server.pop_back();
  Exchange x;
  x.message = &m;
  x.watch =
      std::make_unique<CertificateWatch>(o.host, [&o, &server](const CertificateCheck& check) {
        if (!o.onCertificate) return;
        CertificateCheck c = check;
        c.server = server;
        o.onCertificate(c);
      });
  x.trace = SmtpTrace(o.trace);

  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) throw SmtpError(Kind::BadMessage, "the network library could not start");
  CURL* c = easy.get();
  // However this function is left, the goodbye that the handle's cleanup says gets a moment at
  // most, and never more than the time limit left.
  struct Goodbye {
    SocketDeadline& deadline;
    ~Goodbye() { deadline.Before(Clock::now() + kGoodbye); }
  } goodbye{deadline};
  char errorBuffer[CURL_ERROR_SIZE] = {};

  HeaderList recipients;
  for (const std::string& to : m.to) recipients.Add(to);
  HeaderList headers;
  headers.Add("Date: " + MailDate());
  headers.Add("From: " + m.from);
  headers.Add("To: " + AddressList(m.to));
  headers.Add("Subject: " + EncodeSubject(m.subject));
  headers.Add("Message-ID: " + MessageId(m.from));

  std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
  if (!mime) throw SmtpError(Kind::BadMessage, "out of memory building the mail");
  curl_mimepart* text = curl_mime_addpart(mime.get());
  const std::string body = CanonicalLines(m.body);
  const bool ascii = IsAscii(m.body);
  curl_mime_data(text, body.data(), body.size());
  curl_mime_type(text, ascii ? "text/plain; charset=us-ascii" : "text/plain; charset=UTF-8");
  curl_mime_encoder(text, ascii ? "quoted-printable" : "base64");
  for (const std::string& path : m.attachments) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    if (curl_mime_filedata(part, path.c_str()) != CURLE_OK)
      throw SmtpError(Kind::BadMessage, "cannot attach \"" + path + "\"");
    curl_mime_type(part, "application/octet-stream");
    curl_mime_encoder(part, "base64");
  }

  try {
    deadline.Install(c);
  } catch (const std::runtime_error& e) {
    throw SmtpError(Kind::BadMessage, e.what());
  }
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline.at() - Clock::now());
  Set(curl_easy_setopt(c, CURLOPT_URL, server.c_str()));
  Set(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp"));
  Set(curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)));
  Set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
  Set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
  Trust(c, o.caBundle);
  Set(curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &ConfigureTls));
  Set(curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &x));
  Set(curl_easy_setopt(c, CURLOPT_USERNAME, o.user.c_str()));
  Set(curl_easy_setopt(c, CURLOPT_PASSWORD, o.password.c_str()));
  Set(curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN"));
  Set(curl_easy_setopt(c, CURLOPT_MAIL_FROM, m.from.c_str()));
  Set(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get()));
  Set(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()));
  Set(curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get()));
  Set(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(left.count()))));
  Set(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
  Set(curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &ServerLine));
  Set(curl_easy_setopt(c, CURLOPT_HEADERDATA, &x));
  Set(curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, &BeforeEnvelope));
  Set(curl_easy_setopt(c, CURLOPT_PREREQDATA, &x));
  Set(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer));
  if (o.trace) {
    Set(curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Debug));
    Set(curl_easy_setopt(c, CURLOPT_DEBUGDATA, &x));
    Set(curl_easy_setopt(c, CURLOPT_VERBOSE, 1L));
  }

  CURLcode code = curl_easy_perform(c);
  if (x.callbackError) std::rethrow_exception(x.callbackError);
  if (x.watch->error()) std::rethrow_exception(x.watch->error());
  if (code == CURLE_OK) {
    deadline.Before(Clock::now() + kGoodbye);
    x.trace.Note("mail accepted");
    if (o.onAccepted) o.onAccepted();
    return;
  }
  if (!x.refusal.empty()) {
    x.trace.Note(x.refusal);
    throw SmtpError(Kind::Address, server + ": " + x.refusal);
  }
  std::string detail = errorBuffer;
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
  // Sockets shut at the deadline make libcurl see a broken connection rather than a timeout.
  Kind kind = deadline.reached() ? Kind::Timeout : KindOf(code, detail);
  std::string what = server + ": " + std::string(SmtpErrorKindName(kind)) +
                     " failed: " + curl_easy_strerror(code) +
                     (detail.empty() ? "" : " (" + detail + ")");
  x.trace.Note(what);
  throw SmtpError(kind, what);
}

}  // namespace engine
