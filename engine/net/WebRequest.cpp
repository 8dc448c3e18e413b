/*
 * Starts web requests and turns the bytes of picture requests into textures. The Get functions
 * create a shared request and pass it to StartTransfer, or finish it with an error when no engine
 * is current. PictureDecoding takes a request whose bytes have arrived: Start judges the size from
 * the picture's header, then decodes on the spot or on a thread, and Collect, called repeatedly,
 * delivers what the threads have finished. Its outcomes, good or bad, are reported through end_.
 */
#include "engine/net/WebRequest.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/image/PictureCodec.h"
#include "engine/net/WebTransport.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// A picture of at most this many pixels decodes in well under a millisecond, at once; a larger
// one is decoded on a thread of its own.
constexpr long kPixelsDecodedAtOnce = 256 * 256;

// The side a picture request takes: its own limit, or the renderer's when that is lower.
std::pair<int, const char*> PictureLimit(const WebRequest::Options& o) {
  // Stays 0 without an engine or a render system, and then the request's own limit holds. With
  // 4096 from the renderer and 8192 in the options, the result is 4096.
  int renderer = 0;
  if (Engine* e = Engine::current())
    if (RenderSystem* r = e->findModule<RenderSystem>()) renderer = r->renderer().maxTextureSide();
  if (renderer > 0 && renderer < o.maxPictureSide) return {renderer, "the renderer can hold"};
  return {o.maxPictureSide, "the request takes"};
}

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
  // Set before Start, which may already hand the request to its transfer.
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

void WebRequest::SetTransfer(std::unique_ptr<Transfer> t) { transfer_ = std::move(t); }

void WebRequest::Finish(Result result, std::string error) {
  result_ = result;
  error_ = std::move(error);
  // This destroys the transfer, so a transfer that calls Finish must not touch its own members
  // afterwards.
  transfer_.reset();
}

PictureDecoding::~PictureDecoding() {
  for (Decoding& d : decoding_)
    if (!d.request->isDone())
      end_(*d.request, WebRequest::Result::ConnectionError, "the engine stopped");
  // Dropping a future made by std::async waits for its thread, so this blocks until the decodings
  // still running are over.
  decoding_.clear();
}

void PictureDecoding::Start(const std::shared_ptr<WebRequest>& request,
                            const std::function<void(WebRequest&)>& release) {
  WebRequest& r = *request;
  std::string why;
  const std::optional<PictureHeader> header = ReadPictureHeader(r.text(), &why);
  if (!header) return end_(r, WebRequest::Result::DataProcessingError, why);
  const std::pair<int, const char*> limit = PictureLimit(r.options());
  const int side = limit.first;
  if (header->width > side || header->height > side)
    return end_(r, WebRequest::Result::DataProcessingError,
                fmt::format("the picture is {} x {} pixels, larger than the {} a side {}",
                            header->width, header->height, side, limit.second));
#ifndef __EMSCRIPTEN__
  // 256 x 256 is 65536 pixels and still decodes at once; 257 x 256 is 65792 and goes to a thread.
  // The cast makes the product a long.
  if (static_cast<long>(header->width) * header->height > kPixelsDecodedAtOnce) {
    release(r);
    // The thread reads the request's bytes, which nothing changes any more.
    decoding_.push_back({request, std::async(std::launch::async, [request, side] {
                           // The captured pointer keeps the request alive while the thread reads
                           // it, and the reason for a failure travels back inside the result.
                           Decoded d;
                           d.texture = DecodePicture(request->text(), request->url(), &d.why, side);
                           return d;
                         })});
    return;
  }
#else
  // A page has no threads of its own: every picture is decoded at once.
  (void)release;
  (void)kPixelsDecodedAtOnce;
#endif
  Decoded d;
  d.texture = DecodePicture(r.text(), r.url(), &d.why, side);
  Deliver(r, std::move(d));
}

void PictureDecoding::Collect() {
  for (auto it = decoding_.begin(); it != decoding_.end();) {
    // A wait of zero seconds only asks whether the thread is done, so the caller never blocks on a
    // running decode.
    if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    Decoded d = it->result.get();
    std::shared_ptr<WebRequest> r = std::move(it->request);
    // The entry is gone before Deliver runs; the pointer moved out of it keeps the request alive
    // until then.
    it = decoding_.erase(it);
    // A request cancelled while its picture was being decoded has ended already, so the late
    // result is dropped.
    if (!r->isDone()) Deliver(*r, std::move(d));
  }
}

// Ends the request but cannot stop its thread: the entry stays listed until Collect finds the
// decode finished.
void PictureDecoding::Cancel(WebRequest& request, const std::string& why) {
  for (Decoding& d : decoding_)
    if (d.request.get() == &request && !request.isDone())
      end_(request, WebRequest::Result::ConnectionError, why);
}

void PictureDecoding::Deliver(WebRequest& r, Decoded d) {
  // The texture is in place before end_ reports the outcome; a null one means the decode failed,
  // and d.why says how.
  r.SetTexture(std::move(d.texture));
  if (r.texture())
    end_(r, WebRequest::Result::Success, "");
  else
    end_(r, WebRequest::Result::DataProcessingError, d.why);
}

}  // namespace engine
