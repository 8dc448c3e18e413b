// WebRequest in a web page: the browser's fetch, through emscripten's fetch API, in place of
// libcurl. The browser answers between frames; what it answered is taken into the request in
// the frame's network step, after the routines, as the libcurl build does, so a waiting routine
// resumes at the same point of a frame in both builds.
//
// What the browser adds: it follows redirects itself, and its own rules decide what a page may
// read from another origin (an answer without the CORS headers reads as no answer).
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebTransport.h"

namespace engine {

namespace {

class NetworkModule;

struct FetchTransfer : WebRequest::Transfer {
  emscripten_fetch_t* fetch = nullptr;
  NetworkModule* module = nullptr;
  bool answered = false;  // the browser is done with it; the next network step takes it
  bool tooLong = false;
  void Cancel(WebRequest& request, const std::string& why) override;
};

FetchTransfer* Of(const WebRequest& r) { return static_cast<FetchTransfer*>(r.transfer()); }

bool HttpUrl(const std::string& url) {
  auto starts = [&](const char* scheme) {
    return url.size() > std::strlen(scheme) &&
           std::equal(scheme, scheme + std::strlen(scheme), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return starts("http://") || starts("https://");
}

class NetworkModule : public EngineModule {
 public:
  ~NetworkModule() override {
    std::vector<std::shared_ptr<WebRequest>> left;
    left.swap(active_);
    for (auto& r : left) End(*r, WebRequest::Result::ConnectionError, "the engine stopped");
  }

  void Start(const std::shared_ptr<WebRequest>& r) {
    auto t = std::make_unique<FetchTransfer>();
    t->module = this;
    r->SetTransfer(std::move(t));
    if (!HttpUrl(r->url())) {
      End(*r, WebRequest::Result::ConnectionError,
          "unsupported protocol: only http and https URLs are fetched");
      return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs =
        static_cast<unsigned long>(std::max(1.0, r->options().timeoutSeconds * 1000));
    attr.userData = r.get();
    attr.onsuccess = &Answered;
    attr.onerror = &Answered;
    attr.onprogress = &Progress;
    active_.push_back(r);
    Of(*r)->fetch = emscripten_fetch(&attr, r->url().c_str());
    if (!Of(*r)->fetch) Cancel(*r, "the browser refused the request");
  }

  void Cancel(WebRequest& r, const std::string& why) {
    pictures_.Cancel(r, why);
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const std::shared_ptr<WebRequest>& a) { return a.get() == &r; });
    if (it == active_.end()) return;
    std::shared_ptr<WebRequest> keep = *it;
    active_.erase(it);
    End(r, WebRequest::Result::ConnectionError, why);
  }

  void AfterRoutines() override {
    if (!pictures_.empty()) pictures_.Collect();
    for (size_t i = 0; i < active_.size();) {
      FetchTransfer* t = Of(*active_[i]);
      if (!t->answered && !t->tooLong) {
        ++i;
        continue;
      }
      std::shared_ptr<WebRequest> done = active_[i];
      active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
      Complete(done);
    }
  }

 private:
  static void Answered(emscripten_fetch_t* fetch) {
    auto* r = static_cast<WebRequest*>(fetch->userData);
    if (Of(*r) && Of(*r)->fetch == fetch) Of(*r)->answered = true;
  }

  // A body announced or arriving longer than allowed is stopped in the next network step.
  static void Progress(emscripten_fetch_t* fetch) {
    auto* r = static_cast<WebRequest*>(fetch->userData);
    const uint64_t max = r->options().maxBytes;
    if (fetch->totalBytes > max || fetch->dataOffset + fetch->numBytes > max)
      if (Of(*r) && Of(*r)->fetch == fetch) Of(*r)->tooLong = true;
  }

  void Complete(const std::shared_ptr<WebRequest>& request) {
    WebRequest& r = *request;
    emscripten_fetch_t* f = Of(r)->fetch;
    const long status = f->status;
    const std::string tooLong =
        "the answer is longer than " + std::to_string(r.options().maxBytes) + " bytes";
    if (Of(r)->tooLong || f->numBytes > r.options().maxBytes) {
      End(r, WebRequest::Result::ProtocolError, tooLong);
      return;
    }
    r.SetResponseCode(status);
    if (f->data && f->numBytes > 0) r.body().assign(f->data, static_cast<size_t>(f->numBytes));
    if (status >= 200 && status < 300) {
      if (!r.wantsTexture())
        End(r, WebRequest::Result::Success, "");
      else
        pictures_.Start(request, [this](WebRequest& req) { Release(req); });
    } else if (status != 0) {
      End(r, WebRequest::Result::ProtocolError, "HTTP " + std::to_string(status));
    } else {
      End(r, WebRequest::Result::ConnectionError,
          "no answer: the server could not be reached, refused the page (cross-origin) or did "
          "not answer within " +
              std::to_string(r.options().timeoutSeconds) + " s");
    }
  }

  void Release(WebRequest& r) {
    if (FetchTransfer* t = Of(r); t && t->fetch) {
      emscripten_fetch_close(t->fetch);  // aborts it when still under way
      t->fetch = nullptr;
    }
  }

  void End(WebRequest& r, WebRequest::Result result, std::string error) {
    Release(r);
    r.Finish(result, std::move(error));
  }

  std::vector<std::shared_ptr<WebRequest>> active_;
  PictureDecoding pictures_{[this](WebRequest& r, WebRequest::Result result, std::string error) {
    End(r, result, std::move(error));
  }};
};

}  // namespace

void StartTransfer(Engine& engine, const std::shared_ptr<WebRequest>& r) {
  engine.module<NetworkModule>().Start(r);
}

void FetchTransfer::Cancel(WebRequest& request, const std::string& why) {
  if (module) module->Cancel(request, why);
}

}  // namespace engine
