#pragma once
// A web GET of a text, or of a picture decoded into a texture. The engine's network module
// drives every request through libcurl's multi interface once a frame, after the routines, so
// no frame ever blocks on the network and a routine waiting for a request resumes on the main
// thread. A picture's header is read in the frame its last byte arrives; a picture larger than
// the request takes or the renderer can hold fails there, before any pixel is decoded. A small
// one is decoded at once, any other on a thread of its own, so that no frame waits for it; the
// request finishes on the main thread, between frames, once the texture is ready.
// A request that cannot be made or answered (no engine, a bad URL, no answer, an error status,
// a body too long, bytes that are no picture or a picture too large) ends with a failed result
// and its reason, never a throw.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/render/Assets.h"

namespace engine {

class WebRequest {
 public:
  enum class Result {
    InProgress,
    Success,              // a 2xx answer
    ConnectionError,      // no answer: refused, unreachable, timed out, aborted
    ProtocolError,        // an answer with an error status (or one that broke off)
    DataProcessingError,  // a full answer that is not what was asked for (no picture)
  };
  struct Options {
    double timeoutSeconds = 10;         // for the whole request, connecting included
    size_t maxBytes = size_t{8} << 20;  // a longer body fails the request
    // A picture with a longer side fails the request (as does one beyond the renderer's own
    // limit, when that is lower): its decoded texture would take side x side x 4 bytes.
    int maxPictureSide = 4096;
  };

  // Starts a GET of an http or https URL on the current engine. Without an engine the request
  // fails at once.
  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Get(std::string url, Options options);
  // The same for a picture (PNG, JPEG ...): on success texture() holds it, named by the URL.
  static std::shared_ptr<WebRequest> GetTexture(std::string url);
  static std::shared_ptr<WebRequest> GetTexture(std::string url, Options options);

  const std::string& url() const { return url_; }
  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  bool succeeded() const { return result_ == Result::Success; }
  // The last HTTP status received; 0 when no answer came.
  long responseCode() const { return responseCode_; }
  // The body as received, also that of an error answer.
  const std::string& text() const { return text_; }
  // The picture of a successful GetTexture; null otherwise.
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  // Why the request failed; empty on success.
  const std::string& error() const { return error_; }

  // Stops a request in progress; it then reads as a connection error.
  void Abort();

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  // ---- used by the network module ----
  struct Transfer;
  WebRequest(std::string url, Options options);
  void Finish(Result result, std::string error);
  Transfer* transfer() const { return transfer_.get(); }
  void SetTransfer(std::unique_ptr<Transfer> t);
  std::string& body() { return text_; }
  void SetResponseCode(long code) { responseCode_ = code; }
  const Options& options() const { return options_; }
  bool wantsTexture() const { return wantsTexture_; }
  void SetTexture(std::shared_ptr<Texture2D> t) { texture_ = std::move(t); }

 private:
  static std::shared_ptr<WebRequest> Start(std::shared_ptr<WebRequest> r);

  std::string url_;
  Options options_;
  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  std::string text_;
  std::string error_;
  std::shared_ptr<Texture2D> texture_;
  bool wantsTexture_ = false;
  std::unique_ptr<Transfer> transfer_;
};

// Resumes the routine in the first frame after the request has finished.
inline auto WaitForRequest(std::shared_ptr<WebRequest> request) {
  return WaitUntil([request = std::move(request)] { return request->isDone(); });
}

}  // namespace engine
