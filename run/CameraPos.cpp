/*
 * Keeps its own smoothed position in posCamera and writes it to the transform in LateUpdate, using
 * the position the player's Update has produced. Sideways and vertical movement ease with the
 * frame time, while the distance behind does not. Start must have found the player, or the
 * following is skipped.
 */
#include "run/CameraPos.h"

#include "engine/core/Time.h"
#include "progress/GameControll.h"
#include "run/Controller.h"

void CameraPos::Start() {
  engine::Time::SetVSyncCount(0);
  target = engine::GameObject::FindWithTag("Player");
  cam = GetComponent<engine::Camera>();
  if (cam) cam->SetNearClipPlane(3);
}

void CameraPos::Update() {
  if (engine::Time::targetFrameRate() != FPSLimit) engine::Time::SetTargetFrameRate(FPSLimit);
}

void CameraPos::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  // After the second death animation the camera keeps its near plane.
  if (Controller::kd != 2 && Controller::iDie && cam) cam->SetNearClipPlane(1);
  // The near plane is handled above this check, so it changes even while the game is paused.
  if (GameControll::pause || !target) return;
  engine::Vector3 p = target->transform()->position();
  posCamera.x = engine::math::Lerp(posCamera.x, p.x, dt * 5);
  posCamera.y = engine::math::Lerp(posCamera.y, p.y + startPos.y, dt * 5);
  posCamera.z = engine::math::Lerp(posCamera.z, p.z + startPos.z, 10);
  transform()->SetPosition(posCamera);
  engine::Vector3 current = transform()->eulerAngles();
  angleCam = {angle, engine::math::Lerp(angleCam.y, 0.f, dt), current.z};
  transform()->SetEulerAngles(engine::math::Lerp(current, angleCam, dt));
}
