#pragma once
// What the quick-game build sets up around a session: the desktop quick-game runtime (or none),
// the quick-game shell in the scenes, and the scenario commands for the runtime.
#include <string>

namespace app {

class Session;

struct RuntimeChoice {
  std::string profile;    // empty: the shipped default profile
  bool none = false;      // a build without the runtime
  bool adsInLog = false;  // the runtime's videos answer without showing in the window
};

// Throws std::runtime_error when the runtime's profile is refused.
void SetUpQuickGame(Session& session, const RuntimeChoice& choice);
// After the session: the runtime goes once no engine can take its answers.
void TearDownQuickGame();

}  // namespace app
