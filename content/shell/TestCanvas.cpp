#include "content/shell/TestCanvas.h"

#include "content/ui/Widgets.h"
#include "engine/core/Resources.h"
#include "host/panels/NativeTestManager.h"

namespace content {

void RegisterTestCanvas() {
  engine::Resources::RegisterTemplate("ZelkTestCanvas", [] {
    // Under the pause panels, over the game.
    engine::GameObject* root = ui::Canvas("ZelkTestCanvas", 32000);
    auto* manager = root->AddComponent<NativeTestManager>();
    engine::GameObject* panel =
        ui::Panel(root, "ZelkTestPanel", {{0, 0.5f}, {0, 0}, {5, 300}}, {0.1f, 0.1f, 0.14f, 0.92f});
    // Tied to the drawer's moving edge, so that the text stays out of sight while it is shut.
    engine::Text* info =
        ui::Label(panel, "ZelkTestInfo", {{1, 0.5f}, {-4, 0}, {80, 290}}, "原生广告测试", 14,
                  engine::Color::White(), engine::TextAnchor::UpperLeft);
    info->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    manager->_rect = static_cast<engine::RectTransform*>(panel->transform());
    manager->_infoText = info;
    manager->OpenCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    return root;
  });
}

}  // namespace content
