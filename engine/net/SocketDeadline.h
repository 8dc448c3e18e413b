#pragma once
// A hard end for everything one libcurl handle does on the network. libcurl's own timeout
// covers a transfer, but not what the handle still says when it is cleaned up: for SMTP the
// goodbye (QUIT), whose answer it awaits under a response timeout of its own (two minutes),
// whatever the transfer's limit was. At the deadline a watch thread shuts down every socket
// the handle opened, so whatever libcurl waits for fails at once.
//
// Install() routes the handle's sockets through the deadline; it must outlive the handle's
// cleanup. The watch shares only the list of sockets with the calling thread, under a lock that
// also covers their closing, so it never touches a descriptor after it was closed.
#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace engine {

class SocketDeadline {
 public:
  using Clock = std::chrono::steady_clock;
  explicit SocketDeadline(Clock::time_point at);
  ~SocketDeadline();
  SocketDeadline(const SocketDeadline&) = delete;
  SocketDeadline& operator=(const SocketDeadline&) = delete;

  // Sets the handle's socket callbacks. Throws std::runtime_error when libcurl refuses them.
  void Install(CURL* handle);
  // Brings the deadline forward (never back).
  void Before(Clock::time_point at);
  Clock::time_point at() const;
  // True once the deadline passed with the handle's sockets shut.
  bool reached() const;

 private:
  static curl_socket_t Open(void* self, curlsocktype purpose, curl_sockaddr* address);
  static int Close(void* self, curl_socket_t socket);
  void Watch();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Clock::time_point at_;
  std::set<curl_socket_t> sockets_;
  bool reached_ = false;
  bool stop_ = false;
  std::thread watch_;
};

}  // namespace engine
