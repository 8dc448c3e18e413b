#pragma once

namespace content {
// The minors' play-time guard "Anti_addiction" (the object the host's real-name answers go
// to) with its two blocking panels, hidden until the guard shows one. It is kept across scene
// loads, so the start scene, where every launch begins, places it; a later copy removes itself.
void PlacePlayTimeGuard();
// The sensitive-word filter "BadWordTestManager", kept across scene loads like the guard.
void PlaceBadWordFilter();
}  // namespace content
