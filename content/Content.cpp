#include "content/Content.h"

#include "content/sandbox/SandboxScene.h"
#include "content/testtrack/TestTrack.h"

namespace content {

void RegisterAll() {
  RegisterSandbox();
  RegisterTestTrack();
}

}  // namespace content
