/*
 * Builds the shop screen on the store panel and hands Shops the labels and buttons it works with.
 * Most clicks go straight to Shops by operation name; the close button also resets the preview and
 * swaps the store and its camera for the home screen. The category, arrow and action buttons stand
 * around the middle, which is left free for the preview.
 */
#include "content/menu/MenuParts.h"
#include "content/menu/MenuWidgets.h"
#include "progress/Shops.h"
#include "progress/characterCustomization.h"

namespace content::menu {

void BuildStore(const Scene& s) {
  Shops& shops = *s.shops;
  GameObject* store = s.store;

  ui::Outlined(
      ui::Label(store, "ShopTitle", Centred(anchor::kTop, {0, -62}, {400, 70}), "商店", 52));

  // Leaving the shop takes off whatever was tried on.
  engine::Button* close =
      ui::MakeButton(store, "CloseStoreButton", Centred(anchor::kTopLeft, {95, -45}, {150, 56}),
                     "返回", colour::kRed, s.shops, "CloseStore");
  Calls(close, s.previewDress, "Customize");
  Hides(close, s.store);
  Hides(close, s.cameraSecond);
  Shows(close, s.home);

  struct Category {
    const char* name;
    const char* caption;
    // The name is passed as a string, so the compiler cannot catch a misspelling; it has to match
    // the operation as Shops spells it, "knifButton" included.
    const char* operation;
  } categories[] = {{"CharButton", "人物", "charButton"},
                    {"CapButton", "头盔", "capButton"},
                    {"KnifeButton", "短刀", "knifButton"},
                    {"OtherButton", "配饰", "otherButton"}};
  float y = 150;
  for (const Category& c : categories) {
    ui::MakeButton(store, c.name, Centred(anchor::kLeft, {130, y}, {200, 72}), c.caption,
                   colour::kOrange, s.shops, c.operation);
    y -= 90;
  }

  ui::MakeButton(store, "LeftArrow", Centred(anchor::kCenter, {-270, 0}, {90, 90}), "<",
                 colour::kButton, s.shops, "lArrow");
  ui::MakeButton(store, "RightArrow", Centred(anchor::kCenter, {270, 0}, {90, 90}), ">",
                 colour::kButton, s.shops, "rArrow");

  shops.clothName =
      ui::Label(store, "ClothName", Centred(anchor::kRight, {-190, 130}, {320, 56}), "", 40);
  ui::Outlined(shops.clothName.get());
  shops.Price = ui::Label(store, "Price", Centred(anchor::kRight, {-190, 70}, {320, 44}), "", 32,
                          colour::kGold);
  ui::Outlined(shops.Price.get());
  // Buying and selecting share this one rectangle, so the two buttons are alternatives. Shops
  // keeps both objects to switch between them.
  const ui::Place action = Centred(anchor::kRight, {-190, -20}, {240, 76});
  shops.buyBtn =
      ui::MakeButton(store, "BuyButton", action, "购买", colour::kOrange, s.shops, "BuyBtn")
          ->gameObject();
  engine::Button* select =
      ui::MakeButton(store, "SelectButton", action, "选择", colour::kPlay, s.shops, "SelectBtn");
  shops.selectBtn = select->gameObject();
  // The caption is the label that MakeButton created inside the button; Shops keeps it so the
  // wording can change.
  engine::Text* caption = select->GetComponentInChildren<engine::Text>();
  caption->gameObject()->SetName("SelectButtonText");
  shops.SelectButtonText = caption;

  shops.Tips = ui::Label(store, "ShopTips", Centred(anchor::kBottom, {0, 60}, {700, 34}),
                         "左右拖动可旋转人物", 26);
  ui::Outlined(shops.Tips.get());
}

}  // namespace content::menu
