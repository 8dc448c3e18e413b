/*
 * Steps the engine through real frames and checks the camera, the world bending and a follower
 * between steps. The RunCamera tests load the whole main scene and find the camera and the runner
 * by tag, while the last two tests build single objects in an otherwise empty engine. Controller
 * and GameControll keep their run state in statics, which outlive an engine, so the fixture resets
 * them around its tests and the bending test sets the ones it needs by hand.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "run/CameraPos.h"
#include "run/Controller.h"
#include "run/Following.h"
#include "run/ResetRunState.h"
#include "run/ShaderSeting.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class RunCamera : public ::testing::Test {
 protected:
  RunCamera() {
    // The in-memory store and the state reset come before the scene is loaded, so its start-up
    // code sees neither saved settings nor values left by an earlier test.
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    ResetRunState();
    content::RegisterAll();
    engine::SceneManager::LoadScene("main");
    engine.RunFrames(3);
    cam = GameObject::FindWithTag("MainCamera");
    player = GameObject::FindWithTag("Player");
  }
  ~RunCamera() override { ResetRunState(); }
  engine::Engine engine;
  GameObject* cam = nullptr;
  GameObject* player = nullptr;
};

TEST_F(RunCamera, FollowsLockedFiveUnitsBehindAndEasesSideways) {
  engine.RunFrames(20);
  Vector3 p = player->transform()->position(), c = cam->transform()->position();
  EXPECT_NEAR(c.z, p.z - 5, 1e-3f);
  // A lane change: the runner is there long before the camera.
  auto* controller = player->GetComponent<Controller>();
  // Setting the lane directly skips the swipe. The runner must pass x = 1 on its way to 2 within
  // ten frames, while the camera is still at least 0.3 short of it.
  controller->curPosition = 2;
  engine.RunFrames(10);
  p = player->transform()->position();
  c = cam->transform()->position();
  EXPECT_GT(p.x, 1.f);
  EXPECT_LT(c.x, p.x - 0.3f);
  EXPECT_NEAR(c.z, p.z - 5, 1e-3f) << "never behind along the run";
  engine.RunFrames(120);
  EXPECT_NEAR(cam->transform()->position().x, 2, 0.05f);
  engine.RunFrames(480);
  EXPECT_NEAR(cam->transform()->eulerAngles().x, cam->GetComponent<CameraPos>()->angle, 0.1f)
      << "tilted down, eased in";
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  EXPECT_EQ(engine::Time::vSyncCount(), 0);
}

TEST_F(RunCamera, TheNearPlaneComesInOnDeathExceptForTheSecondDeathAnimation) {
  auto* camera = cam->GetComponent<engine::Camera>();
  EXPECT_FLOAT_EQ(camera->nearClipPlane(), 3.f);
  struct Case {
    int kd;
    float near;
  } cases[] = {{2, 3.f}, {0, 1.f}, {1, 1.f}};
  // The plane is put back to 3 in each pass because it does not go out again by itself. iDie stays
  // true from the first pass on, so the later passes show that kd is looked at while dead, not
  // only when iDie changes.
  for (auto& c : cases) {
    camera->SetNearClipPlane(3);
    Controller::kd = c.kd;
    Controller::iDie = true;
    engine.Step();
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), c.near) << "kd " << c.kd;
  }
  Controller::iDie = false;
  engine.Step();
  EXPECT_FLOAT_EQ(camera->nearClipPlane(), 1.f) << "it stays in after a revive";
}

TEST_F(RunCamera, TheWorldBendingStartsAfterThePlayerAndFeedsTheTracksMaterials) {
  auto* bend = GameObject::Find("ShaderSeting")->GetComponent<ShaderSeting>();
  EXPECT_FLOAT_EQ(bend->speedMove, 10.f) << "it starts after the player";
  engine.RunFrames(5);
  // With an empty list the loop below would check nothing and still pass.
  ASSERT_FALSE(bend->blocksMaterialList.empty());
  for (auto& m : bend->blocksMaterialList) {
    EXPECT_EQ(m->GetVector("_QOffset"), engine::Vector4(bend->xPos, bend->yPos, 0, 0));
    EXPECT_FLOAT_EQ(m->GetFloat("_Dist"), bend->distance);
    EXPECT_EQ(m->GetColor("_Color"), bend->fogColor);
  }
  GameControll::pause = true;
  float x = bend->xPos;
  engine.RunFrames(60);
  EXPECT_FLOAT_EQ(bend->xPos, x) << "no drift while paused";
  GameControll::pause = false;
}

TEST(Bending, DriftsBetweenItsLimits) {
  engine::Engine engine;
  Controller::speed = 10;
  GameControll::pause = false;
  Controller::iDie = false;
  auto* bend = GameObject::Create("bend")->AddComponent<ShaderSeting>();
  bend->moveX = 20;
  bend->moveY = 9;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  // 36000 frames, ten minutes of play at 60 a second, give the drift time to reach both ends on
  // both axes. The lower y limit is moveY / 3, here 9 / 3 = 3.
  for (int i = 0; i < 60 * 600; ++i) {
    engine.Step();
    minX = std::min(minX, bend->xPos);
    maxX = std::max(maxX, bend->xPos);
    minY = std::min(minY, bend->yPos);
    maxY = std::max(maxY, bend->yPos);
  }
  EXPECT_NEAR(minX, -20, 0.1f);
  EXPECT_NEAR(maxX, 20, 0.1f);
  EXPECT_NEAR(minY, -3, 0.1f) << "a third as far down as up";
  EXPECT_NEAR(maxY, 9, 0.1f);
}

TEST(Follower, HaltsInsideItsBandAndStartsAgainBeyondIt) {
  engine::Engine engine;
  auto* target = GameObject::Create("target");
  auto* f = GameObject::Create("follower")->AddComponent<Following>();
  f->_followTarget = target->transform();
  // The band is the product 2 x 3 = 6. From z = 10 a target at 14 is 4 away and ignored; at 17 it
  // is 7 away, so the follower sets off and halts near 15. At 20 the gap is about 5 and it waits;
  // at 23 it is about 8 and it moves again.
  f->_followDiatance = 2;
  f->_otherValue = 3;
  f->_followSpeed = 6;
  engine.Step();
  EXPECT_FALSE(f->isStart) << "a target at the origin is not placed yet";
  target->transform()->SetPosition({0, 0, 10});
  engine.Step();
  EXPECT_EQ(f->transform()->position(), Vector3(0, 0, 10)) << "first placement jumps";
  target->transform()->SetPosition({0, 0, 14});
  engine.RunGameSeconds(0.5);
  EXPECT_FLOAT_EQ(f->transform()->position().z, 10) << "4 is within 2 x 3: a halted follower waits";
  target->transform()->SetPosition({0, 0, 17});
  engine.RunGameSeconds(2);
  float z = f->transform()->position().z;
  EXPECT_NEAR(z, 15, 0.2f) << "beyond the band it comes closer than 2 and halts";
  target->transform()->SetPosition({0, 0, 20});
  engine.RunGameSeconds(0.5);
  EXPECT_FLOAT_EQ(f->transform()->position().z, z);
  target->transform()->SetPosition({0, 0, 23});
  engine.Step();
  EXPECT_GT(f->transform()->position().z, z);
  // The gap is still wider than the band here, so only the pause can be what keeps the follower in
  // place.
  f->Pause(true);
  z = f->transform()->position().z;
  engine.RunFrames(10);
  EXPECT_FLOAT_EQ(f->transform()->position().z, z);
}

}  // namespace
