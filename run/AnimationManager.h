#pragma once
// The character's animation as a small state machine: the current state is a handle to one
// of the state operations below, called once a frame; each plays its clip and, once the clip
// has advanced far enough, hands over to its follow-up state. Other components change the
// animation only by storing a new handle.
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"

namespace engine {
class CharacterController;
}

struct AnimationSet {
  std::string animation;  // the clip, played by its name
  float speedAnimation = 1;
};

class AnimationManager;

// A state operation of one AnimationManager.
class AnimationHandle {
 public:
  using State = void (AnimationManager::*)();
  AnimationHandle() = default;
  AnimationHandle(AnimationManager* target, State state);
  void operator()() const;
  explicit operator bool() const;
  bool Is(State state) const { return state_ == state; }
  State state() const { return state_; }

 private:
  engine::Ref<AnimationManager> target_;
  State state_ = nullptr;
};

class AnimationManager : public engine::Behaviour {
 public:
  bool isMenu = false;
  AnimationSet idleAnimation, idleAnimation2, selectAnimation, runAnimation, turnLeftAnimation,
      turnRightAnimation, rollAnimation, jumpStartAnimation, jumpStartAnimation2, jumpLoopAnimation,
      jumpEndAnimation, flyAnimation, flyUpAnimation, flyLeftAnimation, flyRightAnimation,
      die2Animation, dieAnimation;

  AnimationHandle animationState;
  engine::Ref<engine::CharacterController> cc;
  engine::Ref<engine::Animation> animationComponent;
  float speed_Run = 0;
  float speedFly = 0;

  // A handle bound to one of this manager's states.
  AnimationHandle Handle(AnimationHandle::State state) { return {this, state}; }

  void Start() override;
  void Update() override;

  void Idle();
  void Idle2();
  void Select();
  void Run();
  void TurnLeft();
  void TurnRight();
  void Roll();
  void JumpStart();
  void JumpStart2();
  void JumpLoop();
  void JumpEnd();
  void FlyUp();
  void Fly();
  void FlyLeft();
  void FlyRight();
  void Die();
  void Die2();

  // Name of a state operation, for tools ("Run", "JumpEnd" ...); "" when unknown.
  static std::string_view StateName(AnimationHandle::State state);
  LANERUNNER_OPERATIONS(AnimationManager, Idle, Idle2, Select, Run, TurnLeft, TurnRight, Roll,
                        JumpStart, JumpStart2, JumpLoop, JumpEnd, FlyUp, Fly, FlyLeft, FlyRight,
                        Die, Die2)

 private:
  // Plays the set's clip (after setting its speed when asked) and returns its normalized time.
  float Play(const AnimationSet& set, bool setSpeed);
  void Become(AnimationHandle::State state) { animationState = Handle(state); }
};
