// The gate tracker: finds the posts of a gate by counting gate posts in the
// event's object list and tests each physics step whether the car's path
// crossed the line between them.
#include "race/CheckpointTracker.h"

#include <cmath>

#include "core/Scalar.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr float kWorldToMap = 1.0f / 3.0f;
// Both ends of a step's path are pushed outwards by 2 %, so a line crossed
// exactly at a step's end is not missed between two steps.
constexpr float kLengthening = 0.02f;
constexpr float kHalfPi = 1.5707963705062866f;

bool IsGatePost(const TerrainPhysObject* object) {
  return object != nullptr &&
         (object->type == OBJECT_PHYS_GATE_POST || object->type == OBJECT_PHYS_GATE_POST_B);
}

bool IsFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3 Midpoint(const Vec3& a, const Vec3& b) {
  return Vec3{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

// The two posts of one gate found in the list.
struct GatePosts {
  const TerrainPhysObject* a = nullptr;
  const TerrainPhysObject* b = nullptr;  // = a when a has no partner
};

// The first and second post of gate `gate`; a null when there is no post
// for it, b = a when a has no following post.
GatePosts FindGate(TerrainPhysObject* const* objects, int32_t count, int32_t gate) {
  GatePosts posts;
  int32_t postNumber = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TerrainPhysObject* object = objects[i];
    if (!IsGatePost(object)) continue;
    if (posts.a != nullptr) {
      posts.b = object;
      return posts;
    }
    if (postNumber / 2 == gate) posts.a = object;
    ++postNumber;
  }
  posts.b = posts.a;
  return posts;
}

// The gate post number `number` of the list (counted over all posts); null
// when there is none.
const TerrainPhysObject* FindPost(TerrainPhysObject* const* objects, int32_t count, int32_t number) {
  int32_t postNumber = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!IsGatePost(objects[i])) continue;
    if (postNumber++ == number) return objects[i];
  }
  return nullptr;
}

}  // namespace

void CheckpointTracker::Init(TerrainPhysObject* const* objectList, int32_t count,
                             const CarPhysics* carPhysics) {
  objects = objectList;
  objectCount = objectList != nullptr ? count : 0;
  car = carPhysics;
  Restart();
}

void CheckpointTracker::Restart() {
  targetMinusOne = -1;
  previousTargetMinusOne = -1;
  nearObject = -1;
  nearPostA = nullptr;
  nearPostB = nullptr;
  Reset();
}

void CheckpointTracker::Reset() {
  target = 0;
  FindTargetGate();
}

void CheckpointTracker::SetTarget(int32_t index) {
  if (gGameLogic.gameMode == MODE_FIRST_TO_POINT && index >= FIRST_TO_POINT_FIRST_POST) {
    const TerrainPhysObject* post = FindPost(objects, GetObjectCount(), index);
    if (post == nullptr) return;
    target = index;
    targetPostA = targetPostB = post;
    state = TRACKER_ACTIVE;
    return;
  }
  target = index;
  FindTargetGate();
}

void CheckpointTracker::FindTargetGate() {
  const GatePosts posts = FindGate(objects, GetObjectCount(), target);
  targetPostA = posts.a;
  targetPostB = posts.b;
  state = posts.a != nullptr && posts.b != posts.a ? TRACKER_ACTIVE : TRACKER_FINISHED;
}

// The near object's gate: a post with an even number n before it is the
// first post of gate n / 2, one with an odd number the second. A post
// without a partner and any other object leave near B none.
void CheckpointTracker::FindNearGate() {
  nearPostB = nullptr;
  if (nearObject < 0 || !IsGatePost(objects[nearObject])) return;
  int32_t postsBefore = 0;
  const TerrainPhysObject* previousPost = nullptr;
  for (int32_t i = 0; i < nearObject; ++i) {
    if (!IsGatePost(objects[i])) continue;
    ++postsBefore;
    previousPost = objects[i];
  }
  nearGate = postsBefore / 2;
  if (postsBefore % 2 == 1) {
    nearPostA = previousPost;
    nearPostB = objects[nearObject];
    return;
  }
  nearPostA = objects[nearObject];
  for (int32_t i = nearObject + 1; i < objectCount; ++i) {
    if (IsGatePost(objects[i])) {
      nearPostB = objects[i];
      return;
    }
  }
}

// Whether the step from the car's previous to its current position crossed
// the line A-B between the posts (both ends lengthened by 2 %). A step that
// does not move across the line (both sides equal, posts at one point, a car
// standing on it) and non-finite positions never cross. In a step whose
// received state moved the car halfway, the line starts where the car stood
// before the blend: every machine then sees the same gates passed.
bool CheckpointTracker::Crossed(const TerrainPhysObject* a, const TerrainPhysObject* b) const {
  const Vec3 c = car->position;
  const Vec3 p = car->blendMoved != 0 ? car->preBlendPosition : car->prevPosition;
  if (!IsFinite(c) || !IsFinite(p)) return false;
  const Vec3& postA = a->pivot;
  const Vec3& postB = b->pivot;
  const float dx = postA.x - postB.x;
  const float dz = postA.z - postB.z;
  auto side = [&](const Vec3& q) {
    return dx * (q.z * kWorldToMap - postA.z) - dz * (q.x * kWorldToMap - postA.x);
  };
  const float sc = side(c);
  const float sp = side(p);
  const float scOut = sc + kLengthening * (sc - sp);
  const float spOut = sp + kLengthening * (sp - scOut);
  if (!std::isfinite(scOut) || !std::isfinite(spOut) || scOut == spOut) return false;
  if (scOut * spOut > 0.0f) return false;
  const float t = -spOut / (scOut - spOut);
  const float cx = c.x + kLengthening * (c.x - p.x);
  const float cz = c.z + kLengthening * (c.z - p.z);
  const float px = p.x + kLengthening * (p.x - c.x);
  const float pz = p.z + kLengthening * (p.z - c.z);
  const float crossX = (px + t * (cx - px)) * kWorldToMap;
  const float crossZ = (pz + t * (cz - pz)) * kWorldToMap;
  if (std::fabs(dz) >= std::fabs(dx)) {
    return crossZ >= std::fmin(postA.z, postB.z) && crossZ <= std::fmax(postA.z, postB.z);
  }
  return crossX >= std::fmin(postA.x, postB.x) && crossX <= std::fmax(postA.x, postB.x);
}

void CheckpointTracker::Update(int32_t nearObjectIndex) {
  const int32_t mode = gGameLogic.gameMode;
  if (mode == MODE_FIRST_TO_POINT) return;
  if (nearObjectIndex < 0 || nearObjectIndex >= GetObjectCount()) nearObjectIndex = -1;
  if (nearObjectIndex != nearObject) {
    nearObject = nearObjectIndex;
    FindNearGate();
  }
  const bool rally = mode == MODE_OFF_ROAD_RALLY;
  const TerrainPhysObject* a = rally ? targetPostA : nearPostA;
  const TerrainPhysObject* b = rally ? targetPostB : nearPostB;
  if (a == nullptr || b == nullptr || car == nullptr || !Crossed(a, b)) {
    previousTargetMinusOne = target - 1;
    return;
  }
  const int32_t oldTarget = target;
  if (rally) {
    ++target;
    FindTargetGate();
  } else if (nearGate >= target) {
    target = nearGate + 1;
    FindTargetGate();
  }
  if (state == TRACKER_FINISHED) target = gCheckpointTable.count;
  previousTargetMinusOne = oldTarget - 1;
  targetMinusOne = target - 1;
}

int32_t CheckpointTracker::GetCurrentGate(Vec3* outPostA, Vec3* outPostB,
                                          int32_t* outIndex) const {
  if (state != TRACKER_ACTIVE) {
    if (outIndex != nullptr) *outIndex = gCheckpointTable.count;
    return gCheckpointTable.count;
  }
  if (outPostA != nullptr) *outPostA = targetPostA->pivot;
  if (outPostB != nullptr) *outPostB = targetPostB->pivot;
  if (outIndex != nullptr) *outIndex = target;
  return target;
}

int32_t CheckpointTracker::GetNextGate(Vec3* outPostA, Vec3* outPostB, int32_t* outIndex) const {
  if (state != TRACKER_ACTIVE || target >= gCheckpointTable.count - 1) {
    return GetCurrentGate(outPostA, outPostB, outIndex);
  }
  const GatePosts next = FindGate(objects, GetObjectCount(), target + 1);
  if (next.a == nullptr || next.b == next.a) return GetCurrentGate(outPostA, outPostB, outIndex);
  if (outPostA != nullptr) *outPostA = next.a->pivot;
  if (outPostB != nullptr) *outPostB = next.b->pivot;
  if (outIndex != nullptr) *outIndex = target + 1;
  return target + 1;
}

Vec3 CheckpointTracker::GetGateCentre() const {
  if (state != TRACKER_ACTIVE) return Vec3{};
  return Midpoint(targetPostA->pivot, targetPostB->pivot);
}

Vec3 CheckpointTracker::GetPostA() const {
  return state == TRACKER_ACTIVE ? targetPostA->pivot : Vec3{};
}

Vec3 CheckpointTracker::GetPostB() const {
  return state == TRACKER_ACTIVE ? targetPostB->pivot : Vec3{};
}

float CheckpointTracker::GetGateHeading() const {
  if (state != TRACKER_ACTIVE) return 0.0f;
  const Vec3& a = targetPostA->pivot;
  const Vec3& b = targetPostB->pivot;
  return kHalfPi - HeadingAngle(b.z - a.z, a.x - b.x);
}

int32_t CheckpointTracker::GetObjectCount() const { return objectCount > 0 ? objectCount : 0; }

Vec3 CheckpointTracker::GetObjectPosition(int32_t i) const {
  if (i < 0 || i >= GetObjectCount() || objects[i] == nullptr) return Vec3{};
  return objects[i]->pivot;
}

bool CheckpointTracker::IsPostOfType50(int32_t i) const {
  return i >= 0 && i < GetObjectCount() && objects[i] != nullptr &&
         objects[i]->type == OBJECT_PHYS_GATE_POST;
}
