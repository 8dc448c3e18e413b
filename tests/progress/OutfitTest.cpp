/*
 * Tests two parts of the character display: dressing it from saved choices, and turning the shop's
 * preview by dragging. The dressing tests save choices, run the component and compare the names of
 * the shown objects as a whole set, so an extra item fails as well as a missing one. The turning
 * tests feed pointer events frame by frame and measure the yaw.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "progress/CharRotate.h"
#include "progress/characterCustomization.h"
#include "tests/progress/ShopFixture.h"

namespace {

using Names = std::set<std::string>;

class RunnerDress : public ShopFixture {};

TEST_F(RunnerDress, TheRunnerWearsTheSavedCharacterHelmetKnifeAndAccessories) {
  // The last row holds values out of range: they fall back to the first body and helmet, with no
  // knife or pistol. Character 3 has its own version of helmet 0 but shares helmet 2, and
  // character 4 shows its mask and no sunglasses although they are switched on.
  struct Case {
    int player, helmet, whinger, clock, ak, spectates;
    Names shown;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, {"CharacterBody1", "Helmet1"}},
      {1, 4, 1, 1, 0, 0, {"CharacterBody1", "Helmet4", "Knife1", "GoldenPistol"}},
      {2,
       3,
       2,
       1,
       1,
       1,
       {"CharacterBody2", "Beard", "Jacket2", "Belt1", "Helmet3", "Knife2", "GoldenPistol",
        "GoldenRifle", "GoldenSunglasses"}},
      {3,
       0,
       5,
       0,
       0,
       1,
       {"CharacterBody3", "Belt2", "Helmet1ForCharacter3", "Knife5", "GoldenSunglasses"}},
      {3, 2, 6, 0, 0, 0, {"CharacterBody3", "Belt2", "Helmet2"}},
      {4,
       1,
       3,
       1,
       1,
       1,
       {"CharacterBody4", "Jacket1", "Belt3", "AnonymousMask", "Helmet1", "Knife3", "GoldenPistol",
        "GoldenRifle"}},
      {7, 9, -1, 2, 0, 0, {"CharacterBody1", "Helmet1"}},
  };
  auto* dress = preview->AddComponent<characterCustomization>();
  // Assigning through the base class copies just the outfit's slots and leaves the rest of the
  // component alone.
  static_cast<Outfit&>(*dress) = outfit;
  for (auto& c : cases) {
    ProtectedPrefs::SetInt(saved::Player, c.player);
    ProtectedPrefs::SetInt(saved::Helmet, c.helmet);
    ProtectedPrefs::SetInt(saved::Whinger, c.whinger);
    ProtectedPrefs::SetInt(saved::ClockStart, c.clock);
    ProtectedPrefs::SetInt(saved::AkStart, c.ak);
    ProtectedPrefs::SetInt(saved::SpectatesStart, c.spectates);
    // One component serves all the rows without a reset, so each call must also take off what the
    // previous row put on.
    dress->Customize();
    EXPECT_EQ(Shown(), c.shown) << "Player " << c.player << ", Helmet " << c.helmet;
  }
}

TEST_F(RunnerDress, ItDressesAtStartAndAgainWhileTheBackKeyIsHeld) {
  ProtectedPrefs::SetInt(saved::Player, 2);
  auto* dress = preview->AddComponent<characterCustomization>();
  static_cast<Outfit&>(*dress) = outfit;
  engine.Step();
  EXPECT_TRUE(outfit.bear->activeSelf());
  ProtectedPrefs::SetInt(saved::Player, 1);
  engine.Step();
  EXPECT_TRUE(outfit.bear->activeSelf()) << "only at start and with the back key";
  Key(engine::KeyCode::Escape, true);
  engine.Step();
  EXPECT_FALSE(outfit.bear->activeSelf());
  EXPECT_TRUE(outfit.characters[0]->activeSelf());
}

class PreviewTurn : public ProgressFixture {
 protected:
  PreviewTurn() {
    preview = engine::GameObject::Create("Preview");
    rotate = preview->AddComponent<CharRotate>();
    rotate->Player = preview->transform();
  }
  // Each call also runs one frame, which has to be counted when the expected turn is worked out.
  void Pointer(engine::InputEvent::Kind kind, float x) {
    engine.input().Queue({kind, {x, 300}});
    engine.Step();
  }
  // Brings a negative yaw into the range from 0 to 360, so -90 reads as 270.
  float Yaw() const {
    float y = preview->transform()->eulerAngles().y;
    return std::fmod(y + 360.f, 360.f);
  }
  engine::GameObject* preview = nullptr;
  CharRotate* rotate = nullptr;
};

TEST_F(PreviewTurn, FacesTheCameraWhileTheShopIsClosed) {
  // All three axes start off their targets, so the test notices if one of them is not set back.
  preview->transform()->SetEulerAngles({10, 45, 5});
  engine.Step();
  auto e = preview->transform()->eulerAngles();
  EXPECT_NEAR(std::fmod(e.x + 360.f, 360.f), 0, 1e-3);
  EXPECT_NEAR(Yaw(), 180, 1e-3);
  EXPECT_NEAR(std::fmod(e.z + 360.f, 360.f), 0, 1e-3);
}

TEST_F(PreviewTurn, ADragTurnsItThreeDegreesAFrameInItsFirstDirectionUntilTheLift) {
  struct Case {
    float moveTo;  // from a press at x = 600
    float perFrame;
  } cases[] = {{500, 3}, {700, -3}};
  // With the shop closed the preview is put back to face the camera, so a turn can only be seen
  // with it open.
  Shops::store = true;
  for (auto& c : cases) {
    preview->transform()->SetEulerAngles({0, 180, 0});
    Pointer(engine::InputEvent::Kind::PointerDown, 600);
    EXPECT_NEAR(Yaw(), 180, 1e-3) << "a press alone turns nothing";
    Pointer(engine::InputEvent::Kind::PointerMove, c.moveTo);
    EXPECT_TRUE(rotate->hasSwiped);
    EXPECT_NEAR(rotate->distance, 100, 1e-3);
    // Read after the frame of the move itself, so the five frames that follow account for exactly
    // 15 degrees.
    float before = Yaw();
    engine.RunFrames(5);
    EXPECT_NEAR(Yaw(), std::fmod(before + 5 * c.perFrame + 360.f, 360.f), 1e-2) << c.moveTo;
    // Moving back the other way keeps the first direction.
    Pointer(engine::InputEvent::Kind::PointerMove, 1200 - c.moveTo);
    // The move back ran a sixth frame, which makes 18 degrees, still with the sign of the first
    // direction.
    EXPECT_NEAR(Yaw(), std::fmod(before + 6 * c.perFrame + 360.f, 360.f), 1e-2);
    Pointer(engine::InputEvent::Kind::PointerUp, 1200 - c.moveTo);
    EXPECT_FALSE(rotate->hasSwiped);
    EXPECT_EQ(rotate->distance, 0);
    // Taken after the frame that handled the lift, so the three frames that follow must add
    // nothing.
    float lifted = Yaw();
    engine.RunFrames(3);
    EXPECT_NEAR(Yaw(), lifted, 1e-3) << "it stops when the finger lifts";
  }
}

}  // namespace
