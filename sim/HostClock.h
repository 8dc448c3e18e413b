#pragma once
// Runs a stand-in host's delayed answers (a rewarded video's, a purchase's) from the engine's
// frame: at the end of each frame, on the main thread, the host sends what is due by then. A
// frame without a host set does nothing.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace sim {

template <class Host>
class HostClock : public engine::EngineModule {
 public:
  void SetHost(std::shared_ptr<Host> host) { host_ = std::move(host); }
  void EndOfFrame() override {
    if (host_) host_->Tick(engine::Time::realtimeSinceStartup());
  }

 private:
  std::shared_ptr<Host> host_;
};

}  // namespace sim
