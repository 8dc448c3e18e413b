#pragma once
// The game's look, made by code: shared materials by role and small builders that give an
// object a visible shape. Everything on the track uses the curved-world shader, so that the
// world bends and fogs ahead as one.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Assets.h"

namespace content::art {

// A material of the track's curved shader in that colour, made once per name.
std::shared_ptr<engine::Material> Curved(const std::string& name, engine::Color color);
// The same for the ground things stand on, drawn after them: most of it lies hidden behind
// what stands on it, and what is drawn first spares the shaders what it hides.
std::shared_ptr<engine::Material> CurvedGround(const std::string& name, engine::Color color);
// Every curved material made so far (what the world bending feeds).
const std::vector<std::shared_ptr<engine::Material>>& CurvedMaterials();
// A plain lit material (the menu's preview, effects), made once per name.
std::shared_ptr<engine::Material> Lit(const std::string& name, engine::Color color);
// An unlit, see-through material (effects).
std::shared_ptr<engine::Material> Glow(const std::string& name, engine::Color color);
// A see-through material of the curved shader, made once per name: what floats in the run's
// world with the track (shadows, shields), so that it bends as the solid things beside it do.
std::shared_ptr<engine::Material> CurvedClear(const std::string& name, engine::Color color);

// Where a look is shown: in the run's world, bending and fogging with the track, or plainly
// lit (the menu's preview, which no world bending reaches).
enum class Finish { Curved, Lit };
// The white material of meshes that carry their colours per vertex: every part of a figure
// draws with this one, so the renderer keeps to one material for all of them.
std::shared_ptr<engine::Material> Painted(Finish finish);
// The same, see-through (the vertex alpha says how much).
std::shared_ptr<engine::Material> PaintedClear(Finish finish);

enum class Shape { Cube, Sphere, Cylinder, Quad };
// A child that shows the shape, centred at `at`, sized `size` (the shape's unit size scaled).
engine::GameObject* Solid(engine::GameObject* parent, const char* name, Shape shape,
                          engine::Vector3 at, engine::Vector3 size,
                          std::shared_ptr<engine::Material> material);
// The same shape drawn on the object itself.
void Draw(engine::GameObject* object, Shape shape, std::shared_ptr<engine::Material> material);
// A mesh of its own drawn on the object itself.
void Draw(engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh,
          std::shared_ptr<engine::Material> material);

// The scenes' light: a warm sun from the front left and a sky light that keeps the faces
// turned away from it readable.
engine::GameObject* AddSun();

namespace palette {
inline constexpr engine::Color kSand{0.87f, 0.74f, 0.52f, 1};
inline constexpr engine::Color kStone{0.72f, 0.62f, 0.50f, 1};
inline constexpr engine::Color kRail{0.45f, 0.38f, 0.33f, 1};
inline constexpr engine::Color kLaneA{0.62f, 0.47f, 0.33f, 1};
inline constexpr engine::Color kLaneB{0.55f, 0.41f, 0.29f, 1};
inline constexpr engine::Color kGold{1.0f, 0.80f, 0.15f, 1};
inline constexpr engine::Color kTrain{0.80f, 0.20f, 0.18f, 1};
inline constexpr engine::Color kTrainRoof{0.93f, 0.86f, 0.78f, 1};
inline constexpr engine::Color kBarrier{0.95f, 0.55f, 0.10f, 1};
inline constexpr engine::Color kStripe{0.98f, 0.96f, 0.90f, 1};
inline constexpr engine::Color kDome{0.20f, 0.55f, 0.62f, 1};
inline constexpr engine::Color kPalm{0.22f, 0.55f, 0.25f, 1};
inline constexpr engine::Color kTrunk{0.50f, 0.33f, 0.18f, 1};
inline constexpr engine::Color kSky{0.98f, 0.83f, 0.60f, 1};
}  // namespace palette

}  // namespace content::art
