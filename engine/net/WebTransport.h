#pragma once
// What carries a WebRequest: libcurl on the desktop (WebRequestCurl.cpp), the browser's fetch
// in a web page (WebRequestFetch.cpp). Each runs the requests of one engine in its network
// module and finishes them in the frame's network step.
#include <memory>
#include <string>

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

}  // namespace engine
