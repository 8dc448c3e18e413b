#include "content/runner/Looks.h"

#include <string>

#include "content/art/ActiveLink.h"

namespace content::looks {

void Wear(engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh, art::Finish finish) {
  art::Draw(object, std::move(mesh), art::Painted(finish));
}

engine::GameObject* LinkedPiece(engine::GameObject* look, engine::GameObject* owner,
                                const char* partPath, std::shared_ptr<engine::Mesh> mesh,
                                art::Finish finish) {
  engine::Transform* part = owner->transform()->Find(partPath);
  if (!part) return nullptr;
  auto* link = look->GetComponent<art::ActiveLink>();
  if (!link) link = look->AddComponent<art::ActiveLink>();
  // Named after both, so that no lookup of a part or an outfit object by name finds it.
  auto* piece = engine::GameObject::Create(look->name() + "@" + part->gameObject()->name(), part);
  Wear(piece, std::move(mesh), finish);
  link->Link(piece);
  return piece;
}

}  // namespace content::looks
