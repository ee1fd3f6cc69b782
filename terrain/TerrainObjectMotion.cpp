// Movable terrain objects: bushes and flags that swing back upright (types 1
// and 2), barrels, cones and gate posts that can be knocked over (3, 50, 51).
// Each is a stiff arm from a fixed pivot to a moving head. The car collision
// wakes an object and pushes its head; the car physics steps every awake
// object once per physics step and rests it when the step reports rest.

#include <cmath>

#include "race/GameLogic.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

// Types that wake, swing and take pushes.
bool IsMovableType(int32_t type) {
  return type == OBJECT_PHYS_SPRING || type == OBJECT_PHYS_SWING || type == OBJECT_PHYS_MOVABLE ||
         type == OBJECT_PHYS_GATE_POST || type == OBJECT_PHYS_GATE_POST_B;
}

// Types that fall over, stay fallen and keep their load pose for restarts.
bool IsFallingType(int32_t type) {
  return type == OBJECT_PHYS_MOVABLE || type == OBJECT_PHYS_GATE_POST ||
         type == OBJECT_PHYS_GATE_POST_B;
}

bool InCatchup() { return gGameLogic.gameMode == MODE_CATCHUP; }

void SetAxes(TerrainDrawObject* draw, const Vec3& x, const Vec3& y, const Vec3& z) {
  draw->axisX = x;
  draw->axisY = y;
  draw->axisZ = z;
}

// The draw partner of a falling object back to its pose at load.
void DrawToStartPose(TerrainDrawObject* draw) {
  if (draw->startPose == nullptr) return;
  const DrawStartPose& pose = *draw->startPose;
  SetAxes(draw, pose.axisX, pose.axisY, pose.axisZ);
  draw->position = pose.position;
}

// The draw partner of a springing object (or any object resting in Catchup)
// back to its pose at load.
void DrawToLinkPose(const TerrainPhysObject& phys, TerrainDrawObject* draw) {
  draw->position = phys.drawOrigin;
  if (phys.linkAxes != nullptr) {
    SetAxes(draw, phys.linkAxes->axisX, phys.linkAxes->axisY, phys.linkAxes->axisZ);
  }
}

// The vertex count of a draw object's block; 0 for a block that is not there.
int32_t BlockVertexCount(const TerrainObjectManagger& manager, const TerrainDrawObject& draw) {
  if (draw.block < 0 || draw.block >= OBJECT_BLOCK_LIMIT) return 0;
  const ObjectBlock* block = manager.blocks[draw.block];
  return block != nullptr ? block->vertexCount : 0;
}

// Claims an active-list slot for `index`: the first hole or the end marker,
// moving the end marker on. False when the list is full (the end marker in
// the last slot must stay).
bool AppendActive(int32_t* list, int32_t index) {
  for (int32_t i = 0; i < TERRAIN_ACTIVE_LIMIT; ++i) {
    if (list[i] == ACTIVE_LIST_HOLE) {
      list[i] = index;
      return true;
    }
    if (list[i] == ACTIVE_LIST_END) {
      if (i + 1 >= TERRAIN_ACTIVE_LIMIT) return false;
      list[i] = index;
      list[i + 1] = ACTIVE_LIST_END;
      return true;
    }
  }
  return false;
}

double SquaredLength(double x, double y, double z) { return x * x + y * y + z * z; }

bool AllFinite(const Vec3* v, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].z)) return false;
  }
  return true;
}

// Where the draw partner's origin lies for the current up axis: along it, as
// far from the pivot as the origin was along the up axis at load.
Vec3 DrawOriginOnArm(const TerrainPhysObject& phys) {
  const float along = phys.linkAxes != nullptr
                          ? Difference(phys.drawOrigin, phys.pivot).Dot(phys.linkAxes->axisY)
                          : 0.0f;
  return Sum(phys.pivot, Scaled(phys.axisY, along));
}

// The draw partner of physics index `index`: the same entry of the same set.
TerrainDrawObject* PartnerOf(const TerrainObjectManagger& manager, int32_t index) {
  if (index < 0) return nullptr;
  if (index < manager.physObjectCount) {
    return index < manager.drawObjectCount ? manager.drawObjects[index] : nullptr;
  }
  const int32_t event = index - manager.physObjectCount;
  if (event >= manager.eventPhysObjectCount || event >= manager.eventDrawObjectCount)
    return nullptr;
  return manager.eventDrawObjects[event];
}

// Event object `j` with its partner when it is one that falls (types 3, 50,
// 51); null otherwise.
TerrainPhysObject* EventFalling(const TerrainObjectManagger& manager, int32_t j,
                                TerrainDrawObject** draw) {
  if (j < 0 || j >= manager.eventPhysObjectCount || j >= manager.eventDrawObjectCount)
    return nullptr;
  TerrainPhysObject* phys = manager.eventPhysObjects[j];
  *draw = manager.eventDrawObjects[j];
  if (phys == nullptr || *draw == nullptr || !IsFallingType(phys->type)) return nullptr;
  return phys;
}

// The head back where it was loaded, still and at rest.
void HeadToLoadPose(TerrainPhysObject* phys) {
  phys->head = phys->loadedHead;
  phys->restPoint = phys->head;
  phys->velocity = Vec3{};
  phys->active = 0;
}

}  // namespace

int TerrainObjectManagger::IsObjectType(int32_t index, int type) {
  const TerrainDrawObject* draw = PartnerOf(*this, index);
  return draw != nullptr && draw->type == type ? 1 : 0;
}

int TerrainObjectManagger::WakeObject(int32_t index) {
  TerrainPhysObject* phys = PhysObject(index);
  TerrainDrawObject* draw = PartnerOf(*this, index);
  if (phys == nullptr || draw == nullptr || phys->active != 0 || !IsMovableType(phys->type)) {
    return 0;
  }
  if (!AppendActive(activeList, index)) return 0;
  phys->active = 1;
  phys->touched = 0;
  phys->restPoint = phys->head;
  phys->vertexCount = BlockVertexCount(*this, *draw);
  phys->axisX = phys->restAxisX = draw->axisX;
  phys->axisY = phys->restAxisY = draw->axisY;
  phys->axisZ = phys->restAxisZ = draw->axisZ;
  phys->velocity = Vec3{};
  phys->pushVector = Vec3{};
  phys->force = Vec3{};
  phys->pushCount = 0;
  return 0;
}

int TerrainObjectManagger::RestObject(int32_t index, int mode) {
  TerrainPhysObject* phys = PhysObject(index);
  TerrainDrawObject* draw = PartnerOf(*this, index);
  if (phys == nullptr || draw == nullptr || phys->active == 0) return 0;
  phys->active = 0;
  if (IsFallingType(phys->type)) {
    if (mode > 1) {
      phys->head = phys->loadedHead;
      DrawToStartPose(draw);
      return 1;
    }
    if (!InCatchup()) {
      // It stays where it fell.
      SetAxes(draw, phys->axisX, phys->axisY, phys->axisZ);
      return 1;
    }
  }
  phys->head = phys->restPoint;
  DrawToLinkPose(*phys, draw);
  return 1;
}

int TerrainObjectManagger::StepObject(int32_t index) {
  TerrainPhysObject* phys = PhysObject(index);
  TerrainDrawObject* draw = PartnerOf(*this, index);
  // Nothing to step: the caller rests the slot.
  if (phys == nullptr || draw == nullptr) return 255;
  return phys->Step(draw);
}

void TerrainObjectManagger::ResetObjects() {
  const int32_t total = physObjectCount + eventPhysObjectCount;
  for (int32_t i = 0; i < total; ++i) RestObject(i, 2);
  activeList[0] = ACTIVE_LIST_END;
  // Event movables go back even when they fell and came to rest; the
  // terrain's own keep their fallen pose.
  for (int32_t j = 0; j < eventPhysObjectCount; ++j) {
    TerrainDrawObject* draw = nullptr;
    TerrainPhysObject* phys = EventFalling(*this, j, &draw);
    if (phys == nullptr) continue;
    HeadToLoadPose(phys);
    if (phys->startPose != nullptr) phys->pivot = phys->startPose->pivot;
    draw->position = phys->drawOrigin;
    if (draw->startPose != nullptr) {
      SetAxes(draw, draw->startPose->axisX, draw->startPose->axisY, draw->startPose->axisZ);
    }
  }
}

int TerrainObjectManagger::IsEventMovable(int32_t index) const {
  TerrainDrawObject* draw = nullptr;
  return EventFalling(*this, index, &draw) != nullptr ? 1 : 0;
}

void TerrainObjectManagger::RestoreSnapshot(int32_t count, const Vec3* positions,
                                            const Vec3* orientations, const int32_t* indices) {
  for (int32_t j = 0; j < eventPhysObjectCount; ++j) {
    TerrainDrawObject* draw = nullptr;
    TerrainPhysObject* phys = EventFalling(*this, j, &draw);
    if (phys == nullptr) continue;
    HeadToLoadPose(phys);
    phys->pushVector = Vec3{};
    DrawToStartPose(draw);
    phys->axisX = draw->axisX;
    phys->axisY = draw->axisY;
    phys->axisZ = draw->axisZ;
  }
  if (positions == nullptr || orientations == nullptr || indices == nullptr) return;
  // Snapshots come from replay files: entries naming anything but an event
  // movable, or carrying non-finite values, are skipped.
  for (int32_t k = 0; k < count; ++k) {
    TerrainDrawObject* draw = nullptr;
    TerrainPhysObject* phys = EventFalling(*this, indices[k], &draw);
    if (phys == nullptr) continue;
    const Vec3* rows = orientations + static_cast<size_t>(k) * 3;
    if (!AllFinite(positions + k, 1) || !AllFinite(rows, 3)) continue;
    phys->head = positions[k];
    phys->restPoint = phys->head;
    phys->axisX = phys->restAxisX = rows[0];
    phys->axisY = phys->restAxisY = rows[1];
    phys->axisZ = phys->restAxisZ = rows[2];
    SetAxes(draw, rows[0], rows[1], rows[2]);
    phys->velocity = Vec3{};
    phys->pushVector = Vec3{};
    draw->position = DrawOriginOnArm(*phys);
  }
}

void TerrainPhysObject::ClearPendingForce() {
  touched = 0;
  force = Vec3{};
}

int TerrainPhysObject::Step(TerrainDrawObject* partner) {
  const bool spring = type == OBJECT_PHYS_SPRING;
  velocity.Add(Scaled(force, spring ? 4.0f : 0.02f));
  velocity.Add(Scaled(Difference(restPoint, head), spring ? 0.004f : 0.01f));

  // Squared lengths in double precision.
  const double armTolerance = static_cast<double>(armLength) * 0.0002;
  const double restGap = SquaredLength(static_cast<double>(restPoint.x) - head.x,
                                       static_cast<double>(restPoint.y) - head.y,
                                       static_cast<double>(restPoint.z) - head.z);
  const int result =
      SquaredLength(velocity.x, velocity.y, velocity.z) < armTolerance * armTolerance &&
              restGap < 1.6e-7
          ? 255
          : 0;

  velocity.RemoveComponent(&velocity, axisY);
  velocity.ScaleInPlace(spring ? (damping + 3.0f) * 0.25f : damping);

  head.Add(velocity);
  Vec3 arm;
  Difference(head, pivot).NormalizedTo(&arm);
  head = Sum(pivot, Scaled(arm, armLength));

  axisX = restAxisX;
  axisZ = restAxisZ;
  Difference(head, pivot).NormalizedTo(&axisY);

  // The tilt from the rest pose: axis a, sine s.
  Vec3 tiltAxis;
  axisY.CrossTo(&tiltAxis, restAxisY);
  float s = tiltAxis.NormalizeSafe();
  // Rounding, or partner axes from the file that are not unit length, can
  // carry s past 1, where asin has no value.
  if (s > 1.0f) s = 1.0f;
  if (type == OBJECT_PHYS_SPRING || type == OBJECT_PHYS_SWING) {
    // Shortens the up axis as the object tilts: the cosine of the sine itself,
    // the shortening these objects are drawn with.
    axisY.ScaleInPlace((std::cos(s) + 1.0f) * 0.5f);
  }
  const float tilt = std::asin(s);
  axisX.RotateAroundAxis(tiltAxis, tilt);
  axisZ.RotateAroundAxis(tiltAxis, tilt);

  if (IsFallingType(type) && !InCatchup()) {
    // Ground heights are world units, three times map units.
    const float ground =
        GroundHeightAtAntiDiagonal(head.x * 3.0f, head.z * 3.0f) * (1.0f / 3.0f) + groundClearance;
    if (head.y < ground) {
      head.y = ground;
      velocity.ScaleInPlace(0.8f);
    }
    // The rest point follows the head as it tips, so a fallen object stays down.
    restPoint.Add(Scaled(Scaled(Difference(head, restPoint), s), 0.1f));
    if (restPoint.y < ground) restPoint.y = ground;
  }

  SetAxes(partner, axisX, axisY, axisZ);
  partner->position = DrawOriginOnArm(*this);
  return result;
}

void TerrainPhysObject::ApplyImpulse(float x, float y, float z) {
  if (!IsMovableType(type)) return;
  const Vec3 push{x, y, z};
  force.Add(Scaled(push, type == OBJECT_PHYS_SPRING ? 0.5f : 1.0f / (mass * armLength)));
}

void TerrainPhysObject::ApplyHit(const Vec3& impulse, const Vec3& hitVelocity) {
  if (!IsMovableType(type)) return;
  if (type == OBJECT_PHYS_SPRING) {
    force.Add(Scaled(impulse, 0.04f));
    return;
  }
  velocity = Scaled(hitVelocity, 0.7f);
  const float m = mass < 0.3f ? 0.3f : mass;
  force.Add(Scaled(impulse, 0.4f / (m * armLength)));
}
