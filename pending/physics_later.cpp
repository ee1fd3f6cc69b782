// Placeholders for the later stages of the car physics: terrain objects
// (CarPhysics::GatherObjectHits, CarPhysics::HandleObjectHits), dust
// (Wheel::EmitDust), damage and skin (CarPhysics::RebuildSkin,
// CarPhysics::UpdateDamageZones, CarPhysics::ApplyDamageToMesh), car versus
// car (CarPhysics::CollideCars, CarPhysics::AddOtherCar), the network state
// (CarPhysics::ApplyRemoteState) and force feedback
// (CarPhysics::UpdateForceFeedback). No object is hit, no dust rises, the
// car takes no damage, meets no other car, receives no state and asks for
// no force.

#include "physics/CarPhysics.h"

void CarPhysics::GatherObjectHits() { objectHitCount = 0; }
void CarPhysics::HandleObjectHits() {}
void Wheel::EmitDust(CarPhysics*) {}
void CarPhysics::RebuildSkin() { hullChanged = 0; }
void CarPhysics::UpdateDamageZones() {}
void CarPhysics::ApplyDamageToMesh() {}
void CarPhysics::CollideCars() {}
void CarPhysics::AddOtherCar(CarPhysics*) {}
void CarPhysics::ApplyRemoteState() {}
void CarPhysics::UpdateForceFeedback() {
  for (float& output : ffbOutputs) output = 0.0f;
}
