#include "sim/PictureServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

#include "sim/ProfilePictures.h"

namespace sim {

PictureServer::PictureServer() : server_(std::make_unique<httplib::Server>()) {
  server_->Get(R"(/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    auto it = png_.find(req.matches[1]);
    if (it == png_.end()) {
      res.status = 404;
      res.set_content("no such picture", "text/plain");
      return;
    }
    res.set_content(it->second, "image/png");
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

void PictureServer::Serve(const std::map<std::string, QuickGameProfile::Picture>& pictures) {
  std::map<std::string, std::string> png = EncodeProfilePictures(pictures);
  std::lock_guard lock(mutex_);
  png_ = std::move(png);
}

}  // namespace sim
