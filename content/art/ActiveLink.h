#pragma once
// Shows and hides other objects with its own. A look that has to sit on several moving parts
// of a figure (a body on every limb, a jacket's sleeves) is one object for the game to switch,
// and the pieces on the other parts follow it: each linked object is shown exactly while this
// one is active in the hierarchy.
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace content::art {

class ActiveLink : public engine::Behaviour {
 public:
  ActiveLink() = default;
  // A copy made with its hierarchy (Instantiate) links the copies of the linked objects that
  // were copied along, and keeps links to objects outside the copy.
  ActiveLink(const ActiveLink&) = default;
  std::string_view className() const override { return "ActiveLink"; }

  // Links the object and shows or hides it at once to match.
  void Link(engine::GameObject* object);
  const std::vector<engine::Ref<engine::GameObject>>& linked() const { return linked_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowLinked(bool shown) const;
  std::vector<engine::Ref<engine::GameObject>> linked_;
};

}  // namespace content::art
