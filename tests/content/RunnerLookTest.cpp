/*
 * Checks that the runner's figure, outfits and props have something to draw, and that the parts of
 * a body or jacket appear and vanish with it. Most tests build a figure with Figure or
 * content::BuildPlayer and inspect it through the fixture's helpers, which follow ActiveLink from
 * an outfit object to pieces placed elsewhere in the figure. The last test needs no engine: it
 * checks the triangles of MeshKit's solids directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/art/ActiveLink.h"
#include "content/art/Look.h"
#include "content/art/MeshKit.h"
#include "content/runner/Figure.h"
#include "content/runner/OutfitBuilder.h"
#include "content/runner/Player.h"
#include "engine/core/Engine.h"
#include "engine/host/HostBridge.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "run/Controller.h"
#include "sim/DesktopHost.h"
#include "tests/progress/OutfitSlots.h"
#include "tests/sim/HostedTest.h"

namespace {

using content::art::ActiveLink;
using engine::GameObject;
using engine::Vector3;

// Drawing and Linked are the two questions the tests ask of an outfit object: whether it has
// anything to render, and which pieces elsewhere follow its active state.
class RunnerLook : public simtest::HostedTest {
 protected:
  // A figure dressed in every outfit object, as the menu's preview builds it.
  GameObject* Figure(Outfit& outfit, content::art::Finish finish) {
    // The figure is built before the outfit because the outfit's pieces hang on its parts. The
    // slots go out through the reference, and the returned owner is the root to hide, copy or
    // search.
    GameObject* owner = GameObject::Create("ShopManager");
    content::BuildFigure(owner);
    outfit = content::BuildOutfit(owner, finish);
    return owner;
  }

  // The objects that show when `o` does: itself, what it links, and everything below them.
  static std::vector<GameObject*> ShownWith(GameObject* o) {
    std::vector<GameObject*> out;
    std::vector<GameObject*> roots{o};
    // Linked pieces sit under the figure's parts and not below the object, so walking its children
    // alone would miss them. References that are empty are skipped.
    if (auto* link = o->GetComponent<ActiveLink>())
      for (auto& r : link->linked())
        if (r) roots.push_back(r.get());
    for (GameObject* root : roots) {
      // Walks the tree with its own stack. The order means nothing, and an object reachable from
      // two roots is listed twice, which does not matter to callers that only ask whether anything
      // draws.
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        out.push_back(g);
        for (engine::Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
      }
    }
    return out;
  }

  // Renderers that would draw something: a mesh with triangles and a material.
  static std::vector<engine::MeshRenderer*> Drawing(GameObject* o) {
    std::vector<engine::MeshRenderer*> out;
    for (GameObject* g : ShownWith(o)) {
      auto* r = g->GetComponent<engine::MeshRenderer>();
      // Active state is not looked at: the question is whether the object could draw once shown,
      // so outfits not being worn and props not in use can be checked as well.
      if (!r || !r->filter() || !r->sharedMaterial()) continue;
      const auto& mesh = r->filter()->sharedMesh();
      // A mesh counts only with one normal for each vertex; a mismatch is treated as drawing
      // nothing.
      if (mesh && !mesh->indices.empty() && mesh->vertices.size() == mesh->normals.size())
        out.push_back(r);
    }
    return out;
  }

  // Gives the linked pieces themselves, without their children, and an empty list for an object
  // that has no ActiveLink.
  static std::vector<GameObject*> Linked(GameObject* o) {
    std::vector<GameObject*> out;
    if (auto* link = o->GetComponent<ActiveLink>())
      for (auto& r : link->linked())
        if (r) out.push_back(r.get());
    return out;
  }

  engine::Engine engine;
};

// Both finishes are tried, since the menu's preview and the runner in a run are built with
// different ones.
TEST_F(RunnerLook, EveryOutfitObjectAndCharacterBodyDrawsSomething) {
  for (auto finish : {content::art::Finish::Curved, content::art::Finish::Lit}) {
    Outfit outfit;
    Figure(outfit, finish);
    for (const engine::Ref<GameObject>* r : outfittest::AllSlots(outfit)) {
      ASSERT_TRUE(*r);
      EXPECT_FALSE(Drawing(r->get()).empty()) << (*r)->name() << " shows nothing";
    }
  }
}

// A piece dresses the part it is a child of, so the parents' names show the cover. Several pieces
// on one part count once, while a missing part or a piece on some other object breaks the
// equality.
TEST_F(RunnerLook, EveryCharacterBodyDressesEveryPartOfTheFigure) {
  Outfit outfit;
  Figure(outfit, content::art::Finish::Lit);
  const std::set<std::string> parts{"Hips",     "Torso", "Head",  "ArmL", "ForearmL", "ArmR",
                                    "ForearmR", "LegL",  "ShinL", "LegR", "ShinR"};
  for (auto& body : outfit.characters) {
    std::set<std::string> dressed;
    for (GameObject* piece : Linked(body.get())) {
      ASSERT_FALSE(Drawing(piece).empty()) << piece->name();
      dressed.insert(piece->transform()->parent()->gameObject()->name());
    }
    EXPECT_EQ(dressed, parts) << body->name();
  }
}

TEST_F(RunnerLook, ShowingABodyShowsItsPartsAndHidingItHidesThem) {
  Outfit outfit;
  GameObject* owner = Figure(outfit, content::art::Finish::Lit);
  engine.Step();
  // Characters are numbered from 1 and the slots from 0, so dressing as 3 must show the pieces of
  // slot 2 and hide those of the other slots.
  auto expectDressedAs = [&](int character, const char* when) {
    for (size_t i = 0; i < outfit.characters.size(); ++i)
      for (GameObject* piece : Linked(outfit.characters[i].get()))
        EXPECT_EQ(piece->activeInHierarchy(), static_cast<int>(i) == character - 1)
            << piece->name() << " dressed as " << character << " " << when;
    // The jackets' sleeves go with their jackets.
    for (size_t j = 0; j < outfit.jacket.size(); ++j)
      for (GameObject* sleeve : Linked(outfit.jacket[j].get()))
        EXPECT_EQ(sleeve->activeInHierarchy(), outfit.jacket[j]->activeInHierarchy())
            << sleeve->name() << " dressed as " << character << " " << when;
  };
  // The sequence goes up, jumps from 4 back to 2 and returns to 1, so a body is also put on again
  // after being taken off. No step is run before the check: the pieces must follow at once.
  for (int c : {1, 2, 3, 4, 2, 1}) {
    outfit.DressCharacter(c);
    expectDressedAs(c, "");
  }
  // Switched while the whole figure is hidden: what shows again is what was chosen meanwhile.
  outfit.DressCharacter(4);
  owner->SetActive(false);
  outfit.DressCharacter(2);
  // The body is chosen, but its pieces must stay out of sight while the owner is hidden. Once the
  // owner is shown, they must appear and those of character 4 must not.
  for (GameObject* piece : Linked(outfit.characters[1].get()))
    EXPECT_FALSE(piece->activeInHierarchy()) << piece->name();
  owner->SetActive(true);
  expectDressedAs(2, "after the figure was hidden");
}

TEST_F(RunnerLook, ACopyLinksItsOwnPartsAndLeavesTheOriginalAlone) {
  Outfit outfit;
  GameObject* original = Figure(outfit, content::art::Finish::Curved);
  engine.Step();
  GameObject* copy = engine::Instantiate(original);
  ASSERT_NE(copy, nullptr);
  engine.Step();
  // Passing true matters, because the bodies not being worn are inactive and their links must be
  // checked too.
  auto links = copy->GetComponentsInChildren<ActiveLink>(true);
  ASSERT_FALSE(links.empty());
  for (ActiveLink* link : links)
    for (auto& r : link->linked()) {
      // A link must point into the copy. One still pointing at the original would make the copy's
      // outfit switch the original's pieces.
      ASSERT_TRUE(r) << link->gameObject()->name();
      EXPECT_TRUE(r->transform()->IsChildOf(copy->transform())) << r->name();
      EXPECT_FALSE(r->transform()->IsChildOf(original->transform())) << r->name();
    }

  // The copy's bodies are found by path and switched by hand, since the slots in outfit still
  // refer to the original.
  GameObject* copyBody1 = copy->transform()->Find("Model/CharacterBody1")->gameObject();
  GameObject* copyBody3 = copy->transform()->Find("Model/CharacterBody3")->gameObject();
  copyBody1->SetActive(false);
  copyBody3->SetActive(true);
  for (GameObject* piece : Linked(copyBody3)) EXPECT_TRUE(piece->activeInHierarchy());
  for (GameObject* piece : Linked(copyBody1)) EXPECT_FALSE(piece->activeInHierarchy());
  // The original was never switched, so it must still show body 1 and hide body 3, the reverse of
  // the copy.
  for (GameObject* piece : Linked(outfit.characters[0].get()))
    EXPECT_TRUE(piece->activeInHierarchy()) << "the original still wears its first body";
  for (GameObject* piece : Linked(outfit.characters[2].get()))
    EXPECT_FALSE(piece->activeInHierarchy()) << piece->name();
}

TEST_F(RunnerLook, ThePowerUpPropsEffectsAndShadowDrawSomething) {
  GameObject* player = content::BuildPlayer();
  auto* c = player->GetComponent<Controller>();
  ASSERT_NE(c, nullptr);
  // These are checked without being activated, as Drawing ignores whether an object is shown.
  for (auto* prop :
       {&c->jpuckObject, &c->magnetObject, &c->lTap, &c->rTap, &c->dieEffect, &c->shieldEffect}) {
    ASSERT_TRUE(*prop);
    EXPECT_FALSE(Drawing(prop->get()).empty()) << (*prop)->name() << " shows nothing";
  }
  engine::Transform* shadow = player->transform()->Find("ShadowPlane");
  ASSERT_NE(shadow, nullptr);
  EXPECT_FALSE(Drawing(shadow->gameObject()).empty());
}

TEST_F(RunnerLook, TheRunnerBendsWithTheRunAndThePreviewStandsPlain) {
  // Compares addresses, not properties: a material counts as bent only if it is one of the shared
  // curved ones, so a copy of one would count as plain.
  auto bent = [](const engine::Material* m) {
    for (auto& c : content::art::CurvedMaterials())
      if (c.get() == m) return true;
    return false;
  };
  GameObject* player = content::BuildPlayer();
  // Covers inactive renderers and every material slot, so an outfit or prop that only shows later
  // in a run is held to the same rule.
  for (auto* r : player->GetComponentsInChildren<engine::MeshRenderer>(true))
    for (auto& m : r->sharedMaterials())
      EXPECT_TRUE(bent(m.get())) << r->gameObject()->name() << " would float off the bent track";
  Outfit outfit;
  GameObject* preview = Figure(outfit, content::art::Finish::Lit);
  for (auto* r : preview->GetComponentsInChildren<engine::MeshRenderer>(true))
    for (auto& m : r->sharedMaterials())
      EXPECT_FALSE(bent(m.get())) << r->gameObject()->name() << " would bend in the menu";
}

// The renderer culls faces that wind the wrong way, so a solid with one would show a hole.
TEST(MeshKit, EverySolidFacesOutwardHoweverItIsTurned) {
  using content::art::MeshKit;
  const engine::Color c{1, 0, 0, 1};
  // A position off the origin and a turn about three axes, so that a mistake in applying either is
  // not hidden by symmetry.
  const Vector3 at{0.3f, -0.2f, 0.5f}, turn{25, -40, 70};
  struct Solid {
    const char* name;
    std::shared_ptr<engine::Mesh> mesh;
    Vector3 centre;
    float ring = 0;  // for a ring: the radius of its core circle about the y axis
  } solids[] = {
      {"block", MeshKit("b").Block(at, {0.4f, 0.7f, 0.3f}, c, turn, {0.5f, 1.3f}).Build(), at},
      {"rod",
       MeshKit("r").Rod({0, 0, 0}, {0.2f, -0.6f, 0.3f}, 0.2f, 0.1f, c, 6, 0.7f).Build(),
       {0.1f, -0.3f, 0.15f}},
      {"ball", MeshKit("s").Ball(at, {0.3f, 0.5f, 0.2f}, c, 8, 6, turn).Build(), at},
      {"dome", MeshKit("d").Dome(at, {0.3f, 0.4f, 0.3f}, c).Build(), at + Vector3(0, 0.1f, 0)},
      {"slab",
       MeshKit("l")
           .Slab(at,
                 {{0, 0.2f},
                  {0.05f, 0.05f},
                  {0.2f, 0},
                  {0.05f, -0.05f},
                  {0, -0.2f},
                  {-0.05f, -0.05f},
                  {-0.2f, 0},
                  {-0.05f, 0.05f}},
                 0.1f, c, turn)
           .Build(),
       at},
      {"ring", MeshKit("g").Ring({0, 0, 0}, 0.5f, 0.1f, 0.08f, c).Build(), {0, 0, 0}, 0.5f},
  };
  for (const Solid& s : solids) {
    const engine::Mesh& m = *s.mesh;
    ASSERT_FALSE(m.indices.empty()) << s.name;
    // Each run of three indices is one triangle.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                    d = m.vertices[m.indices[i + 2]];
      // The cross product points to the side from which the corners run counter-clockwise. A
      // triangle with no area gives a normal that is not a number, and both comparisons below then
      // fail.
      const Vector3 n = glm::normalize(glm::cross(b - a, d - a));
      const Vector3 mid = (a + b + d) / 3.f;
      Vector3 inside = s.centre;
      // A ring's centre lies in its hole, so the reference is the nearest point of the core
      // circle. With radius 0.5, a triangle centred at (0.4, 0, 0) is measured from (0.5, 0, 0)
      // and must face the axis, while one at (0.6, 0, 0) must face away from it.
      if (s.ring > 0) inside = glm::normalize(Vector3(mid.x, 0, mid.z)) * s.ring;
      // Works for the slab's notched outline as well, because each of its edges still faces away
      // from the centre.
      EXPECT_GT(glm::dot(n, mid - inside), 0) << s.name << " triangle " << i / 3;
      // The stored normal at the first corner must lie within about 8 degrees of the face's own,
      // so lighting agrees with the winding and the faces look flat.
      EXPECT_GT(glm::dot(n, m.normals[m.indices[i]]), 0.99f) << s.name << " triangle " << i / 3;
    }
  }
}

}  // namespace
