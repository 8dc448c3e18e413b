#pragma once
// The player: swipe input, lanes, jumps, rolls and slams, the forward run, gravity, flight,
// the power-up timers, the revive shield and death. Its static members are the runner's
// state, one copy per process.
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "run/AnimationManager.h"
#include "run/SwipeDirection.h"

namespace engine {
class CharacterController;
}

class Controller : public engine::Behaviour {
 public:
  // Class-load values; the player's start-up resets all but jumpHeight, kd, iJump and
  // coinIsVisible, which carry over from one run to the next.
  static inline float speed = 0;
  static inline float Distance = 0;
  static inline float jumpHeight = 43;
  static inline int kd = 0;
  static inline bool iFly = false;
  static inline bool iDie = false;
  static inline bool iJump = false;
  static inline bool iMagnet = false;
  static inline bool doubleJump = false;
  static inline bool coinIsVisible = false;
  static inline float cF = 0;
  static inline float cJ = 0;
  static inline float cM = 0;
  static inline float magnetTime = 0;
  static inline float flyTime = 0;
  static inline float doubleJumpTime = 0;
  static inline float doubleCoinTime = 0;

  // Input and lanes.
  float swipeDistance = 2;
  float speedAddDistance = 2.5f;
  float curPosition = 0;
  int speedBonus = 1;
  engine::Vector3 moveDirection{0, 0, 0};
  int gPower = 1;
  int jumpUsed = 0;
  bool iRoll = false;
  float fSensitivity = 15;
  int iTouchStateFlag = 0;
  float fInitialX = 0, fInitialY = 0, fFinalX = 0, fFinalY = 0;
  float inputX = 0, inputY = 0, slope = 0, fDistance = 0;
  SwipeDirection sSwipeDirection = SwipeDirection::Null;
  SwipeDirection direction = SwipeDirection::Null;
  engine::Ref<AnimationManager> animationManager;
  engine::Ref<engine::CharacterController> controller;
  engine::Ref<engine::Transform> ShadowPlane;

  // Physics, timers and death.
  float gravity = 130;
  bool setGrav = false;
  float timeJumping = 0.3f;
  bool flyAnimation = false;
  bool animPlaySaving = false;
  float savingTime = 0;
  bool canControl = false;
  int mgn = 0, kvr = 0, x2t = 0, bts = 0;
  engine::Ref<engine::Transform> raycast;
  engine::Ref<engine::GameObject> jpuckObject, magnetObject, lTap, rTap, dieEffect, shieldEffect;
  engine::Ref<engine::GameObject> startEffect;  // a template

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  SwipeDirection swipeDirection();
  SwipeDirection getSwipeDirection();
  void AddSpeed();
  engine::Routine Left();
  engine::Routine Right();
  engine::Routine Jump();
  engine::Routine Down();
  void setShadow();
  engine::Routine Dead();
  void StartEffect();
  void FlyAnim();

  // Seconds of a power-up bought to the given level.
  static float Duration(int level);
  // Lane, ground, roll and routine state of this player (for tools).
  nlohmann::json Describe() const;

  LANERUNNER_OPERATIONS(Controller, Left, Right, Jump, Down, Dead, StartEffect, FlyAnim, AddSpeed)

 private:
  engine::Routine Side(int sign);
  void Select(AnimationHandle::State state);
  bool grounded() const;
  void ReadInput();
  void Dispatch();
  void MoveStep(float dt);
  static void Show(const engine::Ref<engine::GameObject>& object, bool shown);
};
