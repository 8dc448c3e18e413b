#pragma once

namespace content {
// The template "ZelkTestCanvas": the test panel, a drawer at the left edge of the screen that
// slides open to show a text; the shell makes it on first use and keeps it.
void RegisterTestCanvas();
}  // namespace content
