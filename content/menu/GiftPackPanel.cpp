/*
 * Fills a given panel with the gift pack's box and puts a Buygift on that same panel. The Buygift
 * keeps the panel as its GiftPanel and answers both buttons. The run and the menu scene both use
 * this, and each hides the panel itself afterwards.
 */
#include "content/menu/GiftPackPanel.h"

#include "content/menu/MenuWidgets.h"
#include "progress/Buygift.h"

namespace content {

using namespace menu;

void BuildGiftPack(engine::GameObject* panel) {
  auto* gift = panel->AddComponent<Buygift>();
  gift->GiftPanel = panel;
  GameObject* box =
      ui::Panel(panel, "GiftBox", Centred(anchor::kCenter, {0, 0}, {620, 420}), colour::kDark);
  ui::Outlined(ui::Label(box, "GiftTitle", Centred(anchor::kTop, {0, -50}, {400, 60}), "大礼包", 46,
                         colour::kGold));
  ui::Label(box, "GiftContents", Centred(anchor::kCenter, {0, 20}, {520, 120}),
            "神灯 ×5    磁铁 ×5\n跑鞋 ×5    飞行 ×5", 32);
  ui::MakeButton(box, "BuyGiftButton", Centred(anchor::kBottom, {-120, 60}, {200, 70}), "购买",
                 colour::kOrange, gift, "BagGift");
  ui::MakeButton(box, "CloseGiftButton", Centred(anchor::kBottom, {120, 60}, {200, 70}), "关闭",
                 colour::kRed, gift, "ClosePanel");
}

}  // namespace content
