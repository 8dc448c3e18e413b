/*
 * Checks when a renderer gets a material of its own. Asking for material() or materials() puts a
 * copy in the slot and marks it as owned, while sharedMaterial() hands out what is there. The
 * tests follow that copy through writes, cloned renderers, several slots and a renderer without a
 * material. The last one checks the world bounds of a scaled and turned box.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;

namespace {

class MaterialInstance : public ::testing::Test {
 protected:
  engine::Engine engine_;
  // Built by a lambda called on the spot, once for each test, so changes made by one test do not
  // reach another.
  std::shared_ptr<Material> shared_ = [] {
    auto m = std::make_shared<Material>("Track", "Curved");
    m->SetColor(Color::Grey());
    m->SetFloat("_Dist", 40);
    m->SetVector("_QOffset", {0, -3, 0, 0});
    m->SetMainTexture(engine::Texture2D::Solid("stripes", Color::Red()));
    return m;
  }();

  MeshRenderer* MakeRenderer(const char* name) {
    auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared_);
    return r;
  }
};

TEST_F(MaterialInstance, MaterialIsACopyOwnedByTheRenderer) {
  MeshRenderer* a = MakeRenderer("A");
  MeshRenderer* b = MakeRenderer("B");
  const std::shared_ptr<Material>& own = a->material();
  ASSERT_NE(own, shared_);
  EXPECT_EQ(own->name(), "Track (Instance)");
  EXPECT_EQ(own->shader(), "Curved");
  EXPECT_EQ(own->GetFloat("_Dist"), 40);
  EXPECT_EQ(own->GetVector("_QOffset"), engine::Vector4(0, -3, 0, 0));
  // The copy refers to the same texture object; the pixels are not duplicated.
  EXPECT_EQ(own->mainTexture(), shared_->mainTexture());
  EXPECT_EQ(a->sharedMaterial(), own) << "the copy takes the shared one's place";
  EXPECT_TRUE(a->ownsMaterial(0));

  own->SetColor(Color::Red());
  EXPECT_EQ(shared_->color(), Color::Grey()) << "the shared material is untouched";
  EXPECT_EQ(b->sharedMaterial(), shared_);
  EXPECT_FALSE(b->ownsMaterial(0));
  EXPECT_EQ(a->material().get(), own.get()) << "asked again, the same copy";
}

TEST_F(MaterialInstance, CloneSharesTheCopyUntilItAsksForItsOwn) {
  MeshRenderer* a = MakeRenderer("A");
  // Held by value, so this material stays alive and comparable whatever the renderers do with
  // their slots.
  std::shared_ptr<Material> own = a->material();
  auto* clone = engine::Instantiate(a);
  EXPECT_EQ(clone->sharedMaterial(), own);
  EXPECT_FALSE(clone->ownsMaterial(0));
  std::shared_ptr<Material> cloneOwn = clone->material();
  EXPECT_NE(cloneOwn, own);
  // The suffix appears twice because the clone copied a material that was itself a copy.
  EXPECT_EQ(cloneOwn->name(), "Track (Instance) (Instance)");
  EXPECT_EQ(a->sharedMaterial(), own);
}

TEST_F(MaterialInstance, EverySlotAndTheEmptyRenderer) {
  auto* r = GameObject::Create("Multi")->AddComponent<MeshRenderer>();
  auto other = std::make_shared<Material>("Glass", "Unlit/Transparent");
  r->SetSharedMaterials({shared_, other});
  // One call replaces the material in both slots, each with its own copy.
  const auto& all = r->materials();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_NE(all[0], shared_);
  EXPECT_NE(all[1], other);
  EXPECT_EQ(all[1]->shader(), "Unlit/Transparent");
  EXPECT_TRUE(r->ownsMaterial(0) && r->ownsMaterial(1));

  auto* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
  // Must be asked before material(), which fills the empty slot with a new "Standard" material.
  EXPECT_EQ(bare->sharedMaterial(), nullptr);
  ASSERT_NE(bare->material(), nullptr);
  EXPECT_EQ(bare->material()->shader(), "Standard");
}

TEST_F(MaterialInstance, BoundsFollowTheObject) {
  GameObject* go = GameObject::Create("Box");
  go->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::primitives::Cube());
  auto* r = go->AddComponent<MeshRenderer>();
  go->transform()->SetPosition({10, 0, 5});
  go->transform()->SetLocalScale({2, 4, 1});
  go->transform()->SetEulerAngles({0, 90, 0});
  // The unit cube becomes 2x4x1 and the turn swaps its x and z sizes. Around (10, 0, 5) that gives
  // x from 9.5 to 10.5, y from -2 to 2 and z from 4 to 6.
  engine::Mesh::Bounds b = r->bounds();
  // Turned a quarter about y, the 2-wide x side lies along z.
  EXPECT_NEAR(b.min.x, 9.5f, 1e-4f);
  EXPECT_NEAR(b.max.x, 10.5f, 1e-4f);
  EXPECT_NEAR(b.min.y, -2, 1e-4f);
  EXPECT_NEAR(b.max.y, 2, 1e-4f);
  EXPECT_NEAR(b.min.z, 4, 1e-4f);
  EXPECT_NEAR(b.max.z, 6, 1e-4f);
}

}  // namespace
