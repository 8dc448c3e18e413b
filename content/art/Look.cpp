#include "content/art/Look.h"

#include <map>

#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace content::art {

namespace {

std::map<std::string, std::shared_ptr<engine::Material>>& Made() {
  static std::map<std::string, std::shared_ptr<engine::Material>> m;
  return m;
}

std::vector<std::shared_ptr<engine::Material>>& CurvedList() {
  static std::vector<std::shared_ptr<engine::Material>> list;
  return list;
}

// The name alone is the key: a later call with another shader or colour gets the first material
// unchanged. Names must therefore differ between kinds as well, as "Painted" and "PaintedLit" do.
std::shared_ptr<engine::Material> Make(const std::string& name, const char* shader,
                                       engine::Color color) {
  auto& made = Made();
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  auto m = std::make_shared<engine::Material>(name, shader);
  m->SetColor(color);
  made[name] = m;
  return m;
}

// One mesh per shape for the whole game: every solid of a shape shares it, so the renderer
// uploads it once and draws the solids of one material together.
std::shared_ptr<engine::Mesh> MeshOf(Shape shape) {
  // The order must match the Shape enum, whose value is used as the index below. A new shape needs
  // its mesh at the same place here, or the lookup reads past the end.
  static const std::shared_ptr<engine::Mesh> meshes[] = {
      engine::primitives::Cube(), engine::primitives::Sphere(12, 8),
      engine::primitives::Cylinder(12), engine::primitives::Quad()};
  return meshes[static_cast<size_t>(shape)];
}

// Made once per name and listed for the world bending to update.
std::shared_ptr<engine::Material> MakeCurved(const std::string& name, const char* shader,
                                             engine::Color color) {
  bool fresh = !Made().count(name);
  auto m = Make(name, shader, color);
  if (fresh) {
    // The curved shader takes its fog colour from "_Color"; the surface colour is "_Tint".
    m->SetColor("_Tint", color);
    // The world's materials differ in colour alone (the world bending sets the rest alike for
    // all of them): every shape of theirs then draws in one call, whatever its colour.
    m->SetColorPerInstance(true);
    CurvedList().push_back(m);
  }
  return m;
}

}  // namespace

std::shared_ptr<engine::Material> Curved(const std::string& name, engine::Color color) {
  return MakeCurved(name, "Curved", color);
}

std::shared_ptr<engine::Material> CurvedGround(const std::string& name, engine::Color color) {
  auto m = Curved(name, color);
  m->SetRenderQueue(engine::Material::kGeometryQueue + 1);
  return m;
}

// This is the live list, not a copy: making a new curved material while looping over it can
// invalidate the loop's iterators.
const std::vector<std::shared_ptr<engine::Material>>& CurvedMaterials() { return CurvedList(); }

std::shared_ptr<engine::Material> Lit(const std::string& name, engine::Color color) {
  return Make(name, "Standard", color);
}

std::shared_ptr<engine::Material> Glow(const std::string& name, engine::Color color) {
  return Make(name, "Unlit/Transparent", color);
}

std::shared_ptr<engine::Material> CurvedClear(const std::string& name, engine::Color color) {
  return MakeCurved(name, "Curved/Transparent", color);
}

std::shared_ptr<engine::Material> Painted(Finish finish) {
  return finish == Finish::Curved ? Curved("Painted", engine::Color::White())
                                  : Lit("PaintedLit", engine::Color::White());
}

std::shared_ptr<engine::Material> PaintedClear(Finish finish) {
  // Calls Make directly because Lit would choose the opaque "Standard" shader.
  return finish == Finish::Curved ? CurvedClear("PaintedClear", engine::Color::White())
                                  : Make("PaintedClearLit", "Legacy Shaders/Transparent/Diffuse",
                                         engine::Color::White());
}

// Leaves the object's transform alone, so a cylinder drawn this way is 2 high at scale 1; the
// halving of the height is done in Solid only.
void Draw(engine::GameObject* object, Shape shape, std::shared_ptr<engine::Material> material) {
  object->AddComponent<engine::MeshFilter>()->SetSharedMesh(MeshOf(shape));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
}

void Draw(engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh,
          std::shared_ptr<engine::Material> material) {
  object->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
}

engine::GameObject* Solid(engine::GameObject* parent, const char* name, Shape shape,
                          engine::Vector3 at, engine::Vector3 size,
                          std::shared_ptr<engine::Material> material) {
  auto* go = engine::GameObject::Create(name, parent->transform());
  go->transform()->SetLocalPosition(at);
  // The cylinder primitive is 2 high; scale it so `size` is its real extent.
  if (shape == Shape::Cylinder) size.y *= 0.5f;
  // For a cylinder asked to be 3 high the scale is 1.5, and 1.5 times the primitive's 2 gives 3
  // again.
  go->transform()->SetLocalScale(size);
  Draw(go, shape, std::move(material));
  return go;
}

engine::GameObject* AddSun() {
  engine::GameObject* sun = engine::GameObject::Create("Directional Light");
  sun->transform()->SetEulerAngles({50, -30, 0});
  auto* light = sun->AddComponent<engine::Light>();
  light->SetColor({1, 0.96f, 0.88f, 1});
  light->SetIntensity(0.85f);
  // The ambient light is set apart from the sun object, so removing the sun does not undo it.
  engine::RenderSettings::SetAmbientLight({0.42f, 0.40f, 0.40f, 1});
  return sun;
}

}  // namespace content::art
