#pragma once
// The outfit shop: browses characters, helmets, knives and golden accessories on the 3D
// preview of the runner. Items are not sold for coins: the buy button asks the host, and only
// the host's answer (a message to this object) marks an item as owned.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "progress/Outfit.h"
#include "progress/RewardedVideo.h"
#include "run/AnimationManager.h"

class Shops : public engine::Behaviour, public Outfit {
 public:
  static inline bool store = false;  // the shop is open

  bool charSelect = false;  // scene value: the category the shop opens on
  bool capSelect = false;
  bool knifSelect = false;
  bool otherSelect = false;
  int curObjectNumber = 0;
  int charId = 0;
  int capId = 0;
  int knifeId = 0;
  engine::Ref<engine::Text> clothName;
  engine::Ref<engine::Text> Price;
  engine::Ref<engine::Text> SelectButtonText;
  engine::Ref<engine::GameObject> buyBtn;
  engine::Ref<engine::GameObject> selectBtn;
  engine::Ref<AnimationManager> animationManager;
  engine::Ref<engine::Text> Tips;
  float times = 0;
  bool enNo = false;
  // Empty: the host sells the shown item. Set: a video watched to the end pays for it, and the
  // game sends itself the answer the host would.
  RewardedVideo rewardedVideo;

  void Start() override;
  void Update() override;

  void OpenStore();
  void CloseStore();
  void lArrow();
  void rArrow();
  void charButton();
  void capButton();
  void knifButton();
  void otherButton();
  // Asks the host to sell the shown item; a host without the method lets the failure through.
  void BuyBtn();
  void SelectBtn();
  // Host answers: the item with this id (decimal text) was bought.
  void charSelectCallBack(const std::string& i);
  void capSelectCallBack(const std::string& i);
  void knifSelectCallBaxk(const std::string& i);
  void otherSelectCallBack(const std::string& i);

  LANERUNNER_OPERATIONS(Shops, OpenStore, CloseStore, lArrow, rArrow, charButton, capButton,
                        knifButton, otherButton, BuyBtn, SelectBtn, charSelectCallBack,
                        capSelectCallBack, knifSelectCallBaxk, otherSelectCallBack)

 private:
  void Browse(bool* category);
  void PlaySelect();
  void ShowBuyOrSelect(bool owned);
  // The helmet of the preview outside helmet browsing, by the saved "Cap".
  void ShowSavedCap();
  void PreviewCharacters();
  void PreviewHelmets();
  void PreviewKnives();
  void PreviewAccessories();
};
