// Placeholders for the wheel side of the terrain-object collision
// (Wheel::GatherShapeTriangles, Wheel::VolumeImmersion): a wheel gathers no
// object faces and never sinks into a volume.

#include "physics/Wheel.h"

void Wheel::GatherShapeTriangles(const ShapeNode*) {}
float Wheel::VolumeImmersion(const ShapeNode*) { return 0.0f; }
