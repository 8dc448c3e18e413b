/*
 * Keeps the deadline, the open sockets and two flags under one mutex, with a condition variable
 * that wakes the watch thread when the time is brought forward or the object is destroyed. libcurl
 * calls Open and Close, which keep the set current, so at the deadline the thread finds the
 * sockets still open. From then on reached_ stays set and the thread only waits to be stopped.
 */
#include "engine/net/SocketDeadline.h"

#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace engine {

// The thread can start here because watch_ is declared last, after everything Watch uses.
SocketDeadline::SocketDeadline(Clock::time_point at) : at_(at), watch_([this] { Watch(); }) {}

SocketDeadline::~SocketDeadline() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  watch_.join();
}

void SocketDeadline::Install(CURL* handle) {
  if (curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &SocketDeadline::Open) != CURLE_OK ||
      curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, this) != CURLE_OK ||
      curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &SocketDeadline::Close) != CURLE_OK ||
      curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, this) != CURLE_OK)
    throw std::runtime_error("the network library refused the socket callbacks");
}

void SocketDeadline::Before(Clock::time_point at) {
  {
    std::lock_guard lock(mutex_);
    if (at >= at_) return;
    at_ = at;
  }
  changed_.notify_all();
}

SocketDeadline::Clock::time_point SocketDeadline::at() const {
  std::lock_guard lock(mutex_);
  return at_;
}

bool SocketDeadline::reached() const {
  std::lock_guard lock(mutex_);
  return reached_;
}

curl_socket_t SocketDeadline::Open(void* self, curlsocktype, curl_sockaddr* address) {
  auto* d = static_cast<SocketDeadline*>(self);
  std::lock_guard lock(d->mutex_);
  // The watch goes through the set just once, so a socket opened after that would escape it.
  if (d->reached_) return CURL_SOCKET_BAD;
  curl_socket_t s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (s != CURL_SOCKET_BAD) d->sockets_.insert(s);
  return s;
}

int SocketDeadline::Close(void* self, curl_socket_t socket) {
  auto* d = static_cast<SocketDeadline*>(self);
  std::lock_guard lock(d->mutex_);
  d->sockets_.erase(socket);
  return ::close(socket);
}

void SocketDeadline::Watch() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // The time is read anew on each round, so a deadline brought forward or a spurious wake-up
    // just leads round to this test again.
    if (const Clock::time_point until = at_; Clock::now() < until) {
      changed_.wait_until(lock, until);
      continue;
    }
    reached_ = true;
    // Shut, not closed: the descriptors stay libcurl's until it closes them itself.
    for (curl_socket_t s : sockets_) ::shutdown(s, SHUT_RDWR);
    changed_.wait(lock, [this] { return stop_; });
  }
}

}  // namespace engine
