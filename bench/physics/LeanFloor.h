#pragma once
// The physics of a run (RunWorkload.h) written again by hand on Bullet's collision library alone,
// as lean as this one game allows: the floor that the engine's physics is measured against.
//
// A btCollisionWorld holds the segments' boxes and coins, each with a shape shared by all of its
// size, every one static and with a filter mask that lets nothing pair, so that the world never
// runs a narrow phase of its own. The runner is not in it: its moves and its coins are asked of
// the broadphase by the runner's own queries. Segments that fell behind move, whole, to the far
// end of their row.
//
// The runner's move does what the engine's character controller does, with the same constants:
// a depenetration pass; a side pass swept with the capsule grown by its skin that slides along
// what it meets, ignores what it only runs along, glances off a box's edge or corner it only
// clips and walks up ground or an edge no higher than the step offset; a try stepped up by the
// step offset where a wall took part of the move; and a down pass swept with the bottom cap that
// stands on walkable ground or an edge low enough, and slides off anything else. Left out, as the
// workload never asks for them: the up pass of a jump, layers and masks (everything here stops
// the runner but the coins), and the far-track origin (the runner stays within 10,000 units of
// Bullet's origin over a benchmark).
//
// What the queries meet is worked out as Bullet's own narrow phase would, where that is plain:
// rays against boxes by their faces and against spheres by their centres, the depenetration of an
// upright capsule from an unrotated box by the distance of its core segment from the box's core.
// The sweeps are Bullet's (btCollisionWorld::objectQuerySingle) on the candidates the broadphase
// finds within the swept volume.
#include <btBulletCollisionCommon.h>

#include <deque>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace bench {

class LeanFloor {
 public:
  LeanFloor();
  void Frame();

  float z() const { return pos_.z(); }
  long coins = 0;
  long rayHits = 0;
  long recycled = 0;

 private:
  struct Segment {
    float z = 0;
    std::vector<btCollisionObject*> objects;
  };
  struct Hit {
    bool hit = false;
    float fraction = 1;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    const btCollisionObject* object = nullptr;
  };
  // At most this many colliders lie within the runner's reach at once.
  static constexpr int kMaxNear = 64;
  struct NearList {
    int count = 0;
    const btCollisionObject* objects[kMaxNear];
  };

  btBoxShape* BoxShape(float w, float h, float d);
  btCollisionObject* Add(btCollisionShape* shape, const btVector3& at, bool trigger);
  Segment MakeSegment(bool track, int index);
  void Recycle(std::deque<Segment>& row, float length);

  void Near(const btVector3& lo, const btVector3& hi, NearList& out) const;
  // Whether the ray meets anything, coins included.
  bool Ray(const btVector3& from, const btVector3& to) const;
  Hit Sweep(const btConvexShape* shape, const btVector3& from, const btVector3& to) const;
  // The end sphere of the capsule that leads a vertical move.
  Hit SweepVertical(const btVector3& centre, float dy) const;
  void Step();
  void Touch();

  // Bullet's origin follows the runner, as the engine's does.
  void FollowRunner();
  // The controller's passes, on the centre of the capsule in Bullet's coordinates.
  void Move(const btVector3& motion);
  void Recover(btVector3& centre) const;
  bool Slide(btVector3& centre, btVector3 remaining, bool& below) const;
  bool Glance(btVector3& centre, const btVector3& remaining, const Hit& h) const;
  bool IsGround(const Hit& h, const btVector3& centre) const;
  bool Drop(btVector3& centre, float distance, bool& below, bool& met) const;
  bool StandsOn(const Hit& h, const btVector3& centre) const;
  btVector3 SurfaceUnder(const btVector3& contact, const btVector3& centre) const;
  float Rise(btVector3& centre, float distance) const;

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  btSphereShape coin_;
  btCapsuleShape sweep_;  // the runner's capsule grown by its skin
  btSphereShape cap_;     // its end sphere
  std::map<std::tuple<float, float, float>, std::unique_ptr<btBoxShape>> boxes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::deque<Segment> track_, sides_;
  std::vector<const btCollisionObject*> touching_, touchedBefore_;

  btVector3 pos_;              // the runner's feet, in the world
  btVector3 origin_{0, 0, 0};  // where Bullet's coordinates start, in the world
  float vy_ = 0;
  bool grounded_ = false;
  bool footing_ = false;
  // Of the move under way.
  float footStart_ = 0;
  bool startedOnSomething_ = false;
  double accumulator_ = 0;
  long frame_ = 0;
};

}  // namespace bench
