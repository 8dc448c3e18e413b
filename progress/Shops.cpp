/*
 * Drives the shop by polling: button handlers change flags, the index or saved keys, and Update
 * redraws the preview from them on each frame the store is open. The browsed category's preview
 * trims curObjectNumber to its range and, except for accessories, copies it to the id that BuyBtn
 * and SelectBtn read later. BuyBtn marks nothing as owned; the callbacks do so when an answer
 * brings the id back. Ids and table indexes count from zero, the saved Player, Helmet and Whinger
 * from one.
 */
#include "progress/Shops.h"

#include <algorithm>

#include "engine/codec/Codec.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "host/calls/HostMethods.h"
#include "progress/ProtectedPrefs.h"
#include "progress/TipHiding.h"
#include "run/ResetRunState.h"

namespace {

using engine::codec::FormatInt;

struct Character {
  const char* name;
  const ProtectedKey* owned;
};
constexpr Character kCharacters[] = {{"里法特", &saved::Character1},
                                     {"阿利姆", &saved::Character2},
                                     {"奥马尔", &saved::Character3},
                                     {"沙米尔", &saved::Character4}};

struct Accessory {
  const char* name;
  const ProtectedKey* owned;
  const ProtectedKey* worn;
  engine::Ref<engine::GameObject> Outfit::*object;
};
// The position here is also the id that BuyBtn sends and otherSelectCallBack receives, so
// reordering the entries changes what an answer grants: id 2 marks Oculus1.
constexpr Accessory kAccessories[] = {
    {"黄金格洛克", &saved::Clock1, &saved::ClockStart, &Outfit::clock},
    {"黄金阿卡74", &saved::Ak471, &saved::AkStart, &Outfit::ak47},
    {"黄金太阳眼镜", &saved::Oculus1, &saved::SpectatesStart, &Outfit::ocular},
};

constexpr const char* kFree = "领取";

// A key never written reads as 0 and so counts as not owned or not worn, like any value other than
// 1.
bool Holds1(const ProtectedKey& key) { return ProtectedPrefs::GetInt(key) == 1; }

}  // namespace

void Shops::Start() {
  animationManager = GetComponent<AnimationManager>();
  ResetRunState(RunStateOwner::Shops);
  curObjectNumber = 0;
  // charSelect is not reset, so its scene value still decides whether the shop opens on the
  // characters.
  otherSelect = knifSelect = capSelect = false;
  // The presence of Characters, not its value, marks a first start; later starts skip this block
  // and keep what was bought. The first character and helmet are granted here, so their callbacks
  // can pass over id 0.
  if (!ProtectedPrefs::HasKey(saved::Characters)) {
    ProtectedPrefs::SetInt(saved::Characters, 0);
    ProtectedPrefs::SetInt(saved::Cap, 0);
    ProtectedPrefs::SetInt(saved::Character1, 1);
    ProtectedPrefs::SetInt(saved::Cap1, 1);
  }
}

void Shops::OpenStore() { store = true; }

void Shops::CloseStore() {
  store = false;
  ProtectedPrefs::Save();
}

// The arrows check no range: a step left from 0 gives -1, which Update lifts back to 0, and a step
// past the end is cut by the browsed category's preview.
void Shops::lArrow() { --curObjectNumber; }
void Shops::rArrow() { ++curObjectNumber; }

// The match is by address, so category must point to one of this object's four flags; that one
// becomes true and the others false.
void Shops::Browse(bool* category) {
  curObjectNumber = 0;
  for (bool* flag : {&charSelect, &capSelect, &knifSelect, &otherSelect}) *flag = flag == category;
}

void Shops::charButton() { Browse(&charSelect); }
void Shops::capButton() { Browse(&capSelect); }
void Shops::knifButton() { Browse(&knifSelect); }
void Shops::otherButton() { Browse(&otherSelect); }

void Shops::BuyBtn() {
  struct Sale {
    bool Shops::*browsing;
    int Shops::*id;
    HostMethods::Name method;
    const char* answer;  // what the host answers when the item is sold
    const char* line;
  };
  // Each answer text has to equal the name of its callback, odd spelling included. Accessories
  // have no id field of their own and use curObjectNumber directly.
  static constexpr Sale sales[] = {
      {&Shops::charSelect, &Shops::charId, "charSelect", "charSelectCallBack", "购买人物"},
      {&Shops::capSelect, &Shops::capId, "capSelect", "capSelectCallBack", "购买头盔"},
      {&Shops::knifSelect, &Shops::knifeId, "knifSelect", "knifSelectCallBaxk", "购买短刀"},
      {&Shops::otherSelect, &Shops::curObjectNumber, "otherSelect", "otherSelectCallBack",
       "购买配饰"},
  };
  for (const Sale& s : sales) {
    if (!(this->*s.browsing)) continue;
    // The id is fixed at the press, so browsing on while a video plays does not change the item
    // paid for.
    const std::string id = FormatInt(this->*s.id);
    if (rewardedVideo) {
      // The reward holds copies of the object's name, the answer and the id rather than this, so
      // it does not need the shop to outlive the video.
      rewardedVideo([object = gameObject()->name(), answer = s.answer, id] {
        if (engine::Engine* e = engine::Engine::current()) e->PostHostMessage({object, answer, id});
      });
    } else {
      HostMethods::Call(s.method, {id});
    }
    engine::Log::Info(s.line);
  }
}

void Shops::SelectBtn() {
  if (charSelect && charId >= 0 && charId <= 3) {
    ProtectedPrefs::SetInt(saved::Player, charId + 1);
    PlaySelect();
  }
  if (capSelect && capId >= 0 && capId <= 3) {
    ProtectedPrefs::SetInt(saved::Helmet, capId + 1);
    PlaySelect();
  }
  if (knifSelect && knifeId >= 0 && knifeId <= 4) {
    ProtectedPrefs::SetInt(saved::Whinger, knifeId + 1);
    PlaySelect();
  }
  // Accessories are switched on and off independently, unlike the single choice above: a second
  // press on a worn one writes 0 and takes it off.
  if (otherSelect && curObjectNumber >= 0 && curObjectNumber <= 2) {
    const ProtectedKey& worn = *kAccessories[curObjectNumber].worn;
    ProtectedPrefs::SetInt(worn, Holds1(worn) ? 0 : 1);
    PlaySelect();
  }
}

void Shops::charSelectCallBack(const std::string& i) {
  auto id = engine::codec::ParseInt(i);
  if (!id) return;
  if (*id >= 1 && *id <= 3) ProtectedPrefs::SetInt(*kCharacters[*id].owned, 1);
  PlaySelect();
}

void Shops::capSelectCallBack(const std::string& i) {
  auto id = engine::codec::ParseInt(i);
  if (!id) return;
  if (*id >= 1 && *id <= 3) ProtectedPrefs::SetInt(*saved::CapOwned[*id], 1);
  PlaySelect();
}

void Shops::knifSelectCallBaxk(const std::string& i) {
  auto id = engine::codec::ParseInt(i);
  if (!id) return;
  if (*id >= 0 && *id <= 4) {
    ProtectedPrefs::SetInt(*saved::KnifeOwned[*id], 1);
    // A knife also brings lamps, its id plus 3: id 0 adds 3 and id 4 adds 7.
    ProtectedPrefs::SetInt(saved::mLamp, ProtectedPrefs::GetInt(saved::mLamp) + *id + 3);
  }
  PlaySelect();
}

void Shops::otherSelectCallBack(const std::string& i) {
  auto id = engine::codec::ParseInt(i);
  if (!id) return;
  if (*id >= 0 && *id <= 2) {
    ProtectedPrefs::SetInt(*kAccessories[*id].owned, 1);
    // A bought accessory is worn at once, whereas a bought character, helmet or knife still has to
    // be selected.
    ProtectedPrefs::SetInt(*kAccessories[*id].worn, 1);
  }
  PlaySelect();
}

void Shops::PlaySelect() {
  if (AnimationManager* m = animationManager.get())
    m->animationState = m->Handle(&AnimationManager::Select);
}

void Shops::ShowBuyOrSelect(bool owned) {
  SetShown(selectBtn, owned);
  SetShown(buyBtn, !owned);
}

void Shops::Update() {
  RunTipHiding(Tips, times, enNo);
  if (engine::Input::GetKey(engine::KeyCode::Escape)) CloseStore();
  if (!store) return;
  curObjectNumber = std::max(curObjectNumber, 0);
  // Hidden first on each pass, because the previews below turn it on only for the third character
  // with the first helmet.
  SetShown(capChar3, false);
  PreviewCharacters();
  PreviewHelmets();
  PreviewKnives();
  PreviewAccessories();
}

void Shops::PreviewCharacters() {
  if (!charSelect) {
    DressCharacter(ProtectedPrefs::GetInt(saved::Player));
    return;
  }
  curObjectNumber = std::min(curObjectNumber, 3);
  const int i = curObjectNumber;
  const int cap = ProtectedPrefs::GetInt(saved::Cap);
  ShowOnly(characters, i);
  // The saved value indexes the array directly, so the range check must come first.
  if (cap >= 0 && cap <= 3) SetShown(caps[cap], true);
  DressCharacter(i + 1);
  SetText(clothName, kCharacters[i].name);
  SetText(Price, i == 0 ? "" : kFree);
  charId = i;
  ShowBuyOrSelect(Holds1(*kCharacters[i].owned));
  // Index 2 with Cap 0 swaps caps[0] for capChar3; any other pair leaves capChar3 hidden.
  const bool thirdWithFirstHelmet = i == 2 && cap == 0;
  if (thirdWithFirstHelmet) SetShown(caps[0], false);
  SetShown(capChar3, thirdWithFirstHelmet);
}

void Shops::ShowSavedCap() {
  if (!ProtectedPrefs::HasKey(saved::Cap)) return;
  const int cap = ProtectedPrefs::GetInt(saved::Cap);
  ShowOnly(caps, cap);
  // ShowOnly has just turned caps[0] back on, undoing the swap PreviewCharacters made earlier in
  // the same frame, so it is made again.
  if (charSelect && curObjectNumber == 2 && cap == 0) {
    SetShown(caps[0], false);
    SetShown(capChar3, true);
  }
}

void Shops::PreviewHelmets() {
  if (!capSelect) {
    ShowSavedCap();
    return;
  }
  curObjectNumber = std::min(curObjectNumber, 3);
  const int i = curObjectNumber;
  ShowOnly(caps, i);
  SetText(Price, kFree);
  SetShown(capChar3, false);
  SetText(clothName, "头盔 " + FormatInt(i + 1));
  capId = i;
  ShowBuyOrSelect(Holds1(*saved::CapOwned[i]));
}

void Shops::PreviewKnives() {
  if (!knifSelect) {
    // No index equals -1, so this hides every knife outside knife browsing.
    ShowOnly(knifes, -1);
    return;
  }
  curObjectNumber = std::min(curObjectNumber, 4);
  const int i = curObjectNumber;
  ShowSavedCap();
  ShowOnly(knifes, i);
  SetText(Price, kFree);
  SetText(clothName, "短刀 " + FormatInt(i + 1));
  knifeId = i;
  ShowBuyOrSelect(Holds1(*saved::KnifeOwned[i]));
}

void Shops::PreviewAccessories() {
  if (!otherSelect) {
    for (const Accessory& a : kAccessories) SetShown(this->*a.object, false);
    // Puts the label back, or a "返回" left by a worn accessory would stay on the button in the
    // other categories.
    SetText(SelectButtonText, "选择");
    return;
  }
  // The fourth character is never offered the sunglasses.
  const int last = ProtectedPrefs::GetInt(saved::Player) == 4 ? 1 : 2;
  // With Player saved as 4 the last index is 1, so a step to 2 falls back to the rifle.
  curObjectNumber = std::min(curObjectNumber, last);
  const Accessory& shown = kAccessories[curObjectNumber];
  SetText(Price, kFree);
  if (Holds1(*shown.owned)) {
    ShowBuyOrSelect(true);
    // An owned accessory appears only while worn, so the preview shows the effect of the button;
    // one not yet owned is always displayed.
    const bool worn = Holds1(*shown.worn);
    SetShown(this->*shown.object, worn);
    SetText(SelectButtonText, worn ? "返回" : "选择");
  } else {
    ShowBuyOrSelect(false);
    SetShown(this->*shown.object, true);
  }
  ShowSavedCap();
  for (const Accessory& a : kAccessories)
    if (&a != &shown) SetShown(this->*a.object, false);
  SetText(clothName, shown.name);
}
