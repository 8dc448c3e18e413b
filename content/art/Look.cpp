#include "content/art/Look.h"

#include <map>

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

std::shared_ptr<engine::Mesh> MeshOf(Shape shape) {
  switch (shape) {
    case Shape::Cube:
      return engine::primitives::Cube();
    case Shape::Sphere:
      return engine::primitives::Sphere(12, 8);
    case Shape::Cylinder:
      return engine::primitives::Cylinder(12);
    case Shape::Quad:
      return engine::primitives::Quad();
  }
  return engine::primitives::Cube();
}

}  // namespace

std::shared_ptr<engine::Material> Curved(const std::string& name, engine::Color color) {
  bool fresh = !Made().count(name);
  auto m = Make(name, "Curved", color);
  if (fresh) CurvedList().push_back(m);
  return m;
}

const std::vector<std::shared_ptr<engine::Material>>& CurvedMaterials() { return CurvedList(); }

std::shared_ptr<engine::Material> Lit(const std::string& name, engine::Color color) {
  return Make(name, "Standard", color);
}

std::shared_ptr<engine::Material> Glow(const std::string& name, engine::Color color) {
  return Make(name, "Unlit", color);
}

void Draw(engine::GameObject* object, Shape shape, std::shared_ptr<engine::Material> material) {
  object->AddComponent<engine::MeshFilter>()->SetSharedMesh(MeshOf(shape));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
}

engine::GameObject* Solid(engine::GameObject* parent, const char* name, Shape shape,
                          engine::Vector3 at, engine::Vector3 size,
                          std::shared_ptr<engine::Material> material) {
  auto* go = engine::GameObject::Create(name, parent->transform());
  go->transform()->SetLocalPosition(at);
  // The cylinder primitive is 2 high; scale it so `size` is its real extent.
  if (shape == Shape::Cylinder) size.y *= 0.5f;
  go->transform()->SetLocalScale(size);
  Draw(go, shape, std::move(material));
  return go;
}

}  // namespace content::art
