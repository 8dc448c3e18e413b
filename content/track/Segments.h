#pragma once
// The track's segment templates: scenery beside the track ("Scenery0" …, 37 units long),
// obstacle segments on the three lanes ("Obstacle0" …, 49.65 units long, one for each design
// of content/track/Designs.h, in its order), the empty floor ("FloorSegment") and the row of air
// coins ("AirCoins"). Every obstacle segment carries three alternative coin trails, and is laid
// with a floor, a list of pickups (six power-ups and three treasures, at most one shown) and a
// row of air coins, copied from their templates as it is laid.
#include <vector>

#include "engine/core/GameObject.h"

namespace content {

inline constexpr float kSceneryLength = 37;
inline constexpr float kObstacleLength = 49.65f;
inline constexpr int kScenerySegments = 6;
inline constexpr size_t kPowerUpEntries = 6;
inline constexpr size_t kTreasureEntries = 3;

struct Design;

void RegisterSegments();
// The obstacle segment of a design, named and stocked with pickups as the track's design
// number `index` is.
engine::GameObject* DesignSegment(const Design& d, size_t index);
std::vector<engine::Ref<engine::GameObject>> ObstacleTemplates();
std::vector<engine::Ref<engine::GameObject>> SceneryTemplates();

}  // namespace content
