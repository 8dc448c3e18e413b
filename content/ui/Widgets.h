#pragma once
// Small builders for the game's screens: a canvas scaled from 1280 x 720, panels, labels,
// pictures and buttons bound by name to operations of scene components.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content::ui {

// Placement in the parent: anchor point (0..1 each way), offset of the pivot from it in
// reference pixels, size in reference pixels; the pivot sits at the anchor's fraction.
struct Place {
  engine::Vector2 anchor{0.5f, 0.5f};
  engine::Vector2 offset{0, 0};
  engine::Vector2 size{100, 100};
};
inline Place Fill() { return {{0.5f, 0.5f}, {0, 0}, {-1, -1}}; }  // size -1: stretch

engine::GameObject* Canvas(const std::string& name, int sortingOrder);
// A place with nothing drawn, for the parts it holds.
engine::GameObject* Holder(engine::GameObject* parent, const std::string& name, Place place);
engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, Place place,
                          engine::Color color);
engine::Text* Label(engine::GameObject* parent, const std::string& name, Place place,
                    const std::string& text, int fontSize,
                    engine::Color color = engine::Color::White(),
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
engine::Image* Picture(engine::GameObject* parent, const std::string& name, Place place,
                       std::shared_ptr<engine::Texture2D> texture,
                       engine::Color tint = engine::Color::White());
// A button with a caption; clicking calls `operation` on `target` (when given).
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, Place place,
                           const std::string& caption, engine::Color color,
                           engine::Behaviour* target = nullptr, const std::string& operation = {});
// A text with a dark outline, readable over the moving world.
void Outlined(engine::Text* text, engine::Color outline = {0.1f, 0.08f, 0.05f, 0.9f});

}  // namespace content::ui
