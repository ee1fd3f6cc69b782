// STUB (being built): movable objects and their snapshots.
#include "terrain/TerrainObjectManagger.h"
int TerrainObjectManagger::IsObjectType(int32_t, int) { return 0; }
int TerrainObjectManagger::WakeObject(int32_t) { return 0; }
int TerrainObjectManagger::RestObject(int32_t, int) { return 0; }
int TerrainObjectManagger::StepObject(int32_t) { return 255; }
void TerrainObjectManagger::ResetObjects() {}
void TerrainObjectManagger::RestoreSnapshot(int32_t, const Vec3*, const Vec3*, const int32_t*) {}
void TerrainPhysObject::ClearPendingForce() {}
int TerrainPhysObject::Step(TerrainDrawObject*) { return 255; }
void TerrainPhysObject::ApplyImpulse(float, float, float) {}
void TerrainPhysObject::ApplyHit(const Vec3&, const Vec3&) {}
TerrainObjectSnapshot::~TerrainObjectSnapshot() {}
void TerrainObjectSnapshot::Capture() {}
int TerrainObjectSnapshot::Write(DataFile*) const { return 0; }
int TerrainObjectSnapshot::Read(DataFile*) { return 0; }
