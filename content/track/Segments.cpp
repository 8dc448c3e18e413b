#include "content/track/Segments.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/Look.h"
#include "content/track/Designs.h"
#include "content/track/Pickups.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"
#include "run/ObRandom.h"

namespace content {

namespace {

using art::Shape;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;
namespace pal = art::palette;

GameObject* Child(GameObject* parent, const std::string& name, Vector3 at, bool active = true) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->transform()->SetLocalPosition(at);
  go->SetActive(active);
  return go;
}

// A solid box tagged "Blocks" of the given size, standing on the ground at its centre: the
// runner's capsule stops at its faces, lands on its top, and the rays find the face it met.
GameObject* BlockVolume(GameObject* parent, const char* name, Vector3 center, Vector3 size) {
  GameObject* b = Child(parent, name, center);
  b->SetTag("Blocks");
  b->AddComponent<engine::BoxCollider>(size);
  return b;
}

void Train(GameObject* seg, float x, float z, float length, float base) {
  GameObject* b = BlockVolume(seg, "Train", {x, base + kTrainHeight / 2, z + length / 2},
                              {kLaneSpacing, kTrainHeight, length});
  art::Solid(b, "Body", Shape::Cube, {0, -0.2f, 0}, {kLaneWidth, kTrainHeight - 0.4f, length},
             art::Curved("Train", pal::kTrain));
  art::Solid(b, "Roof", Shape::Cube, {0, 2.0f, 0}, {kLaneWidth * 0.9f, 0.5f, length - 0.4f},
             art::Curved("TrainRoof", pal::kTrainRoof));
  art::Solid(b, "Front", Shape::Cube, {0, 0.2f, -length / 2}, {kLaneWidth * 0.8f, 1.2f, 0.1f},
             art::Curved("TrainWindow", {0.25f, 0.35f, 0.45f, 1}));
}

void Low(GameObject* seg, float x, float z, float length, float base) {
  GameObject* b = BlockVolume(seg, "LowBlock", {x, base + kLowHeight / 2, z + length / 2},
                              {kLaneWidth, kLowHeight, length});
  art::Solid(b, "Crate", Shape::Cube, {0, 0, 0}, {kLaneWidth, kLowHeight, length},
             art::Curved("Crate", {0.70f, 0.50f, 0.28f, 1}));
  art::Solid(b, "Band", Shape::Cube, {0, 0.4f, 0}, {kLaneWidth + 0.02f, 0.2f, length + 0.02f},
             art::Curved("CrateBand", pal::kRail));
}

void Bar(GameObject* seg, float x, float z, float base) {
  // Clear below kBarClear: a rolling runner passes, a standing one does not. A board fills it
  // up to its top, so that it shows as high as it stops a jump.
  const float height = kBarTop - kBarClear;
  GameObject* b = BlockVolume(seg, "Bar", {x, base + kBarClear + height / 2, z + kBarLength / 2},
                              {kLaneWidth, height, kBarLength});
  art::Solid(b, "Board", Shape::Cube, {0, 0.5f, 0}, {kLaneWidth * 0.96f, 2.3f, 0.2f},
             art::Curved("BarrierBoard", {0.30f, 0.42f, 0.55f, 1}));
  art::Solid(b, "Beam", Shape::Cube, {0, -0.9f, 0}, {kLaneWidth, 0.5f, 0.6f},
             art::Curved("Barrier", pal::kBarrier));
  art::Solid(b, "Stripe", Shape::Cube, {0, -0.9f, -0.31f}, {kLaneWidth * 0.3f, 0.5f, 0.02f},
             art::Curved("BarrierStripe", pal::kStripe));
  art::Solid(b, "PostL", Shape::Cube, {-kLaneWidth / 2 + 0.1f, -1.1f, 0}, {0.15f, 3.6f, 0.15f},
             art::Curved("Post", pal::kRail));
  art::Solid(b, "PostR", Shape::Cube, {kLaneWidth / 2 - 0.1f, -1.1f, 0}, {0.15f, 3.6f, 0.15f},
             art::Curved("Post", pal::kRail));
}

// A trail's coins, every 3 units along z from its first corner to its last, across lanes
// between corners that differ.
GameObject* CoinTrail(GameObject* seg, const Design& d, const Trail& t, int index,
                      GameObject* coinTemplate) {
  GameObject* row = Child(seg, "CoinLine" + std::to_string(index), {0, 0, 0}, false);
  size_t leg = 0;
  for (float z = t.front().z; z <= t.back().z + 0.01f; z += 3) {
    while (leg + 2 < t.size() && z > t[leg + 1].z) ++leg;
    const Corner& a = t[leg];
    const Corner& b = t[std::min(leg + 1, t.size() - 1)];
    const float f = b.z > a.z ? std::clamp((z - a.z) / (b.z - a.z), 0.f, 1.f) : 0;
    const float x = kLaneX[a.lane] + (kLaneX[b.lane] - kLaneX[a.lane]) * f;
    GameObject* c = engine::Instantiate(coinTemplate, row->transform());
    c->SetName("Coin");
    c->transform()->SetLocalPosition({x, CoinHeight(d, x, z), z});
  }
  return row;
}

constexpr float kBedWidth = 7;

// The track bed's mesh: the unit cube with its top only where the lanes leave it to be seen,
// between them and beside them. Under a lane the top lies hidden, yet would cost the renderer a
// fragment a pixel. Its pieces run the bed's whole length, corner to corner as the whole face
// did, so that they bend and fog as it did.
std::shared_ptr<engine::Mesh> BedMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    std::shared_ptr<engine::Mesh> m = engine::primitives::Cube();
    m->name = "TrackBed";
    const Vector3 up{0, 1, 0};
    std::vector<uint32_t> kept;
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
      if (m->normals[m->indices[i]] != up)
        kept.insert(kept.end(), m->indices.begin() + static_cast<long>(i),
                    m->indices.begin() + static_cast<long>(i) + 3);
    m->indices = std::move(kept);
    const float h = 0.5f;
    float from = -kBedWidth / 2;
    auto strip = [&](float to) {  // world x from `from` to `to`, as the cube's own top runs
      const float x0 = from / kBedWidth, x1 = to / kBedWidth;
      auto base = static_cast<uint32_t>(m->vertices.size());
      m->vertices.insert(m->vertices.end(), {{x0, h, -h}, {x0, h, h}, {x1, h, h}, {x1, h, -h}});
      m->normals.insert(m->normals.end(), {up, up, up, up});
      m->uv.insert(m->uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
      m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (float lane : kLaneX) {
      strip(lane - kLaneWidth / 2);
      from = lane + kLaneWidth / 2;
    }
    strip(kBedWidth / 2);
    return m;
  }();
  return mesh;
}

void Floor(GameObject* seg, float length) {
  GameObject* floor = Child(seg, "Floor", {0, -0.5f, length / 2});
  floor->AddComponent<engine::BoxCollider>(Vector3(kBedWidth, 1, length));
  for (int lane = 0; lane < 3; ++lane) {
    art::Solid(
        floor, "Lane", Shape::Cube, {kLaneX[lane], 0.49f, 0}, {kLaneWidth, 0.05f, length},
        art::Curved(lane == 1 ? "LaneCentre" : "LaneSide", lane == 1 ? pal::kLaneA : pal::kLaneB));
    for (float side : {-0.75f, 0.75f})
      art::Solid(floor, "Rail", Shape::Cube, {kLaneX[lane] + side, 0.56f, 0}, {0.12f, 0.1f, length},
                 art::Curved("Rail", pal::kRail));
  }
  for (float z = 1; z < length; z += 3)
    art::Solid(floor, "Sleeper", Shape::Cube, {0, 0.52f, z - length / 2}, {6.2f, 0.06f, 0.5f},
               art::Curved("Sleeper", {0.42f, 0.30f, 0.20f, 1}));
  GameObject* bed = Child(floor, "Bed", {0, 0, 0});
  bed->transform()->SetLocalScale({kBedWidth, 1, length});
  art::Draw(bed, BedMesh(), art::CurvedGround("Ground", pal::kStone));
}

}  // namespace

GameObject* DesignSegment(const Design& d, size_t index) {
  GameObject* seg = GameObject::Create("Obstacle" + std::to_string(index));
  for (const Placed& p : d.pieces) {
    const float x = kLaneX[p.lane];
    switch (p.piece) {
      case Piece::Train:
        Train(seg, x, p.z, p.length, p.base);
        break;
      case Piece::Low:
        Low(seg, x, p.z, p.length, p.base);
        break;
      case Piece::Bar:
        Bar(seg, x, p.z, p.base);
        break;
    }
  }
  auto* ob = seg->AddComponent<ObRandom>();
  GameObject* coin = engine::Resources::LoadTemplate("Coin");
  for (size_t i = 0; i < d.trails.size(); ++i)
    ob->coinLine.push_back(CoinTrail(seg, d, d.trails[i], static_cast<int>(i), coin));
  // The floor and the air coins are every segment's alike: the segment copies them from their
  // own templates as it is laid.
  ob->floorPart = engine::Resources::LoadTemplate("FloorSegment");
  ob->airCoinPart = engine::Resources::LoadTemplate("AirCoins");
  // A segment shows entry b of its list when its draw is 2 (one in three) and b, drawn from
  // 0..24, is under the list's length: each entry one segment in 75. Six power-ups make one
  // about every 12 segments, three treasures one about every 25; each list takes the next
  // kinds in turn, so that over any six segments every kind stands in as many lists as the
  // others of its group.
  const auto& powerUps = PowerUpKinds();
  const auto& treasures = TreasureKinds();
  for (size_t k = 0; k < kPowerUpEntries; ++k)
    ob->pickupParts.push_back(
        engine::Resources::LoadTemplate(powerUps[(index * kPowerUpEntries + k) % powerUps.size()]));
  for (size_t k = 0; k < kTreasureEntries; ++k)
    ob->pickupParts.push_back(engine::Resources::LoadTemplate(
        treasures[(index * kTreasureEntries + k) % treasures.size()]));
  const float x = kLaneX[d.pickup.lane];
  ob->pickupAt = {x, CoinHeight(d, x, d.pickup.z) + 0.3f, d.pickup.z};
  return seg;
}

namespace {

GameObject* ObstacleSegment(size_t index) { return DesignSegment(Designs()[index], index); }

GameObject* FloorSegment() {
  GameObject* seg = GameObject::Create("FloorSegment");
  Floor(seg, kObstacleLength);
  return seg;
}

// Coins at the flight ceiling, shown while the player flies there.
GameObject* AirCoins() {
  GameObject* air = GameObject::Create("AirCoin");
  GameObject* coin = engine::Resources::LoadTemplate("Coin");
  for (int lane = 0; lane < 3; ++lane)
    for (float z = 4; z < kObstacleLength; z += 4) {
      GameObject* c = engine::Instantiate(coin, air->transform());
      c->SetName("Coin");
      c->transform()->SetLocalPosition({kLaneX[lane], 31, z + (lane == 1 ? 2.f : 0.f)});
    }
  air->SetActive(false);
  return air;
}

// The sides of the track: sand, walls and houses of an old desert town.
void House(GameObject* seg, float x, float z, float w, float h, float d, int look) {
  static const engine::Color kWalls[] = {{0.93f, 0.80f, 0.60f, 1},
                                         {0.85f, 0.66f, 0.48f, 1},
                                         {0.96f, 0.90f, 0.78f, 1},
                                         {0.78f, 0.55f, 0.40f, 1}};
  auto wall = art::Curved("Wall" + std::to_string(look % 4), kWalls[look % 4]);
  art::Solid(seg, "House", Shape::Cube, {x, h / 2, z}, {w, h, d}, wall);
  art::Solid(seg, "Door", Shape::Cube, {x - (x > 0 ? w / 2 : -w / 2), 1.1f, z}, {0.1f, 2.2f, 1.2f},
             art::Curved("Door", {0.35f, 0.20f, 0.12f, 1}));
  for (float wy = 3; wy < h - 1; wy += 2.5f)
    art::Solid(seg, "Window", Shape::Cube, {x - (x > 0 ? w / 2 : -w / 2), wy, z + d / 4},
               {0.1f, 1.0f, 0.8f}, art::Curved("Window", {0.20f, 0.28f, 0.35f, 1}));
  if (look % 3 == 0)
    art::Solid(seg, "Dome", Shape::Sphere, {x, h, z}, {w * 0.8f, w * 0.6f, d * 0.8f},
               art::Curved("Dome", pal::kDome));
  else
    art::Solid(seg, "Parapet", Shape::Cube, {x, h + 0.3f, z}, {w + 0.3f, 0.6f, d + 0.3f}, wall);
}

void Palm(GameObject* seg, float x, float z) {
  art::Solid(seg, "Trunk", Shape::Cylinder, {x, 2.5f, z}, {0.4f, 5, 0.4f},
             art::Curved("Trunk", pal::kTrunk));
  for (int i = 0; i < 5; ++i) {
    GameObject* leaf = art::Solid(seg, "Leaf", Shape::Cube, {x, 5.2f, z}, {0.6f, 0.12f, 3.2f},
                                  art::Curved("Palm", pal::kPalm));
    leaf->transform()->SetLocalEulerAngles({-20, 72.f * static_cast<float>(i), 0});
  }
}

void Tower(GameObject* seg, float x, float z, float h) {
  art::Solid(seg, "Minaret", Shape::Cylinder, {x, h / 2, z}, {1.6f, h, 1.6f},
             art::Curved("Minaret", {0.95f, 0.88f, 0.74f, 1}));
  art::Solid(seg, "Balcony", Shape::Cylinder, {x, h * 0.8f, z}, {2.2f, 0.4f, 2.2f},
             art::Curved("Balcony", pal::kStone));
  art::Solid(seg, "Cap", Shape::Sphere, {x, h + 0.6f, z}, {1.5f, 1.8f, 1.5f},
             art::Curved("Dome", pal::kDome));
}

void Stall(GameObject* seg, float x, float z, int look) {
  static const engine::Color kCloth[] = {
      {0.85f, 0.20f, 0.20f, 1}, {0.20f, 0.45f, 0.80f, 1}, {0.90f, 0.70f, 0.15f, 1}};
  art::Solid(seg, "Counter", Shape::Cube, {x, 0.6f, z}, {2, 1.2f, 3},
             art::Curved("Counter", {0.55f, 0.38f, 0.22f, 1}));
  art::Solid(seg, "Awning", Shape::Cube, {x, 2.6f, z}, {2.6f, 0.15f, 3.4f},
             art::Curved("Awning" + std::to_string(look % 3), kCloth[look % 3]));
}

GameObject* ScenerySegment(int index) {
  GameObject* seg = GameObject::Create("Scenery" + std::to_string(index));
  for (float side : {-1.f, 1.f})
    art::Solid(seg, "Sand", Shape::Cube, {side * 16, -0.5f, kSceneryLength / 2},
               {25, 1, kSceneryLength}, art::CurvedGround("Sand", pal::kSand));
  for (float side : {-1.f, 1.f}) {
    float near = side * 6.5f;
    switch (index % 6) {
      case 0:
        House(seg, side * 9, 8, 4, 6, 10, index);
        House(seg, side * 9.5f, 24, 5, 9, 12, index + 1);
        Palm(seg, near, 16);
        break;
      case 1:
        Tower(seg, side * 10, 12, 16);
        House(seg, side * 9, 28, 4, 5, 12, index + 2);
        Palm(seg, near, 4);
        break;
      case 2:
        Stall(seg, side * 7.5f, 6, index);
        Stall(seg, side * 7.5f, 14, index + 1);
        Stall(seg, side * 7.5f, 22, index + 2);
        House(seg, side * 12, 18, 5, 8, 30, index);
        break;
      case 3:
        art::Solid(seg, "Wall", Shape::Cube, {side * 8, 1.5f, kSceneryLength / 2},
                   {1, 3, kSceneryLength}, art::Curved("CityWall", {0.80f, 0.65f, 0.45f, 1}));
        Palm(seg, near, 10);
        Palm(seg, near, 28);
        House(seg, side * 13, 18, 6, 10, 14, index + 3);
        break;
      case 4:
        House(seg, side * 9, 6, 4, 7, 8, index);
        House(seg, side * 9, 16, 4, 11, 8, index + 1);
        House(seg, side * 9, 27, 4, 6, 10, index + 2);
        break;
      default:
        Tower(seg, side * 11, 26, 20);
        Stall(seg, side * 7.5f, 10, index);
        Palm(seg, near, 20);
        break;
    }
  }
  return seg;
}

}  // namespace

void RegisterSegments() {
  engine::Resources::RegisterTemplate("FloorSegment", FloorSegment);
  engine::Resources::RegisterTemplate("AirCoins", AirCoins);
  for (size_t i = 0; i < Designs().size(); ++i)
    engine::Resources::RegisterTemplate("Obstacle" + std::to_string(i),
                                        [i] { return ObstacleSegment(i); });
  for (int i = 0; i < kScenerySegments; ++i)
    engine::Resources::RegisterTemplate("Scenery" + std::to_string(i),
                                        [i] { return ScenerySegment(i); });
}

std::vector<Ref<GameObject>> ObstacleTemplates() {
  std::vector<Ref<GameObject>> out;
  for (size_t i = 0; i < Designs().size(); ++i)
    out.push_back(engine::Resources::LoadTemplate("Obstacle" + std::to_string(i)));
  return out;
}

std::vector<Ref<GameObject>> SceneryTemplates() {
  std::vector<Ref<GameObject>> out;
  for (int i = 0; i < kScenerySegments; ++i)
    out.push_back(engine::Resources::LoadTemplate("Scenery" + std::to_string(i)));
  return out;
}

}  // namespace content
