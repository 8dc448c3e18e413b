#pragma once
// Everything the player collects in a run: coins, the four power-ups and the nine treasures,
// by the tag of what the player's capsule touches. Also the run screen's stock buttons and
// the power-up panel, one draining icon per active power-up.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/SavedKeys.h"

class itemAbsorb : public engine::Behaviour {
 public:
  static inline bool doubleCoin = false;
  static inline float cointimer = 0;
  static inline bool getLamp = false;

  engine::Ref<engine::GameObject> prefCoinDie, preftapDie, prefdoubleDie, prefmagnetDie;
  engine::Ref<engine::GameObject> pwEntry;  // template with children "Icon2" and "Icon"
  engine::Ref<engine::GameObject> pwList;
  std::shared_ptr<engine::Texture2D> magnetIco, koverIco, botIco, starIco;
  std::shared_ptr<engine::Texture2D> mLoad, kvLoad, bLoad, sLoad;
  engine::Ref<engine::Image> mIco2, kIco2, bIco2, sIco2;
  engine::Ref<engine::Image> mIco, kIco, bIco, sIco;
  engine::Ref<engine::GameObject> mPanel, kPanel, bPanel, sPanel;
  engine::Ref<engine::GameObject> itemEffectObject;
  std::shared_ptr<engine::Material> itemEffectMaterial;
  std::shared_ptr<engine::Texture2D> bookEffectIco, pipeEffectIco, emeraldEffectIco,
      kalyanEffectIco, lampEffectIco, urnEffectIco, vazeEffectIco, goldEffectIco, rubinEffectIco;
  engine::Ref<engine::Text> TEXT1, TEXT2, TEXT3;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Spend one stored magnet, flight, shoes.
  void CiTie();
  void Kovera();
  void Botss();
  // Panel entries for magnet, flight, shoes, double coins.
  void mg();
  void kv();
  void bt();
  void dc();
  void ChangeText();

  LANERUNNER_OPERATIONS(itemAbsorb, CiTie, Kovera, Botss, mg, kv, bt, dc, ChangeText)

 private:
  // A copy of the template at the player's position plus the offset, with its rotation.
  engine::GameObject* SpawnAt(const engine::Ref<engine::GameObject>& prefab,
                              engine::Vector3 offset);
  // Makes a panel entry and fills its two images.
  void Entry(engine::Ref<engine::GameObject>& panel, engine::Ref<engine::Image>& icon2,
             const std::shared_ptr<engine::Texture2D>& picture, engine::Ref<engine::Image>& icon,
             const std::shared_ptr<engine::Texture2D>& load);
  void Consume(engine::Collider& other);
  // The sprite made from the whole of a picture, pivot at the lower left: made once per picture,
  // as entries come and go all through a run.
  const std::shared_ptr<engine::Sprite>& WholeSprite(
      const std::shared_ptr<engine::Texture2D>& picture);
  std::vector<std::pair<engine::Texture2D*, std::shared_ptr<engine::Sprite>>> sprites_;
  // A stock use is possible with stock left and no stock-started power-up of the kind running.
  bool FromStock(const ProtectedKey& stockKey, const PlainKey& flagKey);
};
