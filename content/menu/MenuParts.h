#pragma once
// The pieces of the scene "menu", built into panels made beforehand so that each piece can
// bind its buttons to the others.
#include "engine/core/GameObject.h"

class Menu;
class Shops;
class characterCustomization;
class DailyGift;
class MissionsList;

namespace content::menu {

struct Scene {
  Menu* menu = nullptr;
  Shops* shops = nullptr;
  characterCustomization* previewDress = nullptr;
  DailyGift* dailyGift = nullptr;
  MissionsList* missions = nullptr;
  engine::GameObject* cameraSecond = nullptr;
  // Panels of the canvas; all but the home panel start hidden.
  engine::GameObject* home = nullptr;
  engine::GameObject* store = nullptr;
  engine::GameObject* missionsPanel = nullptr;
  engine::GameObject* giftPanel = nullptr;
};

// Coins (always on top), the home panel, the stocks and the daily gift line.
void BuildHome(const Scene& s, engine::GameObject* canvas);
void BuildStore(const Scene& s);
void BuildMissions(const Scene& s);

}  // namespace content::menu
