// Follows one car through the gates of an event.
//
// A gate is not a record of its own: it is a pair of consecutive gate posts
// (physics types 50 and 51) among the event's physics objects, in list order;
// gate n is formed by the posts number 2n and 2n + 1 counted over the posts
// alone, whatever other objects lie between them. A post's position is its
// `pivot` (map units, the post's foot); the car's positions are in world
// units (3 per map unit).
//
// Every step the game logic reports the gate post the car is near; the
// tracker decides whether the car drove through the line between the two
// posts of that gate (of the target gate in Off Road Rally, where the car
// may cross it anywhere) and moves its target on. First To Point aims at a
// single post instead of a gate.
//
// The tracker never reads past its object list: indices outside 0 ..
// objectCount - 1 count as none, and a post without a partner is no gate.
#pragma once

#include <cstdint>

#include "core/Vec3.h"

class CarPhysics;
struct TerrainPhysObject;

// CheckpointTracker::state.
enum : int32_t {
  TRACKER_NOT_SET_UP = 0,
  TRACKER_ACTIVE = 1,
  TRACKER_FINISHED = 3,  // no further gate; the current gate reads as the gate count
};

// The first gate-post number that First To Point's SetTarget aims at as a
// single post.
enum : int32_t { FIRST_TO_POINT_FIRST_POST = 8 };

class CheckpointTracker {
 public:
  // Stores the list (the event's physics objects, objectCount entries, null
  // entries allowed) and the car, clears the near post and both
  // target-minus-one words (-1), target 0, finds the
  // target gate. The tracker is active when gate 0 has both posts, else
  // finished (an event without a post pair).
  void Init(TerrainPhysObject* const* objectList, int32_t objectCount, const CarPhysics* car);
  // As Init with the stored list and car.
  void Restart();
  // Target 0, finds the target gate (active, or finished as in Init). The
  // two target-minus-one words are left as they are.
  void Reset();
  // Target `index`, finds its gate. In MODE_FIRST_TO_POINT with index >=
  // FIRST_TO_POINT_FIRST_POST both target posts become the index-th gate post
  // of the list (counted over all posts); nothing changes when there is none.
  void SetTarget(int32_t index);
  // The passing test of one physics step. nearObjectIndex: the event-object
  // number of the gate post nearest to the car (CarPhysics::nearestGatePost,
  // -1 = none; numbers outside the list count as none). Nothing in
  // MODE_FIRST_TO_POINT. Afterwards previousTargetMinusOne and
  // targetMinusOne tell which gates the step skipped: every gate i with
  // previousTargetMinusOne < i < target - 1 (one step only).
  void Update(int32_t nearObjectIndex);

  // Active: the two target posts (map units) and target, which is also the
  // result. Finished: only *outIndex = the gate count of gCheckpointTable
  // (the result as well); the posts are left unchanged. Any output may be
  // null.
  int32_t GetCurrentGate(Vec3* outPostA, Vec3* outPostB, int32_t* outIndex) const;
  // As GetCurrentGate for gate target + 1 while target < gate count - 1; at
  // the last gate (or when gate target + 1 has no post pair) the current
  // gate. The tracker's own target is not changed.
  int32_t GetNextGate(Vec3* outPostA, Vec3* outPostB, int32_t* outIndex) const;
  // Midpoint of the two target posts (map units); (0, 0, 0) unless active.
  Vec3 GetGateCentre() const;
  // Target post A or B (map units); (0, 0, 0) unless active.
  Vec3 GetPostA() const;
  Vec3 GetPostB() const;
  // Radians: pi / 2 - HeadingAngle(B.z - A.z, A.x - B.x) of the target posts
  // A and B, the heading of a car that faces through the gate; 0 unless
  // active. HeadingAngle's own rule for b = 0, a < 0 (-pi / 2) is kept, so a
  // gate with B.x = A.x and B.z < A.z gives pi.
  float GetGateHeading() const;
  // The object count, 0 when negative.
  int32_t GetObjectCount() const;
  // The position of object i (map units); (0, 0, 0) outside the list or for
  // a null entry.
  Vec3 GetObjectPosition(int32_t i) const;
  // Whether object i is a type-50 post; false outside the list.
  bool IsPostOfType50(int32_t i) const;

  // Skipped-gate report of the last Update (see Update).
  int32_t targetMinusOne = -1;
  int32_t previousTargetMinusOne = -1;
  int32_t nearObject = -1;  // the post the car was last reported near, -1 = none
  int32_t nearGate = 0;     // gate of the post pair around nearObject
  int32_t state = TRACKER_NOT_SET_UP;
  const TerrainPhysObject* targetPostA = nullptr;
  const TerrainPhysObject* targetPostB = nullptr;  // = targetPostA for a post without a partner
  const TerrainPhysObject* nearPostA = nullptr;
  const TerrainPhysObject* nearPostB = nullptr;    // null when nearObject is no gate post
  int32_t objectCount = 0;
  TerrainPhysObject* const* objects = nullptr;  // not owned
  const CarPhysics* car = nullptr;              // its step's line (see Crossed); not owned
  int32_t target = 0;  // the gate to pass next

 private:
  void FindTargetGate();
  void FindNearGate();
  bool Crossed(const TerrainPhysObject* a, const TerrainPhysObject* b) const;
};
