#pragma once
// A virtual X display (xvfb-run) for programs that need a window where there is no display: tests,
// benchmarks, screenshots. Runs once at a program's start, before any engine. When xvfb-run is
// missing the program goes on without one.
#include <optional>
#include <string>

namespace engine::platform {

// For programs that need a window where there may be no display (tests, benchmarks, CI
// screenshots). When neither DISPLAY nor WAYLAND_DISPLAY is set and xvfb-run is installed, runs
// this same program again inside a new virtual X display (xvfb-run, a 2560x1600x24 screen: room for
// a tablet-sized window, or larger to hold a window of the size given) and returns its exit
// status, which the caller returns from main. Returns nothing when the program should simply go
// on: there is a display, this already is the run inside
// the virtual display, or there is no xvfb-run (then a window cannot be had; see
// WindowApp::DisplayAvailable).
//
// Programs starting at once may still meet on a display number, so a virtual display that did
// not come up, or that turns the program away, is tried again with another number.
std::optional<int> RunInVirtualDisplayIfNeeded(int argc, char** argv, int windowWidth = 0,
                                               int windowHeight = 0);

// True when xvfb-run can be found on PATH.
bool VirtualDisplayInstalled();

}  // namespace engine::platform
