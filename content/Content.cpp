#include "content/Content.h"

#include "content/sandbox/SandboxScene.h"

namespace content {

void RegisterAll() { RegisterSandbox(); }

}  // namespace content
