/*
 * Calls the registration functions of the scenes, pickups and track segments one after another in
 * a fixed order, keeping no state of its own and passing no result back to the caller.
 */
#include "content/Content.h"

#include "content/main/MainScene.h"
#include "content/menu/MenuScene.h"
#include "content/sandbox/SandboxScene.h"
#include "content/shell/AdToolsScene.h"
#include "content/shell/TestCanvas.h"
#include "content/start/StartScene.h"
#include "content/testtrack/TestTrack.h"
#include "content/track/Pickups.h"
#include "content/track/Segments.h"

namespace content {

void RegisterAll() {
  RegisterStart();
  RegisterMenu();
  RegisterSandbox();
  RegisterTestTrack();
  RegisterPickups();
  RegisterSegments();
  RegisterMainScene();
  RegisterTestCanvas();
  RegisterAdTools();
}

}  // namespace content
