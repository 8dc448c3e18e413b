#include "sim/PictureServer.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/image/PictureCodec.h"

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
  server_->stop();
  thread_.join();
}

std::string PictureServer::Url(const std::string& name) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

std::shared_ptr<engine::Texture2D> PictureServer::Draw(const std::string& name,
                                                       const QuickGameProfile::Picture& p) {
  auto t = std::make_shared<engine::Texture2D>(name, p.width, p.height);
  const float cx = p.width * 0.5f, cy = p.height * 0.5f;
  const float radius = 0.32f * static_cast<float>(std::min(p.width, p.height));
  for (int y = 0; y < p.height; ++y) {
    const float v = p.height > 1 ? y / float(p.height - 1) : 0;
    const engine::Color row = engine::math::Lerp(p.to, p.from, v);
    for (int x = 0; x < p.width; ++x) {
      engine::Color c = row;
      // Light diagonal bands, then a round badge in the middle.
      if (((x + y) / std::max(8, p.height / 6)) % 2 == 0)
        c = engine::math::Lerp(c, {1, 1, 1, 1}, 0.12f);
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d < radius) c = engine::math::Lerp(c, {1, 1, 1, 1}, d > radius * 0.82f ? 0.95f : 0.55f);
      t->SetPixel(x, y, c);
    }
  }
  return t;
}

std::optional<std::string> PictureServer::File(const std::string& name,
                                               const QuickGameProfile::Picture& p) {
  std::optional<std::string> file;
  if (p.bits)
    file = engine::EncodeBlankPng(p.width, p.height, p.bits);
  else if (p.format == "jpeg")
    file = engine::EncodeJpeg(*Draw(name, p));
  else
    file = engine::EncodePng(*Draw(name, p));
  if (!file) return file;
  if (p.fault == "truncated") {
    file->resize(file->size() / 2);
  } else if (p.fault == "wrong-type") {
    // The file's first bytes say it is of the other format: a JPEG's start of image on a PNG,
    // a PNG's signature on a JPEG.
    if (p.format == "jpeg")
      file->replace(0, 8, "\x89PNG\r\n\x1a\n", 8);
    else
      file->replace(0, 3, "\xFF\xD8\xFF");
  }
  return file;
}

void PictureServer::Serve(const std::map<std::string, QuickGameProfile::Picture>& pictures) {
  std::map<std::string, Served> served;
  for (const auto& [name, picture] : pictures) {
    Served s{picture, std::nullopt};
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
