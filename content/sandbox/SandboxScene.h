#pragma once

namespace content {
// A tiny scene for the engine's own end-to-end checks: swipes and host messages are logged.
void RegisterSandbox();
}  // namespace content
