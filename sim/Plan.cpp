#include "sim/Plan.h"

#include <algorithm>
#include <cmath>

namespace sim::plan {

namespace {

constexpr float kDt = 1.f / 60;
// A jump's rise (world units a second), the fall's pull (a slam's is five times it), the share
// of the way to its lane the runner eases over in a frame.
constexpr float kJump = 43;
constexpr float kGravity = 130;
constexpr float kSlam = 5;
constexpr float kEase = 0.1f;
constexpr float kLaneStep = 2;
// Frames after a swipe down until its roll (or slam) stands the runner up, 0.75 s; after a lane
// change until it ends a slam, a second. Counted from the end of the frame that acted on the
// swipe, the game's clock may take a frame more: the runner stands up, or the slam ends, in the
// last frame counted here or the one before.
constexpr int16_t kRollFrames = 47;
constexpr int16_t kSideFrames = 62;
// The runner's body from its feet: how far to each side its side rays reach, how far behind and
// ahead it meets a block (its face ray reaches further than its capsule), how tall it is
// standing and rolling (its skin included).
constexpr float kSide = 0.5f;
constexpr float kBehind = 0.43f;
constexpr float kAhead = 0.65f;
constexpr float kStanding = 4.16f;
constexpr float kRolling = 1.16f;
// How far beyond a top's side the rounded bottom still stands on it (off its end the runner
// drops at once), and how near its end or side the game may have it sliding off already.
constexpr float kFoot = 0.25f;
constexpr float kEdge = 0.35f;
// Landed, or still above the top, by less than this: the game may have it the other way.
constexpr float kClose = 0.1f;
// The margin taken under a bar (it leaves a rolling runner less room than a margin along z).
constexpr float kLeastHeadroom = 0.08f;
// Where a search looks for one more swipe: this many frames before what stopped the try, every
// kStride frames.
constexpr int kWindow = 45;
constexpr int kStride = 2;
constexpr size_t kOpen = 2048;
// What a try that got no further than the one before it loses in rank.
constexpr int kNoFurther = 12;
constexpr int kMaxFrames = 300;

void Schedule(std::array<int16_t, 3>& timers, int16_t frames) {
  auto it = std::min_element(timers.begin(), timers.end());
  *it = frames;
}

}  // namespace

World::World() { blocks_.reserve(256); }

void World::Set(const std::vector<Block>& blocks, float margin) {
  margin_ = margin;
  blocks_.clear();
  for (Cell& c : cells_) c.count = 0;
  for (const Block& b : blocks) {
    if (blocks_.size() >= 255) break;
    const auto i = static_cast<uint8_t>(blocks_.size());
    blocks_.push_back(b);
    const int first = static_cast<int>(std::floor((b.z0 - 1 - kFrom) / kCell));
    const int last = static_cast<int>(std::floor((b.z1 + 1 - kFrom) / kCell));
    for (int c = std::max(first, 0); c <= std::min(last, kCells - 1); ++c) {
      Cell& cell = cells_[static_cast<size_t>(c)];
      if (cell.count < kCellOf) cell.at[cell.count++] = i;
    }
  }
}

const World::Cell* World::CellAt(float z) const {
  const int c = static_cast<int>(std::floor((z - kFrom) / kCell));
  return c < 0 || c >= kCells ? nullptr : &cells_[static_cast<size_t>(c)];
}

float World::Support(float x, float z, float from, bool inside) const {
  float top = 0;
  const Cell* cell = CellAt(z);
  if (!cell) return top;
  const float side = inside ? 0 : kFoot, end = inside ? -kEdge : 0;
  for (int k = 0; k < cell->count; ++k) {
    const Block& b = blocks_[cell->at[static_cast<size_t>(k)]];
    if (b.y1 > from + 0.05f || b.y1 <= top) continue;
    if (x < b.x0 - side || x > b.x1 + side || z < b.z0 || z > b.z1 + end) continue;
    top = b.y1;
  }
  return top;
}

int World::Meets(float x, float y, float z, bool low) const {
  const Cell* cell = CellAt(z);
  if (!cell) return -1;
  const float m = margin_, my = std::min(margin_, kLeastHeadroom);
  const float height = low ? kRolling : kStanding;
  for (int k = 0; k < cell->count; ++k) {
    const int i = cell->at[static_cast<size_t>(k)];
    const Block& b = blocks_[static_cast<size_t>(i)];
    if (x + kSide <= b.x0 - m || x - kSide >= b.x1 + m) continue;
    if (z + kAhead <= b.z0 - m || z - kBehind >= b.z1 + m) continue;
    // Standing on its top (or on one as high beside it), or over it with room.
    if (std::abs(y - b.y1) < 1e-3f || y >= b.y1 + my) continue;
    if (y + height <= b.y0 - my) continue;
    return i;
  }
  return -1;
}

int Step(Body& b, const World& w, float forward, const Way* way) {
  const bool unsure = way && (*way == Way::Up || *way == Way::Down) &&
                      (b.grounded ? (b.onGround < 2 && b.close) || b.edge : b.close);
  if (way) {
    switch (*way) {
      case Way::Left:
      case Way::Right:
        b.lane = std::clamp(b.lane + (*way == Way::Left ? -kLaneStep : kLaneStep), -kLaneStep,
                            kLaneStep);
        Schedule(b.slamEnd, kSideFrames);
        break;
      case Way::Up:
        if (b.grounded) {
          b.rise = kJump;
          b.grounded = false;
        }
        b.slam = false;
        break;
      case Way::Down:
        if (b.low) break;  // a roll under way: a swipe down does nothing
        if (b.grounded)
          b.low = true, b.slam = false;
        else
          b.slam = true;
        Schedule(b.standUp, kRollFrames);
        break;
    }
  }
  const float from = b.y;
  b.rise -= kGravity * (b.slam ? kSlam : 1) * kDt;
  b.y += b.rise * kDt;
  b.x += (b.lane - b.x) * kEase;
  b.z += forward;
  const float top = w.Support(b.x, b.z, from);
  b.close = std::abs(b.y - top) < kClose;
  if (b.y <= top) {
    b.y = top;
    b.rise = 0;
    b.grounded = true;
    b.onGround = static_cast<uint8_t>(std::min(b.onGround + 1, 100));
    b.edge = top > 0 && w.OnEdge(b.x, b.z, from);
    b.slam = false;
  } else {
    b.grounded = false;
    b.onGround = 0;
  }
  const int met = w.Meets(b.x, b.y, b.z, b.low);
  bool early = false;  // what the game may do a frame sooner would end the run
  for (int16_t& t : b.standUp) {
    if (t <= 0) continue;
    if (--t == 1 && b.low && w.Meets(b.x, b.y, b.z, false) < 0 &&
        w.Meets(b.x, b.y, b.z + forward, false) >= 0)
      early = true;
    if (t > 0) continue;
    // Standing up waits for room over the runner's head.
    if (b.low && w.Meets(b.x, b.y, b.z, false) >= 0)
      t = 1;
    else
      b.low = false;
  }
  for (int16_t& t : b.slamEnd) {
    if (t <= 0) continue;
    if (--t == 1 && b.slam) early = true;
    if (t == 0) b.slam = false;
  }
  return met < 0 && (unsure || early) ? kUnsure : met;
}

Planner::Planner() {
  open_.reserve(kOpen);
  states_.reserve(kMaxFrames + 1);
  child_.reserve(kMaxFrames + 1);
  course_.reserve(kMaxFrames + 1);
}

Result Planner::Run(const Body& from, int fromFrame, const Move* moves, size_t count, size_t next,
                    std::vector<Body>& states) {
  states.resize(static_cast<size_t>(frames_) + 1);
  Body b = from;
  states[static_cast<size_t>(fromFrame - 1)] = b;
  Result r;
  ++tries_;
  for (int f = fromFrame; f <= frames_; ++f) {
    while (next < count && moves[next].frame < f) ++next;
    const Way* way = next < count && moves[next].frame == f ? &moves[next].way : nullptr;
    r.block = Step(b, *world_, forward_, way);
    states[static_cast<size_t>(f)] = b;
    if (r.block != -1) {
      r.frames = f - 1;
      return r;
    }
  }
  r.through = true;
  r.frames = frames_;
  return r;
}

void Planner::Consider(const Try& t) {
  if (t.frames > bestFrames_) {
    bestFrames_ = t.frames;
    best_ = t;
  }
  if (t.frames >= frames_ || t.count >= kMoves) return;
  if (open_.size() >= kOpen) {
    // Full: the try that got least far goes.
    auto least = std::min_element(open_.begin(), open_.end());
    if (!(*least < t)) return;
    *least = t;
    std::make_heap(open_.begin(), open_.end());
    return;
  }
  open_.push_back(t);
  std::push_heap(open_.begin(), open_.end());
}

bool Planner::Search(const Body& start, const World& world, float forward, int frames,
                     const std::vector<Move>& fixed, const std::vector<Move>& hint, int budget,
                     std::vector<Move>& out) {
  world_ = &world;
  forward_ = forward;
  frames_ = std::clamp(frames, 1, kMaxFrames);
  tries_ = 0;
  bestFrames_ = -1;
  open_.clear();
  // The moves already under way; then, first, the plan before.
  Try root{};
  for (const Move& m : fixed)
    if (root.count < kMoves) root.moves[root.count++] = m;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Try t = root;
    if (attempt == 0) {
      if (hint.empty()) continue;
      for (const Move& m : hint)
        if (t.count < kMoves && m.frame >= kLatency &&
            (t.count == 0 || m.frame >= t.moves[t.count - 1].frame + kSwipeGap))
          t.moves[t.count++] = m;
    }
    const Result r = Run(start, 1, t.moves.data(), t.count, 0, states_);
    t.frames = t.rank = static_cast<int16_t>(r.frames);
    t.block = static_cast<int16_t>(r.block);
    Consider(t);
    if (r.through) break;
  }
  while (bestFrames_ < frames_ && !open_.empty() && tries_ < budget) {
    std::pop_heap(open_.begin(), open_.end());
    const Try parent = open_.back();
    open_.pop_back();
    Run(start, 1, parent.moves.data(), parent.count, 0, states_);
    const int failed = parent.frames + 1;
    int lo = std::max(kLatency, failed - kWindow);
    if (parent.count > 0) lo = std::max(lo, parent.moves[parent.count - 1].frame + kSwipeGap);
    // The kind of block that stopped it says which swipes to try first: over a low one, under
    // a bar, round a train (towards the middle first, which keeps both ways open).
    const Body& there = states_[static_cast<size_t>(failed - 1)];
    const float base = there.grounded ? there.y : world_->Support(there.x, there.z, there.y);
    const Way side = there.x > 0 ? Way::Left : Way::Right;
    const Way other = side == Way::Left ? Way::Right : Way::Left;
    Way order[4] = {side, other, Way::Up, Way::Down};
    const Block* b = parent.block >= 0 ? &world_->block(parent.block) : nullptr;
    if (b && b->y1 <= base + 2)
      order[0] = Way::Up, order[1] = side, order[2] = other, order[3] = Way::Down;
    else if (b && b->y0 >= base + 1)
      order[0] = Way::Down, order[1] = side, order[2] = other, order[3] = Way::Up;
    for (int f = failed - 1; f >= lo && tries_ < budget; f -= kStride) {
      const Body& before = states_[static_cast<size_t>(f - 1)];
      for (Way way : order) {
        // Swipes that would do nothing then.
        if ((way == Way::Left && before.lane <= -kLaneStep) ||
            (way == Way::Right && before.lane >= kLaneStep) || (way == Way::Down && before.low) ||
            (way == Way::Up && !before.grounded && !before.slam))
          continue;
        Try child = parent;
        child.moves[child.count++] = {f, way};
        const Result r = Run(before, f, child.moves.data(), child.count, child.count - 1u, child_);
        child.frames = child.rank = static_cast<int16_t>(r.frames);
        child.block = static_cast<int16_t>(r.block);
        // A swipe that got no further may still be the first of two that do (two lanes at once,
        // a slam then a roll).
        if (child.frames >= parent.frames) {
          // Those that got further are looked at first.
          if (child.frames == parent.frames)
            child.rank = static_cast<int16_t>(parent.rank - kNoFurther);
          Consider(child);
        }
        if (r.through) break;
      }
      if (bestFrames_ >= frames_) break;
    }
  }
  out.assign(best_.moves.begin(), best_.moves.begin() + best_.count);
  Run(start, 1, best_.moves.data(), best_.count, 0, course_);
  return bestFrames_ >= frames_;
}

}  // namespace sim::plan
