#include "run/ShaderSeting.h"

#include "engine/core/Time.h"
#include "progress/GameControll.h"
#include "run/Controller.h"

void ShaderSeting::Start() { speedMove = Controller::speed; }

void ShaderSeting::Update() {
  if (GameControll::pause || Controller::iDie) return;
  const float dt = engine::Time::deltaTime();
  using engine::math::Lerp;
  // The two drifts run at different rates, so their sum does not repeat soon; the world
  // curves up to a third as far down as up.
  if (!ok) {
    xPos = Lerp(xPos, -moveX, dt * speedMove / 100);
    if (xPos <= 0.01f - moveX) ok = !ok;
  } else {
    xPos = Lerp(xPos, moveX, dt * speedMove / 85);
    if (xPos >= moveX - 0.01f) ok = !ok;
  }
  if (!ok2) {
    yPos = Lerp(yPos, -moveY / 3, dt * speedMove / 45);
    if (yPos <= 0.01f - moveY / 3) ok2 = !ok2;
  } else {
    yPos = Lerp(yPos, moveY, dt * speedMove / 35);
    if (yPos >= moveY - 0.01f) ok2 = !ok2;
  }
  for (auto& m : blocksMaterialList) {
    if (!m) continue;
    m->SetFloat("_Dist", distance);
    m->SetVector("_QOffset", {xPos, yPos, 0, 0});
    m->SetColor("_Color", fogColor);
  }
}
