#pragma once
// The player: swipe input, lanes, jumps, rolls and slams, the forward run, gravity, flight,
// the power-up timers, the revive shield and death. Its static members are the runner's
// state, one copy per process.
#include "engine/core/GameObject.h"
#include "run/AnimationManager.h"
#include "run/SwipeDirection.h"

namespace engine {
class CharacterController;
}

class Controller : public engine::Behaviour {
 public:
  static constexpr float kSpeedRaise = 1.2f;  // what each raise of the run speed adds
  static constexpr float kTopSpeed = 38;
  // Class-load values; the player's start-up resets all but jumpHeight, kd, iJump and
  // coinIsVisible, which carry over from one run to the next.
  static inline float speed = 0;             // run speed: 10 at start-up, +1.2 a raise, 38 at most
  static inline float Distance = 0;          // distance run (the score is ten times it)
  static inline float jumpHeight = 43;       // vertical speed of a jump and of a flight's climb
  static inline int kd = 0;                  // which death animation the last death drew (0..2)
  static inline bool iFly = false;           // the flight power-up runs
  static inline bool iDie = false;           // the player is dead
  static inline bool iJump = false;          // in a jump, until the landing after it
  static inline bool iMagnet = false;        // the magnet power-up runs
  static inline bool doubleJump = false;     // the shoes power-up runs (a second jump in the air)
  static inline bool coinIsVisible = false;  // flying at the ceiling: the air coins show
  static inline float cF = 0;                // seconds flown in this flight
  static inline float cJ = 0;                // seconds of the shoes elapsed
  static inline float cM = 0;                // seconds of the magnet elapsed
  static inline float magnetTime = 0;        // magnet duration, from the saved m_LvL
  static inline float flyTime = 0;           // flight duration (plus 3.1 s), from k_LvL
  static inline float doubleJumpTime = 0;    // shoes duration, from b_LvL
  static inline float doubleCoinTime = 0;    // double-coin duration, from d_LvL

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
  // 0 idle, 1 tracking a press. A recognised swipe goes straight back to 0 (one touch, one
  // action), so the recognised state is never seen between frames.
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
  engine::Ref<engine::Transform> raycastRoll;  // the rays' origin while rolling (iRoll)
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
  // Whether the last move met something below.
  bool grounded() const;

  LANERUNNER_OPERATIONS(Controller, Left, Right, Jump, Down, Dead, StartEffect, FlyAnim, AddSpeed)

 private:
  engine::Routine Side(int sign);
  void Select(AnimationHandle::State state);
  void ReadInput();
  void Dispatch();
  void MoveStep(float dt);
  static void Show(const engine::Ref<engine::GameObject>& object, bool shown);
};
