/*
 * Drives the character's clips: Start picks the first state and finds the components, and Update
 * then calls the stored handle once a frame. A state typically plays its clip, compares the
 * returned time with a threshold and stores a successor through Become, which first runs in the
 * next frame. Run and the jump starts also read Controller's static values. The states use
 * animationComponent unchecked and rely on the test in Update.
 */
#include "run/AnimationManager.h"

#include "engine/physics/CharacterController.h"
#include "progress/GameControll.h"
#include "run/Controller.h"

AnimationHandle::AnimationHandle(AnimationManager* target, State state)
    : target_(target), state_(state) {}

// The called state may assign a new handle over this very object, so nothing of it is read after
// the call. An empty handle or a target that is gone makes the call do nothing.
void AnimationHandle::operator()() const {
  if (AnimationManager* m = target_.get(); m && state_) (m->*state_)();
}

AnimationHandle::operator bool() const { return state_ != nullptr && target_; }

void AnimationManager::Start() {
  animationState = Handle(isMenu ? &AnimationManager::Idle2 : &AnimationManager::Run);
  cc = GetComponent<engine::CharacterController>();
  animationComponent = GetComponent<engine::Animation>();
}

void AnimationManager::Update() {
  if (!animationComponent) return;
  if (animationState) animationState();
  // The pose freezes while the run is paused and goes on from the same time afterwards.
  animationComponent->SetEnabled(!GameControll::pause);
}

// A missing clip returns 0, which is below every threshold, so a timed state then stays until
// something else changes it. For a 2-second clip at speed 1, a threshold of 0.95 is passed after
// 1.9 seconds.
float AnimationManager::Play(const AnimationSet& set, bool setSpeed) {
  engine::AnimationState* s = animationComponent->state(set.animation);
  if (!s) return 0;
  if (setSpeed) s->SetSpeed(set.speedAnimation);
  animationComponent->Play(set.animation);
  return s->normalizedTime();
}

void AnimationManager::Idle() { Play(idleAnimation, true); }

void AnimationManager::Idle2() {
  if (Play(idleAnimation2, true) > 0.95f) Become(&AnimationManager::Idle);
}

void AnimationManager::Select() {
  if (Play(selectAnimation, true) > 0.99f) Become(&AnimationManager::Idle);
}

// While flying it leaves the current clip alone. The speed is recomputed each frame to follow the
// runner: a Controller::speed of 10 with a clip factor of 0.1 plays at 1.
void AnimationManager::Run() {
  if (Controller::iFly) return;
  speed_Run = Controller::speed * runAnimation.speedAnimation;
  if (engine::AnimationState* s = animationComponent->state(runAnimation.animation))
    s->SetSpeed(speed_Run);
  animationComponent->Play(runAnimation.animation);
}

void AnimationManager::TurnLeft() {
  if (Play(turnLeftAnimation, true) > 0.95f) Become(&AnimationManager::Run);
}

void AnimationManager::TurnRight() {
  if (Play(turnRightAnimation, true) > 0.95f) Become(&AnimationManager::Run);
}

void AnimationManager::Roll() {
  if (Play(rollAnimation, true) >= 1.f) Become(&AnimationManager::Run);
}

// The order of the tests matters: at 0.92 with both flags set it goes to JumpLoop, while without
// doubleJump it plays on and reaches JumpEnd past 0.95.
void AnimationManager::JumpStart() {
  float t = Play(jumpStartAnimation, false);
  if (t > 0.9f && Controller::iJump && Controller::doubleJump)
    Become(&AnimationManager::JumpLoop);
  else if (t > 0.95f)
    Become(&AnimationManager::JumpEnd);
}

// Unlike JumpStart, it needs only iJump to go on to JumpLoop.
void AnimationManager::JumpStart2() {
  float t = Play(jumpStartAnimation2, true);
  if (t > 0.9f && Controller::iJump)
    Become(&AnimationManager::JumpLoop);
  else if (t > 0.95f)
    Become(&AnimationManager::JumpEnd);
}

void AnimationManager::JumpLoop() {
  if (Play(jumpLoopAnimation, true) > 0.95f) Become(&AnimationManager::JumpEnd);
}

void AnimationManager::JumpEnd() {
  float t = Play(jumpEndAnimation, false);
  // Landing cuts the clip short; without a character controller the time alone decides.
  if (t > 0.9f || (cc && cc->isGrounded())) Become(&AnimationManager::Run);
}

void AnimationManager::FlyUp() {
  if (Play(flyUpAnimation, true) > 0.95f) Become(&AnimationManager::Fly);
}

// Has no successor: flight lasts until another handle is stored.
void AnimationManager::Fly() {
  Play(flyAnimation, false);
  speedFly = flyAnimation.speedAnimation;
  if (engine::AnimationState* s = animationComponent->state(flyAnimation.animation))
    s->SetSpeed(speedFly);
}

void AnimationManager::FlyLeft() {
  if (Play(flyLeftAnimation, true) > 0.95f) Become(&AnimationManager::Fly);
}

void AnimationManager::FlyRight() {
  if (Play(flyRightAnimation, true) > 0.95f) Become(&AnimationManager::Fly);
}

void AnimationManager::Die() { Play(dieAnimation, true); }
void AnimationManager::Die2() { Play(die2Animation, true); }

std::string_view AnimationManager::StateName(AnimationHandle::State state) {
  struct Entry {
    AnimationHandle::State state;
    std::string_view name;
  };
  static const Entry table[] = {
      {&AnimationManager::Idle, "Idle"},
      {&AnimationManager::Idle2, "Idle2"},
      {&AnimationManager::Select, "Select"},
      {&AnimationManager::Run, "Run"},
      {&AnimationManager::TurnLeft, "TurnLeft"},
      {&AnimationManager::TurnRight, "TurnRight"},
      {&AnimationManager::Roll, "Roll"},
      {&AnimationManager::JumpStart, "JumpStart"},
      {&AnimationManager::JumpStart2, "JumpStart2"},
      {&AnimationManager::JumpLoop, "JumpLoop"},
      {&AnimationManager::JumpEnd, "JumpEnd"},
      {&AnimationManager::FlyUp, "FlyUp"},
      {&AnimationManager::Fly, "Fly"},
      {&AnimationManager::FlyLeft, "FlyLeft"},
      {&AnimationManager::FlyRight, "FlyRight"},
      {&AnimationManager::Die, "Die"},
      {&AnimationManager::Die2, "Die2"},
  };
  // Searched one by one because pointers to member functions can be compared for equality but have
  // no order.
  for (const Entry& e : table)
    if (e.state == state) return e.name;
  return "";
}
