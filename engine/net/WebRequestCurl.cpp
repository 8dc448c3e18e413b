/*
 * Carries web requests over libcurl's multi interface. Start gives a request an easy handle and
 * puts it in active_; Receive fills its body while AfterRoutines drives the transfers, and
 * Complete sorts out each finished one. A picture with a 2xx answer passes from active_ to
 * pictures_, which ends it through the same End. libcurl holds raw pointers to the request and its
 * transfer, so a shared_ptr must keep the request alive until its easy handle is gone.
 */
#include "engine/net/WebRequest.h"
#include "engine/net/WebTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

namespace {

class NetworkModule;

struct CurlTransfer : WebRequest::Transfer {
  CURL* easy = nullptr;
  NetworkModule* module = nullptr;
  bool tooLong = false;
  // libcurl writes here through a pointer set in Start, so the buffer must live as long as easy
  // does.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  void Cancel(WebRequest& request, const std::string& why) override;
};

CurlTransfer* Of(const WebRequest& r) { return static_cast<CurlTransfer*>(r.transfer()); }

size_t Receive(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<WebRequest*>(user);
  size_t n = size * count;
  std::string& body = request->body();
  // A body of exactly maxBytes passes. With a limit of 1000 and 900 bytes held, a chunk of 100 is
  // kept but one of 101 is refused whole, leaving 900.
  if (body.size() + n > request->options().maxBytes) {
    Of(*request)->tooLong = true;
    return 0;  // makes libcurl stop the transfer
  }
  body.append(data, n);
  return n;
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
    // libcurl's global set-up belongs to the process, while each engine has a module of its own.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
  }
  ~NetworkModule() override {
    std::vector<std::shared_ptr<WebRequest>> left;
    // Emptied before any request ends, so a Cancel arriving meanwhile finds nothing here to end
    // twice.
    left.swap(active_);
    for (auto& r : left) End(*r, WebRequest::Result::ConnectionError, "the engine stopped");
    // Each decode still running is waited for: it reads the request's bytes.
    pictures_.reset();
    if (multi_) curl_multi_cleanup(multi_);
  }

  void Start(const std::shared_ptr<WebRequest>& r) {
    auto t = std::make_unique<CurlTransfer>();
    t->easy = curl_easy_init();
    t->module = this;
    CURL* easy = t->easy;
    // Attached before the checks below, because End reaches the easy handle through the request's
    // transfer.
    r->SetTransfer(std::move(t));
    if (!multi_ || !easy) {
      End(*r, WebRequest::Result::ConnectionError, "the network library could not start");
      return;
    }
    const auto& o = r->options();
    // libcurl reads a timeout of 0 as no limit, hence the floor of 1 ms: 0.25 s gives 250, 0 or
    // less gives 1.
    long timeoutMs = static_cast<long>(std::max(1.0, o.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_URL, r->url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for its timeouts, since they would affect the whole
    // process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, Of(*r)->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      End(*r, WebRequest::Result::ConnectionError, "the request could not be queued");
      return;
    }
    active_.push_back(r);
  }

  void Cancel(WebRequest& r, const std::string& why) {
    // A picture being decoded has already left active_, so both places are tried.
    pictures_->Cancel(r, why);
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const std::shared_ptr<WebRequest>& a) { return a.get() == &r; });
    if (it == active_.end()) return;
    // Erasing may drop the last other reference; this one keeps r valid through End.
    std::shared_ptr<WebRequest> keep = *it;
    active_.erase(it);
    End(r, WebRequest::Result::ConnectionError, why);
  }

  void AfterRoutines() override {
    // Comes before the early return, since decodes can be pending with no transfer active.
    if (!pictures_->empty()) pictures_->Collect();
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
      // The result is passed by value: msg does not outlive the removal of its handle, which
      // Complete brings about.
      Complete(done, msg->data.result);
    }
  }

 private:
  void Complete(const std::shared_ptr<WebRequest>& request, CURLcode code) {
    WebRequest& r = *request;
    long status = 0;
    curl_easy_getinfo(Of(r)->easy, CURLINFO_RESPONSE_CODE, &status);
    r.SetResponseCode(status);
    if (code == CURLE_OK && status >= 200 && status < 300) {
      if (!r.wantsTexture())
        End(r, WebRequest::Result::Success, "");
      else
        pictures_->Start(request, [this](WebRequest& req) { ReleaseTransfer(req); });
    } else if (code == CURLE_OK) {
      // libcurl reports an error status as a completed transfer, so a 404 arrives here with
      // CURLE_OK.
      End(r, WebRequest::Result::ProtocolError, "HTTP " + std::to_string(status));
    } else if (Of(r)->tooLong) {
      End(r, WebRequest::Result::ProtocolError,
          "the answer is longer than " + std::to_string(r.options().maxBytes) + " bytes");
    } else {
      // A status shows that an answer had begun: a connection lost after a 200 header is a
      // ProtocolError, a refused one (status 0) a ConnectionError.
      End(r, status != 0 ? WebRequest::Result::ProtocolError : WebRequest::Result::ConnectionError,
          CurlFailure(code, Of(r)->errorBuffer));
    }
  }

  // Can run twice for a picture, at its hand-over and again in End; the nulled handle makes the
  // second call do nothing.
  void ReleaseTransfer(WebRequest& r) {
    if (CurlTransfer* t = Of(r); t && t->easy) {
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
  std::unique_ptr<PictureDecoding> pictures_ = std::make_unique<PictureDecoding>(
      [this](WebRequest& r, WebRequest::Result result, std::string error) {
        End(r, result, std::move(error));
      });
};

}  // namespace

void StartTransfer(Engine& engine, const std::shared_ptr<WebRequest>& r) {
  engine.module<NetworkModule>().Start(r);
}

// Defined down here because it needs the whole NetworkModule, only declared where the struct
// stands.
void CurlTransfer::Cancel(WebRequest& request, const std::string& why) {
  if (module) module->Cancel(request, why);
}

}  // namespace engine
