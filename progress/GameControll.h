#pragma once
// One run from start to game over: coins and score every frame, the new-record highlight,
// the lamp revive offer, game over with the saved balance and best score, and the run's
// pause, continue, restart, main-menu and gift-pack buttons. Its static members are the run
// state every gameplay component reads.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class GameControll : public engine::Behaviour {
 public:
  static inline int coin = 0;         // coins of the current run
  static inline bool pause = false;   // the run is paused; gameplay skips its work
  static inline bool SaveMe = false;  // the revive shield runs
  static inline bool loadS = false;   // the revive offer of this death has run out

  engine::Ref<engine::Text> coine, distance;
  engine::Ref<engine::Text> goCoin, goScore, goBScore;
  engine::Ref<engine::Text> lamlCount;
  engine::Ref<engine::GameObject> MainMenuPanel, GameOverPanel, powerPanel, SaveLifePanel,
      GiftPanel;
  engine::Ref<engine::AudioListener> al;
  engine::Ref<engine::GameObject> saveButton;
  engine::Ref<engine::Image> sl;
  int lcoin = 0;
  int lCount = 0;
  float timerl = 0;
  bool lifesave = false;
  float cc = 0;
  bool changeScorecolor = false;
  // The game over of the current death is scheduled; cleared while the player is alive.
  bool gameOverScheduled = false;
  // Coins the game-over panel shows and the store holds; -1 before the game over.
  int bankedCoin = -1;

  void Start() override;
  void Update() override;

  void GetLamp();
  void SaveLife();
  void GameOver();
  void isPause();
  void isContinue();
  void isRestart();
  void isMainMenu();
  void OpenGift();

  // The score as the run shows it: the distance rounded, padded to eight digits, then "0".
  static std::string ScoreText(float distance);

  LANERUNNER_OPERATIONS(GameControll, GetLamp, SaveLife, GameOver, isPause, isContinue, isRestart,
                        isMainMenu, OpenGift)

 private:
  // Saves the balance with the run's coins and shows them on the game-over panel.
  void BankCoins();
};
