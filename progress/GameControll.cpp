/*
 * Does the per-frame bookkeeping of a run and handles the two ways a death can go. With a lamp in
 * stock, Update arms lifesave and from the next frame counts down a ten-second offer, which
 * SaveLife accepts; without one, or when the offer runs out, GameOver is invoked half a second
 * later. GameOver banks the coins and the best score, and from then on Update banks again whenever
 * coin changes. Deaths arrive through Controller::iDie, which SaveLife clears to resume the run.
 */
#include "progress/GameControll.h"

#include "engine/codec/Codec.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "host/calls/HostMethods.h"
#include "host/calls/ZelkADManager.h"
#include "progress/AudiosManager.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SceneRefs.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"
#include "run/itemAbsorb.h"

namespace {

// The "f0" form of a distance, as the game-over panel writes it.
std::string Rounded(float distance) { return engine::codec::FormatFixed(distance, 0); }

}  // namespace

// 123.4 becomes "123", then "00000123", and with the final zero "000001230". The sign is set aside
// first so that the padding goes between it and the digits.
std::string GameControll::ScoreText(float d) {
  std::string digits = Rounded(d);
  bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
  return (negative ? "-" : "") + digits + "0";
}

void GameControll::Start() {
  ResetRunState(RunStateOwner::GameControll);
  changeScorecolor = false;
  if (distance) distance->SetColor(engine::Color::White());
  if (engine::GameObject* cam = engine::GameObject::FindWithTag("MainCamera")) {
    al = cam->GetComponent<engine::AudioListener>();
    if (al) al->SetEnabled(true);
  }
  lcoin = ProtectedPrefs::HasKey(saved::Coins) ? ProtectedPrefs::GetInt(saved::Coins) : 0;
  GetLamp();
  if (saveButton) sl = saveButton->GetComponent<engine::Image>();
}

void GameControll::GetLamp() {
  lCount = ProtectedPrefs::HasKey(saved::mLamp) ? ProtectedPrefs::GetInt(saved::mLamp) : 0;
  itemAbsorb::getLamp = false;
  SetText(lamlCount, std::to_string(lCount));
}

void GameControll::Update() {
  const float dt = engine::Time::deltaTime();

  // loadS keeps an expired offer from starting again in the same death, and SaveMe holds it back
  // while the revive shield runs.
  if (lifesave && Controller::iDie && !loadS && !SaveMe) {
    SetShown(SaveLifePanel, true);
    timerl += dt;
    // The fill falls by a tenth per second, so a full image empties just as timerl reaches 10.
    if (sl) sl->SetFillAmount(sl->fillAmount() - dt / 10);
    if (timerl >= 10) {
      timerl = 0;
      if (sl) sl->SetFillAmount(1);
      SetShown(SaveLifePanel, false);
      Invoke("GameOver", 0.5);
      loadS = true;
    }
  }

  if (itemAbsorb::getLamp) GetLamp();

  SetText(coine, std::to_string(coin));
  SetText(distance, ScoreText(Controller::Distance));

  float best = ProtectedPrefs::GetFloat(saved::HighScore, 0);
  // Passing the best score blinks the text: red for the first second, then white, red and white
  // for half a second each, then yellow. The floor of 10 keeps a first run, with a best of 0, from
  // blinking right at the start.
  if (Controller::Distance > 10 && Controller::Distance > best && !changeScorecolor && distance) {
    cc += dt;
    if (cc < 1)
      distance->SetColor(engine::Color::Red());
    else if (cc > 1 && cc < 1.5f)
      distance->SetColor(engine::Color::White());
    else if (cc > 1.5f && cc < 2)
      distance->SetColor(engine::Color::Red());
    else if (cc > 2 && cc < 2.5f)
      distance->SetColor(engine::Color::White());
    else if (cc > 2.5f) {
      distance->SetColor(engine::Color::Yellow());
      cc = 0;
      changeScorecolor = true;
    }
  }

  if (!Controller::iDie) gameOverScheduled = false;
  // The magnet may still pull coins in after the game over: they count as they arrive.
  if (bankedCoin >= 0 && coin != bankedCoin) BankCoins();

  if (Controller::iDie && ProtectedPrefs::GetInt(saved::mLamp) < 1) {
    SetShown(MainMenuPanel, false);
    // One game over a death: scheduled again in every frame it would run (and ask the host
    // for its end-of-run ad) in every frame from half a second after the death on.
    if (!gameOverScheduled) Invoke("GameOver", 0.5);
    gameOverScheduled = true;
    return;
  }
  if (Controller::iDie && ProtectedPrefs::GetInt(saved::mLamp) >= 1 && !lifesave) {
    SetShown(MainMenuPanel, false);
    // Blocks this branch until SaveLife clears it; otherwise loadS would be reset in every frame
    // and an expired offer would come back.
    lifesave = true;
    loadS = false;
  }
}

void GameControll::SaveLife() {
  SetShown(SaveLifePanel, false);
  ProtectedPrefs::SetInt(saved::mLamp, lCount - 1);
  Controller::iDie = false;
  SaveMe = true;
  lifesave = false;
  GetLamp();
  SetShown(MainMenuPanel, true);
  timerl = 0;
  if (sl) sl->SetFillAmount(1);
  pause = false;
  if (al) al->SetEnabled(true);
  if (AudiosManager::instance) AudiosManager::instance->StartRoutine("Background");
}

void GameControll::GameOver() {
  ZelkADManager::ShowADOnFinish();
  SetShown(GameOverPanel, true);
  SetShown(powerPanel, false);
  BankCoins();
  SetText(goScore, "分数: " + Rounded(Controller::Distance) + "0");
  if (Controller::Distance > ProtectedPrefs::GetFloat(saved::HighScore, 0))
    ProtectedPrefs::SetFloat(saved::HighScore, Controller::Distance);
  // The key can still be absent when the distance was not above 0; the panel then shows this run's
  // distance.
  float best = ProtectedPrefs::HasKey(saved::HighScore) ? ProtectedPrefs::GetFloat(saved::HighScore)
                                                        : Controller::Distance;
  SetText(goBScore, "最高分数: " + Rounded(best) + "0");
  // The run's coins and score are what a power cut must not take.
  ProtectedPrefs::Save();
}

void GameControll::BankCoins() {
  bankedCoin = coin;
  // Writes the starting balance plus the run's whole count, not an increment, so repeated calls
  // count no coin twice: 1000 at the start and 50 collected give 1050, and one late coin then
  // gives 1051.
  ProtectedPrefs::SetInt(saved::Coins, lcoin + coin);
  SetText(goCoin, "金币: " + std::to_string(coin));
}

void GameControll::isPause() {
  pause = true;
  if (al) al->SetEnabled(false);
  HostMethods::Call("adPause");
}

void GameControll::isContinue() {
  pause = false;
  if (al) al->SetEnabled(true);
}

void GameControll::isRestart() { engine::SceneManager::LoadScene("main"); }

void GameControll::isMainMenu() {
  pause = false;
  engine::SceneManager::LoadScene("menu");
}

void GameControll::OpenGift() {
  SetShown(GiftPanel, true);
  engine::Time::SetTimeScale(0);
}
