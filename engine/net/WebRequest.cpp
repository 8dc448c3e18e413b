#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/image/PictureCodec.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
class NetworkModule;
}

struct WebRequest::Transfer {
  CURL* easy = nullptr;
  NetworkModule* module = nullptr;
  bool tooLong = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

size_t Receive(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<WebRequest*>(user);
  size_t n = size * count;
  std::string& body = request->body();
  if (body.size() + n > request->options().maxBytes) {
    request->transfer()->tooLong = true;
    return 0;  // makes libcurl stop the transfer
  }
  body.append(data, n);
  return n;
}

// A picture of at most this many pixels decodes in well under a millisecond, at once; a larger
// one is decoded on a thread of its own.
constexpr long kPixelsDecodedAtOnce = 256 * 256;

struct Decoded {
  std::shared_ptr<Texture2D> texture;
  std::string why;
};

// The side a picture request takes: its own limit, or the renderer's when that is lower.
std::pair<int, const char*> PictureLimit(const WebRequest::Options& o) {
  int renderer = 0;
  if (Engine* e = Engine::current())
    if (RenderSystem* r = e->findModule<RenderSystem>()) renderer = r->renderer().maxTextureSide();
  if (renderer > 0 && renderer < o.maxPictureSide) return {renderer, "the renderer can hold"};
  return {o.maxPictureSide, "the request takes"};
}

std::string CurlFailure(CURLcode code, const char* detail) {
  std::string s = curl_easy_strerror(code);
  if (detail && *detail) {
    std::string d = detail;
    while (!d.empty() && (d.back() == '\n' || d.back() == '\r')) d.pop_back();
    s += ": " + d;
  }
  return s;
}

// Runs the requests of one engine. Requests it holds live until they finish; when the engine
// goes away first, they fail.
class NetworkModule : public EngineModule {
 public:
  NetworkModule() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
  }
  ~NetworkModule() override {
    std::vector<std::shared_ptr<WebRequest>> left;
    left.swap(active_);
    for (auto& r : left) End(*r, WebRequest::Result::ConnectionError, "the engine stopped");
    // Each decode still running is waited for: it reads the request's bytes.
    for (Decoding& d : decoding_)
      if (!d.request->isDone())
        End(*d.request, WebRequest::Result::ConnectionError, "the engine stopped");
    decoding_.clear();
    if (multi_) curl_multi_cleanup(multi_);
  }

  void Start(const std::shared_ptr<WebRequest>& r) {
    auto t = std::make_unique<WebRequest::Transfer>();
    t->easy = curl_easy_init();
    t->module = this;
    CURL* easy = t->easy;
    r->SetTransfer(std::move(t));
    if (!multi_ || !easy) {
      End(*r, WebRequest::Result::ConnectionError, "the network library could not start");
      return;
    }
    const auto& o = r->options();
    long timeoutMs = static_cast<long>(std::max(1.0, o.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_URL, r->url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->transfer()->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      End(*r, WebRequest::Result::ConnectionError, "the request could not be queued");
      return;
    }
    active_.push_back(r);
  }

  void Cancel(WebRequest& r, const std::string& why) {
    // A decode under way finishes on its thread; its texture is then dropped.
    for (Decoding& d : decoding_)
      if (d.request.get() == &r && !r.isDone()) End(r, WebRequest::Result::ConnectionError, why);
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const std::shared_ptr<WebRequest>& a) { return a.get() == &r; });
    if (it == active_.end()) return;
    std::shared_ptr<WebRequest> keep = *it;
    active_.erase(it);
    End(r, WebRequest::Result::ConnectionError, why);
  }

  void AfterRoutines() override {
    if (!decoding_.empty()) CollectDecoded();
    if (active_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      WebRequest* r = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
      auto it = std::find_if(active_.begin(), active_.end(),
                             [&](const std::shared_ptr<WebRequest>& a) { return a.get() == r; });
      if (it == active_.end()) continue;
      std::shared_ptr<WebRequest> done = *it;
      active_.erase(it);
      Complete(done, msg->data.result);
    }
  }

 private:
  struct Decoding {
    std::shared_ptr<WebRequest> request;
    std::future<Decoded> result;
  };

  void Complete(const std::shared_ptr<WebRequest>& request, CURLcode code) {
    WebRequest& r = *request;
    long status = 0;
    curl_easy_getinfo(r.transfer()->easy, CURLINFO_RESPONSE_CODE, &status);
    r.SetResponseCode(status);
    if (code == CURLE_OK && status >= 200 && status < 300) {
      if (!r.wantsTexture())
        End(r, WebRequest::Result::Success, "");
      else
        StartDecoding(request);
    } else if (code == CURLE_OK) {
      End(r, WebRequest::Result::ProtocolError, "HTTP " + std::to_string(status));
    } else if (r.transfer()->tooLong) {
      End(r, WebRequest::Result::ProtocolError,
          "the answer is longer than " + std::to_string(r.options().maxBytes) + " bytes");
    } else {
      End(r, status != 0 ? WebRequest::Result::ProtocolError : WebRequest::Result::ConnectionError,
          CurlFailure(code, r.transfer()->errorBuffer));
    }
  }

  // The header first: a picture too large fails here, before a byte of its pixels is decoded.
  void StartDecoding(const std::shared_ptr<WebRequest>& request) {
    WebRequest& r = *request;
    std::string why;
    const std::optional<PictureHeader> header = ReadPictureHeader(r.text(), &why);
    if (!header) return End(r, WebRequest::Result::DataProcessingError, why);
    const std::pair<int, const char*> limit = PictureLimit(r.options());
    const int side = limit.first;
    if (header->width > side || header->height > side)
      return End(r, WebRequest::Result::DataProcessingError,
                 fmt::format("the picture is {} x {} pixels, larger than the {} a side {}",
                             header->width, header->height, side, limit.second));
    if (static_cast<long>(header->width) * header->height <= kPixelsDecodedAtOnce) {
      Decoded d;
      d.texture = DecodePicture(r.text(), r.url(), &d.why, side);
      return Deliver(r, std::move(d));
    }
    ReleaseTransfer(r);
    // The thread reads the request's bytes, which nothing changes any more.
    decoding_.push_back({request, std::async(std::launch::async, [request, side] {
                           Decoded d;
                           d.texture = DecodePicture(request->text(), request->url(), &d.why, side);
                           return d;
                         })});
  }

  void CollectDecoded() {
    for (auto it = decoding_.begin(); it != decoding_.end();) {
      if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ++it;
        continue;
      }
      Decoded d = it->result.get();
      std::shared_ptr<WebRequest> r = std::move(it->request);
      it = decoding_.erase(it);
      if (!r->isDone()) Deliver(*r, std::move(d));
    }
  }

  void Deliver(WebRequest& r, Decoded d) {
    r.SetTexture(std::move(d.texture));
    if (r.texture())
      End(r, WebRequest::Result::Success, "");
    else
      End(r, WebRequest::Result::DataProcessingError, d.why);
  }

  void ReleaseTransfer(WebRequest& r) {
    if (WebRequest::Transfer* t = r.transfer(); t && t->easy) {
      if (multi_) curl_multi_remove_handle(multi_, t->easy);
      curl_easy_cleanup(t->easy);
      t->easy = nullptr;
    }
  }

  void End(WebRequest& r, WebRequest::Result result, std::string error) {
    ReleaseTransfer(r);
    r.Finish(result, std::move(error));
  }

  CURLM* multi_ = nullptr;
  std::vector<std::shared_ptr<WebRequest>> active_;
  std::vector<Decoding> decoding_;
};

}  // namespace

WebRequest::WebRequest(std::string url, Options options)
    : url_(std::move(url)), options_(options) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) { return Get(std::move(url), {}); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, Options options) {
  return Start(std::make_shared<WebRequest>(std::move(url), options));
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
  return GetTexture(std::move(url), {});
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url, Options options) {
  auto r = std::make_shared<WebRequest>(std::move(url), options);
  r->wantsTexture_ = true;
  return Start(std::move(r));
}

std::shared_ptr<WebRequest> WebRequest::Start(std::shared_ptr<WebRequest> r) {
  Engine* e = Engine::current();
  if (!e) {
    r->Finish(Result::ConnectionError, "no engine runs the request");
    return r;
  }
  e->module<NetworkModule>().Start(r);
  return r;
}

void WebRequest::Abort() {
  if (transfer_ && transfer_->module && !isDone()) transfer_->module->Cancel(*this, "aborted");
}

void WebRequest::SetTransfer(std::unique_ptr<Transfer> t) { transfer_ = std::move(t); }

void WebRequest::Finish(Result result, std::string error) {
  result_ = result;
  error_ = std::move(error);
  transfer_.reset();
}

}  // namespace engine
