/*
 * Turns what the player touches into coins, running power-ups or saved treasure counts, and draws
 * the power-up panel. A touch is matched by tag: coin first, then the power-up table, then the
 * treasures. Pickups and stock buttons both switch on the same shared flags and add a panel entry.
 * Update reads those flags every unpaused frame to drain the icons, and removes an entry once its
 * flag is off. The double-coin timer is advanced here, while the counters of the other three are
 * only read or, on a repeated pickup, set back.
 */
#include "run/itemAbsorb.h"

#include "engine/core/Time.h"
#include "progress/AudiosManager.h"
#include "progress/GameControll.h"
#include "progress/PlainPrefs.h"
#include "progress/ProtectedPrefs.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"

namespace {

void Sound(const char* name) {
  if (AudiosManager::instance) AudiosManager::instance->PlayingSound(name);
}

// One row per treasure kind. The picture is a pointer to member, so the table can be constant
// while the textures belong to the component.
struct Treasure {
  const char* tag;
  std::shared_ptr<engine::Texture2D> itemAbsorb::*picture;
  const ProtectedKey* counter;
};

constexpr Treasure kTreasures[] = {
    {"Book", &itemAbsorb::bookEffectIco, &saved::mBook},
    {"Pipe", &itemAbsorb::pipeEffectIco, &saved::mPipe},
    {"Emerald", &itemAbsorb::emeraldEffectIco, &saved::mEmerald},
    {"Gold", &itemAbsorb::goldEffectIco, &saved::mGold},
    {"Kalyan", &itemAbsorb::kalyanEffectIco, &saved::mKalyan},
    {"Lamp", &itemAbsorb::lampEffectIco, &saved::mLamp},
    {"Rubin", &itemAbsorb::rubinEffectIco, &saved::mRubin},
    {"Urna", &itemAbsorb::urnEffectIco, &saved::mUrna},
    {"Vaza", &itemAbsorb::vazeEffectIco, &saved::mVaza},
};

// A power-up pickup: what it spawns, the flag it sets, its elapsed counter and duration, and
// its panel entry.
struct PowerUp {
  const char* tag;
  engine::Ref<engine::GameObject> itemAbsorb::*effect;  // none for the flight
  bool* on;
  // Counts up towards the duration and can go below zero: a second pickup 4 s into a 10 s power-up
  // sets it to -6, which leaves 16 s.
  float* elapsed;
  // A pointer, so that each pickup uses the duration in force at that moment.
  float* duration;
  void (itemAbsorb::*entry)();
};

const PowerUp kPowerUps[] = {
    {"Magnet", &itemAbsorb::prefmagnetDie, &Controller::iMagnet, &Controller::cM,
     &Controller::magnetTime, &itemAbsorb::mg},
    {"Kover", nullptr, &Controller::iFly, &Controller::cF, &Controller::flyTime, &itemAbsorb::kv},
    {"Bots", &itemAbsorb::preftapDie, &Controller::doubleJump, &Controller::cJ,
     &Controller::doubleJumpTime, &itemAbsorb::bt},
    {"Star", &itemAbsorb::prefdoubleDie, &itemAbsorb::doubleCoin, &itemAbsorb::cointimer,
     &Controller::doubleCoinTime, &itemAbsorb::dc},
};

// Null means the tag is no power-up, and the caller goes on to the treasures.
const PowerUp* FindPowerUp(const std::string& tag) {
  for (const PowerUp& p : kPowerUps)
    if (tag == p.tag) return &p;
  return nullptr;
}

void SetFill(const engine::Ref<engine::Image>& image, float fill) {
  if (image) image->SetFillAmount(fill);
}

// Called on every unpaused frame while the power-up is off, so it must also do nothing when there
// was no entry to remove.
void Retire(engine::Ref<engine::GameObject>& panel) {
  if (panel) engine::Destroy(panel.get());
}

}  // namespace

// The reset comes first and clears the double-coin state left by the last run; getLamp is not
// among what it clears. Treasure counters not yet saved are created at 0, and existing ones keep
// their count.
void itemAbsorb::Start() {
  ResetRunState(RunStateOwner::itemAbsorb);
  for (const Treasure& t : kTreasures)
    if (!ProtectedPrefs::HasKey(*t.counter)) ProtectedPrefs::SetInt(*t.counter, 0);
  ChangeText();
  // The panel's pictures made ready now rather than at the first pickup of each kind.
  for (const auto* picture :
       {&magnetIco, &koverIco, &botIco, &starIco, &mLoad, &kvLoad, &bLoad, &sLoad})
    if (*picture) WholeSprite(*picture);
}

// The offset is added along the world axes, not turned with the player. Returns null without a
// template, so a caller that uses the copy must check.
engine::GameObject* itemAbsorb::SpawnAt(const engine::Ref<engine::GameObject>& prefab,
                                        engine::Vector3 offset) {
  if (!prefab) return nullptr;
  return engine::Instantiate(prefab.get(), transform()->position() + offset,
                             transform()->rotation());
}

void itemAbsorb::Consume(engine::Collider& other) {
  Sound("Power");
  engine::Destroy(other.gameObject());
}

void itemAbsorb::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* hit = other.gameObject();
  // A destroyed object can still report a touch before it is gone; without this test one coin
  // could be counted twice.
  if (hit->destroyPending()) return;  // taken already in this step
  const std::string& tag = hit->tag();
  if (tag == "Coin") {
    SpawnAt(prefCoinDie, {1.5f, 13, 5});
    GameControll::coin += doubleCoin ? 2 : 1;
    Sound("Coin");
    engine::Destroy(hit);
  } else if (const PowerUp* p = FindPowerUp(tag)) {
    if (p->effect) SpawnAt(this->*p->effect, {0, 2, 15});
    // A second pickup while it runs adds one more duration to what is left.
    if (*p->on) {
      *p->elapsed -= *p->duration;
    } else {
      *p->on = true;
      (this->*p->entry)();
    }
    Consume(other);
  } else {
    for (const Treasure& t : kTreasures) {
      if (tag != t.tag) continue;
      // All treasures share this one material, so the picture is set before the effect is spawned,
      // and a later treasure changes it wherever the material is still in use.
      if (itemEffectMaterial) itemEffectMaterial->SetMainTexture(this->*t.picture);
      // Parented to the player so that the effect travels along; the coin and power-up effects
      // stay where they were spawned.
      if (engine::GameObject* fx = SpawnAt(itemEffectObject, {0, 7.5f, -7}))
        fx->transform()->SetParent(transform());
      ProtectedPrefs::SetInt(*t.counter, ProtectedPrefs::GetInt(*t.counter) + 1);
      Consume(other);
      if (tag == std::string("Lamp")) getLamp = true;
      break;
    }
  }
}

// The saved flag is 1 from a stock use until Update finds the power-up off and writes 2. Any value
// but 1 allows a use, including that of a flag not yet set to either.
bool itemAbsorb::FromStock(const ProtectedKey& stockKey, const PlainKey& flagKey) {
  return ProtectedPrefs::GetInt(stockKey) > 0 && PlainPrefs::GetInt(flagKey) != 1;
}

void itemAbsorb::CiTie() {
  if (!FromStock(saved::m_LvL, saved::MagnetFromStock)) return;
  SpawnAt(prefmagnetDie, {0, 2, 15});
  Controller::iMagnet = true;
  mg();
  // FromStock has required a stock above zero, so the count cannot go negative here.
  int left = ProtectedPrefs::GetInt(saved::m_LvL) - 1;
  ProtectedPrefs::SetInt(saved::m_LvL, left);
  if (TEXT1) TEXT1->SetText(std::to_string(left));
  PlainPrefs::SetInt(saved::MagnetFromStock, 1);
}

// Flight has no effect to spawn, as in its row of the power-up table. Its stock is b_LvL and its
// label TEXT3, while its panel members begin with k.
void itemAbsorb::Kovera() {
  if (!FromStock(saved::b_LvL, saved::FlightFromStock)) return;
  Controller::iFly = true;
  kv();
  int left = ProtectedPrefs::GetInt(saved::b_LvL) - 1;
  ProtectedPrefs::SetInt(saved::b_LvL, left);
  if (TEXT3) TEXT3->SetText(std::to_string(left));
  PlainPrefs::SetInt(saved::FlightFromStock, 1);
}

// The shoes are the reverse of the flight: stock k_LvL, label TEXT2, and panel members that begin
// with b.
void itemAbsorb::Botss() {
  if (!FromStock(saved::k_LvL, saved::ShoesFromStock)) return;
  SpawnAt(preftapDie, {0, 2, 15});
  Controller::doubleJump = true;
  bt();
  int left = ProtectedPrefs::GetInt(saved::k_LvL) - 1;
  ProtectedPrefs::SetInt(saved::k_LvL, left);
  if (TEXT2) TEXT2->SetText(std::to_string(left));
  PlainPrefs::SetInt(saved::ShoesFromStock, 1);
}

// The references are the component's own members for one kind, filled here so that Update can find
// the entry again. "Icon2" gets the fixed picture and "Icon" the one that drains. Without a
// template or a list nothing is made, and the power-up runs without an entry.
void itemAbsorb::Entry(engine::Ref<engine::GameObject>& panel, engine::Ref<engine::Image>& icon2,
                       const std::shared_ptr<engine::Texture2D>& picture,
                       engine::Ref<engine::Image>& icon,
                       const std::shared_ptr<engine::Texture2D>& load) {
  if (!pwEntry || !pwList) return;
  panel = engine::Instantiate(pwEntry.get(), pwList->transform());
  if (engine::Transform* t = panel->transform()->Find("Icon2")) {
    icon2 = t->gameObject()->GetComponent<engine::Image>();
    if (icon2 && picture) icon2->SetSprite(WholeSprite(picture));
  }
  if (engine::Transform* t = panel->transform()->Find("Icon")) {
    icon = t->gameObject()->GetComponent<engine::Image>();
    if (icon && load) icon->SetSprite(WholeSprite(load));
  }
}

// Searches by the texture's address, so a picture must stay alive as long as its cached sprite.
// The returned reference points into the vector, and adding another sprite may move it: use it
// before the next call.
const std::shared_ptr<engine::Sprite>& itemAbsorb::WholeSprite(
    const std::shared_ptr<engine::Texture2D>& picture) {
  for (const auto& [texture, sprite] : sprites_)
    if (texture == picture.get()) return sprite;
  return sprites_.emplace_back(picture.get(), engine::Sprite::Create(picture, {0, 0})).second;
}

void itemAbsorb::mg() { Entry(mPanel, mIco2, magnetIco, mIco, mLoad); }
void itemAbsorb::kv() { Entry(kPanel, kIco2, koverIco, kIco, kvLoad); }
void itemAbsorb::bt() { Entry(bPanel, bIco2, botIco, bIco, bLoad); }
void itemAbsorb::dc() { Entry(sPanel, sIco2, starIco, sIco, sLoad); }

void itemAbsorb::ChangeText() {
  if (TEXT1) TEXT1->SetText(std::to_string(ProtectedPrefs::GetInt(saved::m_LvL)));
  if (TEXT3) TEXT3->SetText(std::to_string(ProtectedPrefs::GetInt(saved::b_LvL)));
  if (TEXT2) TEXT2->SetText(std::to_string(ProtectedPrefs::GetInt(saved::k_LvL)));
}

void itemAbsorb::Update() {
  // Double coins count down also while paused or dead.
  if (doubleCoin) {
    // On expiry the timer goes back to 0, so the next star starts with its full duration. If that
    // happens during a pause, the panel entry stays until play resumes.
    cointimer += engine::Time::deltaTime();
    if (cointimer >= Controller::doubleCoinTime) {
      doubleCoin = false;
      cointimer = 0;
    }
  }
  // Refreshed before the pause test, so the stock labels follow the saved counts during a pause
  // too.
  ChangeText();
  if (GameControll::pause) return;

  // The icons run empty 0.3 s before their power-up ends.
  if (Controller::doubleJump) {
    // With a duration of 10 s the icon is half full at 4.85 s and empty at 9.7 s. After a second
    // pickup the value exceeds 1 until the counter is back at zero.
    SetFill(bIco, 1 - Controller::cJ / (Controller::doubleJumpTime - 0.3f));
  } else {
    Retire(bPanel);
    // This is what lets the stock button work again after a stock use has run out.
    PlainPrefs::SetInt(saved::ShoesFromStock, 2);
  }
  if (Controller::iFly) {
    // Flight is measured against more than flyTime: with a flyTime of 10 the icon is empty when cF
    // reaches 12.7.
    SetFill(kIco, 1 - Controller::cF / (Controller::flyTime + 2.7f));
  } else {
    Retire(kPanel);
    PlainPrefs::SetInt(saved::FlightFromStock, 2);
  }
  if (Controller::iMagnet) {
    SetFill(mIco, 1 - Controller::cM / (Controller::magnetTime - 0.3f));
  } else {
    Retire(mPanel);
    PlainPrefs::SetInt(saved::MagnetFromStock, 2);
  }
  if (doubleCoin) {
    SetFill(sIco, 1 - cointimer / (Controller::doubleCoinTime - 0.3f));
  } else {
    // No saved flag to write here, since double coins have no stock button.
    Retire(sPanel);
  }
}
