/*
 * Runs an HTTP server on a background thread and answers a GET for a one-segment path from a map
 * of names to pictures and their encoded files. Serve builds a fresh map and swaps it in under the
 * mutex that the request handler also holds, so a request sees either the old set or the new one.
 * The constructor binds the port before it starts the thread, so Url gives a usable address as
 * soon as the object exists.
 */
#include "sim/PictureServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

#include "engine/core/Log.h"
#include "sim/ProfilePictures.h"

namespace sim {

PictureServer::PictureServer() : server_(std::make_unique<httplib::Server>()) {
  server_->Get(R"(/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    std::lock_guard lock(mutex_);
    auto it = served_.find(name);
    if (it == served_.end()) {
      res.status = 404;
      res.set_content("no such picture", "text/plain");
      return;
    }
    Served& s = it->second;
    // Kept after the first success; a failure leaves it empty, so the next request tries again.
    if (!s.file) s.file = File(name, s.picture);
    if (!s.file) {
      res.status = 500;
      res.set_content("the picture could not be made", "text/plain");
      return;
    }
    res.set_content(*s.file, s.picture.format == "jpeg" ? "image/jpeg" : "image/png");
  });
  // One request per connection: an idle kept-alive connection would hold up the stop.
  server_->set_keep_alive_max_count(1);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ < 0) throw std::runtime_error("the desktop runtime's picture server found no port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() does nothing to a server whose loop has not begun, so wait for the loop.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PictureServer::~PictureServer() {
  // Ends the loop in listen_after_bind; without it the join would wait for ever.
  server_->stop();
  thread_.join();
}

std::string PictureServer::Url(const std::string& name) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

std::shared_ptr<engine::Texture2D> PictureServer::Draw(const std::string& name,
                                                       const QuickGameProfile::Picture& p) {
  return DrawProfilePicture(name, p);
}

std::optional<std::string> PictureServer::File(const std::string& name,
                                               const QuickGameProfile::Picture& p) {
  return ProfilePictureFile(name, p);
}

void PictureServer::Serve(const std::map<std::string, QuickGameProfile::Picture>& pictures) {
  std::map<std::string, Served> served;
  for (const auto& [name, picture] : pictures) {
    Served s{picture, std::nullopt};
    // Drawn pictures are encoded before the lock is taken, so requests go on being answered from
    // the old map meanwhile.
    if (!picture.bits) {
      s.file = File(name, picture);
      if (!s.file) engine::Log::Error("desktop runtime: picture " + name + " could not be made");
    }
    served.emplace(name, std::move(s));
  }
  std::lock_guard lock(mutex_);
  served_ = std::move(served);
}

}  // namespace sim
