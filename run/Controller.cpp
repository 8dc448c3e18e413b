/*
 * Drives the player: Update runs the power-up timers, turns a press and drag into one swipe,
 * starts the matching routine by name and moves the character, while FixedUpdate casts rays for
 * blocks and starts a side step or the death. The two halves and the routines meet only in shared
 * fields: routines set the target lane, the vertical speed and the gravity factor, and the next
 * move uses them. Start must run first, since it fetches the components, computes the power-up
 * durations and grants control.
 */
#include "run/Controller.h"

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "host/calls/ADManager.h"
#include "host/calls/ZelkADManager.h"
#include "progress/AudiosManager.h"
#include "progress/GameControll.h"
#include "progress/ProtectedPrefs.h"
#include "run/ResetRunState.h"

namespace {
// Height 4 around a centre at 2 puts the capsule's bottom at 0. The rolling shape in Down, height
// 1 around 0.5, has the same bottom, so changing between them leaves the feet in place; keep that
// if either changes.
constexpr float kStandingHeight = 4;
constexpr engine::Vector3 kStandingCenter{0, 2, 0};

void Sound(const char* name) {
  if (AudiosManager::instance) AudiosManager::instance->PlayingSound(name);
}
}  // namespace

// Levels 1 to 5 give 10 + 5 * level seconds, so level 3 gives 25. Every other value, including 0
// and 6, gives 10.
float Controller::Duration(int level) {
  switch (level) {
    case 1:
      return 15;
    case 2:
      return 20;
    case 3:
      return 25;
    case 4:
      return 30;
    case 5:
      return 35;
    default:
      return 10;
  }
}

void Controller::Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// Only stores the handle. A later Select in the same frame replaces an earlier one, so the order
// of the calls in Update decides which state wins.
void Controller::Select(AnimationHandle::State state) {
  if (animationManager) animationManager->animationState = animationManager->Handle(state);
}

bool Controller::grounded() const { return controller && controller->isGrounded(); }

// ---- start-up -------------------------------------------------------------------------------

void Controller::Start() {
  Show(dieEffect, false);
  Show(shieldEffect, false);
  ResetRunState(RunStateOwner::Controller);
  fInitialX = fInitialY = fFinalX = fFinalY = 0;
  inputX = inputY = 0;
  iTouchStateFlag = 0;
  sSwipeDirection = SwipeDirection::Null;
  animationManager = GetComponent<AnimationManager>();
  controller = GetComponent<engine::CharacterController>();
  ShadowPlane = transform()->Find("ShadowPlane");
  canControl = true;
  mgn = ProtectedPrefs::GetInt(saved::m_LvL);
  kvr = ProtectedPrefs::GetInt(saved::k_LvL);
  x2t = ProtectedPrefs::GetInt(saved::d_LvL);
  bts = ProtectedPrefs::GetInt(saved::b_LvL);
  // Levels become seconds here. A saved k_LvL of 2 gives a flyTime of 20, and Update then ends the
  // flight after 23.1 seconds.
  magnetTime = Duration(mgn);
  flyTime = Duration(kvr);
  doubleCoinTime = Duration(x2t);
  doubleJumpTime = Duration(bts);
  Invoke("StartEffect", 1);
}

// ---- input ------------------------------------------------------------------------------------

SwipeDirection Controller::swipeDirection() {
  // Measured from the press, not from the last frame, so a slow drag adds up too. The third
  // argument scales with the screen: a width of 1080 with fSensitivity 15 gives 72.
  inputX = fFinalX - fInitialX;
  inputY = fFinalY - fInitialY;
  SwipeShape s =
      ClassifySwipe(inputX, inputY, static_cast<float>(engine::Screen::width()) / fSensitivity);
  slope = s.slope;
  fDistance = s.distance;
  return s.direction;
}

// Reads and clears, so a second call returns Null. Dispatch consumes the same field, and a swipe
// taken by one is gone for the other.
SwipeDirection Controller::getSwipeDirection() {
  SwipeDirection d = sSwipeDirection;
  if (d != SwipeDirection::Null) sSwipeDirection = SwipeDirection::Null;
  return d;
}

void Controller::ReadInput() {
  using engine::Input;
  if (iTouchStateFlag == 0 && Input::GetMouseButtonDown(0)) {
    engine::Vector3 p = Input::mousePosition();
    fInitialX = p.x;
    fInitialY = p.y;
    sSwipeDirection = SwipeDirection::Null;
    iTouchStateFlag = 1;
  }
  // Also runs in the frame of the press, with a zero difference. The swipe is classified in each
  // frame of the press, so an action can start before the finger lifts.
  if (iTouchStateFlag == 1) {
    engine::Vector3 p = Input::mousePosition();
    fFinalX = p.x;
    fFinalY = p.y;
    sSwipeDirection = swipeDirection();
    if (sSwipeDirection != SwipeDirection::Null) {
      // One touch gives at most one action; the next needs a new press.
      iTouchStateFlag = 0;
    } else if (Input::GetMouseButtonUp(0)) {
      // Released without a recognised swipe: the touch is dropped and the next press starts
      // afresh.
      iTouchStateFlag = 0;
    }
  }
}

void Controller::Dispatch() {
  if (sSwipeDirection == SwipeDirection::Null) {
    direction = SwipeDirection::Null;
    return;
  }
  direction = sSwipeDirection;
  // Cleared before the routine starts, so one swipe starts one routine; direction keeps the value
  // for this frame.
  sSwipeDirection = SwipeDirection::Null;
  switch (direction) {
    case SwipeDirection::Duck:
      StartRoutine("Down");
      break;
    case SwipeDirection::Jump:
      StartRoutine("Jump");
      break;
    case SwipeDirection::Right:
      StartRoutine("Right");
      break;
    case SwipeDirection::Left:
      StartRoutine("Left");
      break;
    case SwipeDirection::Null:
      break;
  }
}

// The distance to the next raise doubles each time: from the default 2.5 the raises come at 2.5,
// 5, 10, 20 and so on. The cap is applied after the addition, so 37.6 becomes 38 and not 38.8.
void Controller::AddSpeed() {
  speed += kSpeedRaise;
  speedAddDistance *= 2;
  if (speed > kTopSpeed) speed = kTopSpeed;
}

void Controller::MoveStep(float dt) {
  moveDirection = transform()->TransformDirection(moveDirection);
  // Forward speed is set anew each frame, whereas the vertical speed below accumulates until
  // FixedUpdate zeroes it on the ground. A speed of 10 moves 20 units a second, or 40 in flight.
  moveDirection.z = speed * 2 * static_cast<float>(speedBonus);
  moveDirection.y -= gravity * dt * static_cast<float>(gPower);
  // The lane easing (an exponential approach to the lane's centre) goes into the same move,
  // so that a block beside stops the runner at its side as one ahead stops it at its face.
  const engine::Vector3 p = transform()->position();
  // At 60 frames a second the factor is 0.1: a gap of 2 closes by 0.2, then by 0.18. The clamp
  // keeps frames longer than a sixth of a second from overshooting the lane. The result is already
  // a distance, so it is not multiplied by dt again.
  const float toLane = (curPosition - p.x) * engine::math::Clamp01(dt * 6);
  if (controller)
    controller->Move(moveDirection * dt + engine::Vector3(toLane, 0, 0));
  else
    transform()->SetPosition(p + engine::Vector3(toLane, 0, 0));
}

// ---- the frame -------------------------------------------------------------------------------

void Controller::Update() {
  const float dt = engine::Time::deltaTime();

  // The shield's four seconds run also while paused.
  if (GameControll::SaveMe) {
    savingTime += dt;
    Show(shieldEffect, true);
    // Selects Run once per shield; without the flag it would overwrite turns and jumps in each
    // shielded frame.
    if (!animPlaySaving) {
      Select(&AnimationManager::Run);
      animPlaySaving = true;
    }
    if (savingTime > 4) {
      savingTime = 0;
      GameControll::SaveMe = false;
      animPlaySaving = false;
      Show(shieldEffect, false);
    }
    // Must stay ahead of the iDie return below: clearing the flag here is what lets a revived
    // runner move again.
    iDie = false;
    Show(dieEffect, false);
  }
  if (GameControll::pause) return;
  if (iDie) return;

  speedBonus = iFly ? 2 : 1;
  // This comes to a twelfth of the forward movement asked for in MoveStep: at speed 10, about 1.67
  // a second against 20 units.
  Distance += dt * (speed * 0.5f * static_cast<float>(speedBonus) / 3);
  if (speedAddDistance < Distance) AddSpeed();

  if (canControl) {
    ReadInput();
    Dispatch();
    MoveStep(dt);
  }

  if (iJump) {
    timeJumping -= dt;
    if (timeJumping < 0 && grounded()) {
      jumpUsed = 0;
      iJump = false;
    }
  }

  if (!grounded() && !iJump && !iFly) Select(&AnimationManager::JumpEnd);

  if (iMagnet) {
    Show(magnetObject, true);
    cM += dt;
    // Zeroing the timer on expiry gives the next magnet its full time; the shoes below work the
    // same way.
    if (cM >= magnetTime) {
      iMagnet = false;
      Show(magnetObject, false);
      cM = 0;
    }
  }

  if (doubleJump) {
    Show(lTap, true);
    Show(rTap, true);
    cJ += dt;
    if (cJ >= doubleJumpTime) {
      doubleJump = false;
      Show(lTap, false);
      Show(rTap, false);
      cJ = 0;
    }
  }

  if (iFly) {
    Show(jpuckObject, true);
    // The flag keeps FlyUp from being selected in each frame of the climb, which would overwrite
    // the sideways flight states.
    if (!flyAnimation) FlyAnim();
    cF += dt;
    engine::Vector3 p = transform()->position();
    // FixedUpdate keeps setting the upward speed during flight, so the height has to be cut back
    // to 30 in each frame.
    if (p.y >= 30) {
      coinIsVisible = true;
      transform()->SetPosition({p.x, 30, p.z});
    }
    // The flight ends in two steps. With flyTime 15, coins and jet object go at 18 seconds and
    // gravity rises to 140; at 18.1 iFly drops, and FixedUpdate stops forcing the climb. The
    // stronger gravity lasts until the first grounded frame, when setGrav brings back 130.
    if (cF >= flyTime + 3) {
      coinIsVisible = false;
      Show(jpuckObject, false);
      flyAnimation = false;
      gravity = 140;
      moveDirection.y += dt * -140 * static_cast<float>(gPower);
    }
    if (cF >= flyTime + 3.1f) {
      iFly = false;
      cF = 0;
      setGrav = true;
    }
  } else if (setGrav && grounded()) {
    gravity = 130;
    setGrav = false;
  }
}

void Controller::FixedUpdate() {
  setShadow();
  if (grounded()) {
    // Without this, gravity would pile up in the vertical speed while running, and the next fall
    // would start far too fast.
    moveDirection.y = 0;
    // Landing ends a slam started by Down.
    if (gPower == 5) gPower = 1;
  }
  // The capsule stops at solid blocks, and the rays start inside it and reach past its front
  // and sides: a block it ran into is seen in the next step, whatever the speed or the phase
  // of the frame against the step. Rolling, they sit under bars whatever clip plays. They look
  // past triggers: a coin hung under a bar would otherwise hide the bar's face from a runner
  // pressed against it, which would stand there alive.
  const engine::Ref<engine::Transform>& from = iRoll && raycastRoll ? raycastRoll : raycast;
  if (from) {
    const engine::Vector3 origin = from->position();
    auto block = [&origin](engine::Vector3 toward) {
      engine::RaycastHit hit;
      return engine::Physics::Raycast(origin, toward, hit, 0.5f,
                                      engine::Physics::kDefaultRaycastLayers,
                                      engine::Physics::Triggers::Ignore) &&
             hit.collider->CompareTag("Blocks");
    };
    // A block on the right sends the runner left and the reverse. Moving from lane 0 to 2 into a
    // block, Left finds curPosition at 2 and sets it back to 0.
    if (block({1, 0, 0})) StartRoutine("Left");
    if (block({-1, 0, 0})) StartRoutine("Right");
    // Once a death: the dead runner keeps facing the block, and the host would otherwise be
    // asked for its end-of-run ad in every step until the run is left.
    if (!iDie && block({0, 0, 1}) && !GameControll::SaveMe) {
      ZelkADManager::ShowADOnFinish();
      StartRoutine("Dead");
    }
  }
  // Has to come after the grounded reset above, or a flight begun on the ground would never lift
  // off.
  if (iFly) moveDirection.y = jumpHeight;
}

void Controller::setShadow() {
  if (!ShadowPlane) return;
  // Hidden in flight, after death and in a fall that is not a jump.
  const bool shown = !(iFly || iDie || (!grounded() && !iJump));
  ShadowPlane->gameObject()->SetActive(shown);
  engine::Vector3 p = transform()->position();
  if (jumpUsed >= 1) ShadowPlane->SetPosition({p.x, p.y - jumpHeight / 7, p.z});
  // Runs last so that on the ground it overrides the jump offset, which is 43 / 7, about 6.1 below
  // the runner.
  if (grounded()) {
    engine::Vector3 l = transform()->localPosition();
    ShadowPlane->SetPosition({l.x, 0.1f, l.z});
  }
}

// ---- action routines -------------------------------------------------------------------------

engine::Routine Controller::Left() { return Side(-1); }
engine::Routine Controller::Right() { return Side(1); }

// Lanes are -swipeDistance, 0 and swipeDistance. With sign 1 and distance 2, lane -2 goes to 0 and
// 0 to 2, while at 2 the step is refused. Only the target changes here; MoveStep eases towards it.
// The exact comparisons hold because curPosition takes just these values, so swipeDistance must
// not change while the runner is in an outer lane.
engine::Routine Controller::Side(int sign) {
  ADManager::ShowADOnPlay();
  const float toward = static_cast<float>(sign) * swipeDistance;
  if (curPosition == 0 || curPosition == -toward) {
    curPosition = curPosition == 0 ? toward : 0;
    Sound("Swipe");
    if (iFly)
      Select(sign < 0 ? &AnimationManager::FlyLeft : &AnimationManager::FlyRight);
    else
      Select(sign < 0 ? &AnimationManager::TurnLeft : &AnimationManager::TurnRight);
  } else if (!iFly && !iJump) {
    // Already in the outer lane: a bump against the edge.
    Select(sign < 0 ? &AnimationManager::TurnRight : &AnimationManager::TurnLeft);
    Sound("Hit");
  }
  co_await engine::WaitForSeconds(1);
  gPower = 1;
}

engine::Routine Controller::Jump() {
  ADManager::ShowADOnPlay();
  // Without the shoes a jump needs ground and sets iJump at once, blocking another until Update
  // sees the landing. With them the first jump leaves iJump clear, so a second passes this check;
  // that one raises jumpUsed to 2 and sets it.
  if (!iFly && jumpUsed <= 1 && !iJump) {
    if (grounded() && !doubleJump) {
      int r = engine::Random::Range(0, 3);
      Select(r == 1 ? &AnimationManager::JumpStart2 : &AnimationManager::JumpStart);
      moveDirection.y = jumpHeight;
      iJump = true;
      Sound("Swipe");
      jumpUsed += 1;
    }
    if (doubleJump) {
      Select(&AnimationManager::JumpStart);
      moveDirection.y = jumpHeight;
      jumpUsed += 1;
      Sound("Swipe");
      if (jumpUsed > 1) iJump = true;
    }
  }
  // Runs even when the jump was refused, so an upward swipe also cancels a slam.
  gPower = 1;
  co_await engine::WaitForSeconds(0.1);
}

// On the ground this starts a roll; in the air it multiplies gravity by 5, from 130 to 650, to
// slam down. iRoll stays set until the runner stands again, and further calls return early until
// then.
engine::Routine Controller::Down() {
  ADManager::ShowADOnPlay();
  if (iRoll) co_return;
  if (grounded() && !iFly) {
    // No null check is needed, because grounded() is true only with a controller.
    controller->SetHeight(1);
    controller->SetCenter({0, 0.5f, 0});
    iRoll = true;
    gPower = 1;
    if (ShadowPlane) ShadowPlane->SetLocalScale({2.3f, 2.3f, 1.2f});
    Select(&AnimationManager::Roll);
  } else if (!grounded() && !iFly) {
    gPower = 5;
  }
  Sound("Swipe");
  co_await engine::WaitForSeconds(0.75);
  // Standing up under a bar would put the runner inside it: it stays low (rolling, its rays
  // under the bar) until there is room over its head.
  while (controller && !controller->Fits(kStandingHeight, kStandingCenter))
    co_await engine::NextFrame();
  if (controller) {
    controller->SetHeight(kStandingHeight);
    controller->SetCenter(kStandingCenter);
  }
  if (ShadowPlane) ShadowPlane->SetLocalScale({2, 2, 1.2f});
  iRoll = false;
}

engine::Routine Controller::Dead() {
  if (iDie) co_return;
  Sound("Hit");
  // Update returns early from now on, which stops the run, and FixedUpdate no longer starts this
  // routine. The shield branch in Update clears the flag again.
  iDie = true;
  kd = engine::Random::Range(0, 3);
  // The draw is 0, 1 or 2, so Die2 with its effect comes about one time in three.
  if (kd == 2) {
    Select(&AnimationManager::Die2);
    Show(dieEffect, true);
  } else {
    Select(&AnimationManager::Die);
  }
  co_await engine::WaitForSeconds(1);
}

void Controller::StartEffect() {
  if (!startEffect) return;
  engine::GameObject* fx =
      engine::Instantiate(startEffect.get(), transform()->position() + engine::Vector3(0, 10, 20),
                          transform()->rotation());
  // Parented so that the effect travels with the runner instead of being left behind.
  if (fx) fx->transform()->SetParent(transform());
}

void Controller::FlyAnim() {
  flyAnimation = true;
  Select(&AnimationManager::FlyUp);
}
