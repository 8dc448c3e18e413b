#pragma once
// The shop's preview runner, named as the host's answers expect, with every outfit object and
// the shop's labels and buttons.
#include <map>
#include <set>
#include <string>

#include "content/runner/Figure.h"
#include "content/runner/OutfitBuilder.h"
#include "engine/ui/Text.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SavedKeys.h"
#include "progress/Shops.h"
#include "run/AnimationManager.h"
#include "tests/progress/OutfitSlots.h"
#include "tests/progress/ProgressFixture.h"

class ShopFixture : public ProgressFixture {
 protected:
  ShopFixture() {
    preview = engine::GameObject::Create("ShopManager");
    content::BuildFigure(preview);
    outfit = content::BuildOutfit(preview);
    // No clip player: the state handle stays as the shop leaves it.
    animation = preview->AddComponent<AnimationManager>();
    shops = preview->AddComponent<Shops>();
    static_cast<Outfit&>(*shops) = outfit;
    shops->charSelect = true;
    shops->clothName = clothName = NewText("");
    shops->Price = price = NewText("");
    shops->SelectButtonText = caption = NewText("选择");
    shops->buyBtn = buy = engine::GameObject::Create("BuyButton");
    shops->selectBtn = select = engine::GameObject::Create("SelectButton");
  }
  static engine::Text* NewText(const char* initial) {
    auto* t = engine::GameObject::CreateUI("Text")->AddComponent<engine::Text>();
    t->SetText(initial);
    return t;
  }
  // Starts the shop and opens it.
  void Open() {
    engine.Step();
    shops->OpenStore();
    engine.Step();
  }
  void Press(const std::string& operation, int times = 1) {
    for (int i = 0; i < times; ++i) {
      preview->SendMessage(operation);
      engine.Step();
    }
  }

 public:
  // The names of the outfit objects that are shown.
  std::set<std::string> Shown() const { return ShownOf(outfit); }
  static std::set<std::string> ShownOf(const Outfit& o) {
    std::set<std::string> out;
    for (const auto* r : outfittest::AllSlots(o))
      if (*r && (*r)->activeSelf()) out.insert((*r)->name());
    return out;
  }
  // Every saved whole-number key that exists, with its value.
  static std::map<std::string, int> Saved() {
    std::map<std::string, int> out;
    for (const SavedKey* k : SavedKeys())
      if (k->isProtected && k->type == SavedType::Int && ProtectedPrefs::HasKey(AsProtectedKey(*k)))
        out[std::string(k->key)] = ProtectedPrefs::GetInt(AsProtectedKey(*k));
    return out;
  }

  engine::GameObject* preview = nullptr;
  Outfit outfit;
  AnimationManager* animation = nullptr;
  Shops* shops = nullptr;
  engine::Text *clothName = nullptr, *price = nullptr, *caption = nullptr;
  engine::GameObject *buy = nullptr, *select = nullptr;
};
