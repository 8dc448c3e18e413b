/*
 * Awake builds the segment's parts, Start then draws one coin row and perhaps one pickup from
 * them, and Update switches the air coins by distance and flight. Start relies on Awake having
 * filled powerUp.
 */
#include "run/ObRandom.h"

#include "engine/core/Random.h"
#include "run/Controller.h"

void ObRandom::Awake() {
  // A copy of a segment already laid has its parts.
  if (airCoin || !powerUp.empty()) return;
  auto make = [this](const engine::Ref<engine::GameObject>& part) -> engine::GameObject* {
    return part ? engine::Instantiate(part.get(), transform()) : nullptr;
  };
  make(floorPart);
  if (engine::GameObject* row = make(airCoinPart)) airCoin = row;
  for (size_t i = 0; i < pickupParts.size(); ++i) {
    size_t first = 0;
    while (pickupParts[first].get() != pickupParts[i].get()) ++first;
    // Reusing the first copy keeps powerUp index for index with pickupParts: templates {A, B, A}
    // give {a, b, a}.
    if (first < i) {
      powerUp.push_back(powerUp[first]);
      continue;
    }
    engine::GameObject* pick = make(pickupParts[i]);
    if (pick) {
      pick->SetName(pickupParts[i]->name());
      pick->transform()->SetLocalPosition(pickupAt);
      pick->SetActive(false);
    }
    powerUp.push_back(pick);
  }
}

void ObRandom::Start() {
  engine::GameObject* player = engine::GameObject::FindWithTag("Player");
  tPlayer = player ? player->transform() : nullptr;
  if (!coinLine.empty()) {
    auto& row =
        coinLine[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(coinLine.size())))];
    if (row) row->SetActive(true);
  }
  if (engine::Random::Range(0, 3) == 2) {
    // The draw is over 25 slots whatever the list's length, and a slot past its end shows nothing.
    // With 10 entries a pickup appears in 1/3 * 10/25, about 13% of segments.
    int b = engine::Random::Range(0, 25);
    if (b < static_cast<int>(powerUp.size()) && powerUp[static_cast<size_t>(b)])
      powerUp[static_cast<size_t>(b)]->SetActive(true);
  }
}

void ObRandom::Update() {
  if (!airCoin || !tPlayer) return;
  float d = engine::math::Distance(tPlayer->position(), transform()->position());
  // Nearer than 75 the row keeps its state, so coins being collected stay shown while the flight
  // lasts.
  if (d < 200 && d > 75 && Controller::coinIsVisible) airCoin->SetActive(true);
  if (d > 200) airCoin->SetActive(false);
  if (!Controller::iFly) airCoin->SetActive(false);
}
