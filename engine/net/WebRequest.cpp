#include "engine/net/WebRequest.h"

#include "engine/core/Engine.h"
#include "engine/net/WebTransport.h"

namespace engine {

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
  StartTransfer(*e, r);
  return r;
}

void WebRequest::Abort() {
  if (!isDone() && transfer_) transfer_->Cancel(*this, "aborted");
}

WebRequest::WebRequest(std::string url, Options options)
    : url_(std::move(url)), options_(options) {}

WebRequest::~WebRequest() = default;

void WebRequest::SetTransfer(std::unique_ptr<Transfer> t) { transfer_ = std::move(t); }

void WebRequest::Finish(Result result, std::string error) {
  result_ = result;
  error_ = std::move(error);
  transfer_.reset();
}

}  // namespace engine
