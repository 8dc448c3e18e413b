#pragma once

namespace content {
// The scene "adtools", for checks of the shell's developer tools and blanket binders: every
// control here also calls the host's in-play and anywhere-ads, a panel calls the end-of-run ad
// whenever it is shown, a counting button, a named-call button, the test-panel tools and the
// touch inspector with a box in front of its camera.
void RegisterAdTools();
}  // namespace content
