#pragma once
// What carries a WebRequest: libcurl on the desktop (WebRequestCurl.cpp), the browser's fetch
// in a web page (WebRequestFetch.cpp). Each runs the requests of one engine in its network
// module and finishes them in the frame's network step.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

namespace engine {

class Engine;

// A request's state in its transport, which each transport extends.
struct WebRequest::Transfer {
  virtual ~Transfer() = default;
  // Ends the request still under way as a connection error (which also ends this object).
  virtual void Cancel(WebRequest& request, const std::string& why) = 0;
};

void StartTransfer(Engine& engine, const std::shared_ptr<WebRequest>& request);

// What a transport does with a picture request whose answer has come: the header first (a
// picture larger than the request takes or the renderer can hold fails before a pixel of it is
// decoded), a small picture decoded at once, a larger one on a thread of its own where the
// platform has threads (a web page has none: it is decoded at once there too). The request
// finishes on the main thread, in the transport's network step (Collect).
class PictureDecoding {
 public:
  // How the transport ends a request: its own hold on it goes, then Finish.
  using End = std::function<void(WebRequest&, WebRequest::Result, std::string)>;
  explicit PictureDecoding(End end) : end_(std::move(end)) {}
  // Waits for each decode still running (it reads its request's bytes); their requests fail.
  ~PictureDecoding();

  // `release` drops the transport's hold before a thread takes the request.
  void Start(const std::shared_ptr<WebRequest>& request,
             const std::function<void(WebRequest&)>& release);
  // Ends the requests whose decode has finished.
  void Collect();
  // A decode under way finishes on its thread; its texture is then dropped.
  void Cancel(WebRequest& request, const std::string& why);
  bool empty() const { return decoding_.empty(); }

 private:
  struct Decoded {
    std::shared_ptr<Texture2D> texture;
    std::string why;
  };
  struct Decoding {
    std::shared_ptr<WebRequest> request;
    std::future<Decoded> result;
  };
  void Deliver(WebRequest& request, Decoded decoded);

  End end_;
  std::vector<Decoding> decoding_;
};

}  // namespace engine
