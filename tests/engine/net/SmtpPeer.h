#pragma once
// A real SMTP server for the tests: the project's scripts/local-smtp (aiosmtpd under Debian's
// /usr/bin/python3) on a free local port, with STARTTLS required and AUTH LOGIN, and a
// self-signed certificate made here with openssl. It runs as a child process for the life of
// the object and writes one JSON event a line (connections, logins, mails) that the tests
// read back.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace smtptest {

namespace fs = std::filesystem;

struct Certificate {
  std::string cert;  // PEM; also the CA bundle that trusts it
  std::string key;
};

// Certificates are made once per process, whichever thread asks first.
inline std::mutex& MakingCertificates() {
  static std::mutex m;
  return m;
}

// A self-signed certificate for these names (subjectAltName entries such as "DNS:localhost"),
// made once per process and name list.
inline Certificate SelfSigned(const std::string& names = "DNS:localhost,IP:127.0.0.1") {
  std::lock_guard lock(MakingCertificates());
  static std::map<std::string, Certificate> made;
  auto it = made.find(names);
  if (it != made.end()) return it->second;
  fs::path dir = fs::temp_directory_path() / ("lanerunner-smtp-cert-" + std::to_string(::getpid()) +
                                              "-" + std::to_string(made.size()));
  fs::create_directories(dir);
  Certificate c{(dir / "cert.pem").string(), (dir / "key.pem").string()};
  std::string cmd =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
      "-subj /CN=lanerunner-test -addext subjectAltName=" +
      names + " -keyout " + c.key + " -out " + c.cert + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not make " + names);
  return made[names] = c;
}

// A certificate for "localhost" issued by a CA of its own, made once per process and CA name:
// `ca` is the CA's certificate (a bundle that trusts the server), `server` the server's
// certificate and key.
struct Issued {
  std::string ca;
  Certificate server;
};
inline Issued IssuedBy(const std::string& caName) {
  std::lock_guard lock(MakingCertificates());
  static std::map<std::string, Issued> made;
  auto it = made.find(caName);
  if (it != made.end()) return it->second;
  fs::path dir = fs::temp_directory_path() /
                 ("lanerunner-smtp-ca-" + std::to_string(::getpid()) + "-" + caName);
  fs::create_directories(dir);
  const std::string d = dir.string() + "/";
  Issued i{d + "ca.pem", {d + "server.pem", d + "server-key.pem"}};
  const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
  const std::string cmd =
      "cd " + d + " && openssl req -x509 " + ec + "-days 2 -subj /CN=" + caName +
      " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign"
      " -keyout ca-key.pem -out ca.pem && openssl req " +
      ec +
      "-subj /CN=localhost -keyout server-key.pem -out server.csr && printf '%s\n' "
      "subjectAltName=DNS:localhost,IP:127.0.0.1 > ext.cnf && openssl x509 -req -in server.csr"
      " -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 -extfile ext.cnf -out server.pem";
  if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("openssl could not make the CA " + caName);
  return made[caName] = i;
}

struct PeerOptions {
  bool starttls = true;
  bool silent = false;                 // takes connections and never answers
  std::string stall;                   // the stage it stops answering at (local-smtp --stall)
  double stallFor = 0;                 // how long the stall lasts, in seconds (0: a day)
  bool smtputf8 = false;               // offers SMTPUTF8
  std::vector<std::string> reject;     // refuses recipients containing one of these
  std::string password = "peer-code";  // what a login must give
  Certificate certificate = SelfSigned();
};

class SmtpPeer {
 public:
  explicit SmtpPeer(PeerOptions o = {}) : options_(std::move(o)) {
    static int serial = 0;
    out_ = (fs::temp_directory_path() / ("lanerunner-smtp-peer-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(++serial) + ".jsonl"))
               .string();
    std::vector<std::string> args = {"/usr/bin/python3",
                                     LOCAL_SMTP,
                                     "--json",
                                     "--port",
                                     "0",
                                     "--cert",
                                     options_.certificate.cert,
                                     "--key",
                                     options_.certificate.key,
                                     "--password",
                                     options_.password};
    if (!options_.starttls) args.push_back("--no-starttls");
    if (options_.silent) args.push_back("--silent");
    if (!options_.stall.empty()) args.insert(args.end(), {"--stall", options_.stall});
    if (options_.stallFor > 0)
      args.insert(args.end(), {"--stall-for", std::to_string(options_.stallFor)});
    if (options_.smtputf8) args.push_back("--smtputf8");
    for (const std::string& r : options_.reject) args.insert(args.end(), {"--reject", r});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (out_ + ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) throw std::runtime_error("cannot start the SMTP peer");
    auto ready = WaitFor("ready", 1, std::chrono::seconds(20));
    if (ready.empty()) {
      std::ifstream err(out_ + ".err");
      std::string why((std::istreambuf_iterator<char>(err)), {});
      Stop();
      throw std::runtime_error("the SMTP peer did not start: " + why);
    }
    port_ = ready[0]["port"].get<int>();
  }
  ~SmtpPeer() {
    Stop();
    std::error_code ec;
    fs::remove(out_, ec);
    fs::remove(out_ + ".err", ec);
  }
  SmtpPeer(const SmtpPeer&) = delete;
  SmtpPeer& operator=(const SmtpPeer&) = delete;

  int port() const { return port_; }
  const std::string& ca() const { return options_.certificate.cert; }
  const std::string& password() const { return options_.password; }

  // Every event written so far, in order.
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(out_);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded()) out.push_back(j);
    }
    return out;
  }
  std::vector<nlohmann::json> Of(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& e : Events())
      if (e["event"] == kind) out.push_back(e);
    return out;
  }
  std::vector<nlohmann::json> Mails() const { return Of("mail"); }
  size_t Connections() const { return Of("connect").size(); }
  // Waits (up to the timeout) until at least n events of the kind were written.
  std::vector<nlohmann::json> WaitFor(const std::string& kind, size_t n,
                                      std::chrono::milliseconds timeout) const {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      auto found = Of(kind);
      if (found.size() >= n || std::chrono::steady_clock::now() > end) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  PeerOptions options_;
  std::string out_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// CRLF line breaks as a mail reader shows them.
inline std::string Lines(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

}  // namespace smtptest
