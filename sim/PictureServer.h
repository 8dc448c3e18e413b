#pragma once
// The desktop quick-game runtime's own picture server: a real HTTP server on a free loopback
// port, on a thread of its own for the life of the object, serving the profile's pictures as
// PNG or JPEG files at "/<name>"; any other path answers 404. A blank picture is written when it
// is first asked for (a huge one takes a second or two), on the server's thread.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/render/Assets.h"
#include "sim/QuickGameProfile.h"

namespace httplib {
class Server;
}

namespace sim {

class PictureServer {
 public:
  // Throws std::runtime_error when no loopback port can be had.
  PictureServer();
  ~PictureServer();
  PictureServer(const PictureServer&) = delete;
  PictureServer& operator=(const PictureServer&) = delete;

  // Draws and encodes the pictures the server offers from now on.
  void Serve(const std::map<std::string, QuickGameProfile::Picture>& pictures);
  // The file the server sends for a picture of the profile (its fault applied); nullopt when
  // it cannot be made.
  static std::optional<std::string> File(const std::string& name,
                                         const QuickGameProfile::Picture& picture);
  std::string Url(const std::string& name) const;
  int port() const { return port_; }

  // The picture a profile entry stands for.
  static std::shared_ptr<engine::Texture2D> Draw(const std::string& name,
                                                 const QuickGameProfile::Picture& picture);

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = -1;
  std::thread thread_;
  struct Served {
    QuickGameProfile::Picture picture;
    std::optional<std::string> file;  // made at once when drawn, when first asked for when blank
  };
  mutable std::mutex mutex_;
  std::map<std::string, Served> served_;
};

}  // namespace sim
