// Placeholders for the later stages of the car physics: dust
// (Wheel::EmitDust), damage and skin (CarPhysics::RebuildSkin,
// CarPhysics::UpdateDamageZones, CarPhysics::ApplyDamageToMesh), car versus
// car (CarPhysics::CollideCars, CarPhysics::AddOtherCar,
// CarPhysics::GridPenetration), the network state
// (CarPhysics::ApplyRemoteState) and force feedback
// (CarPhysics::UpdateForceFeedback). No dust rises, the car takes no
// damage, meets no other car, is never penetrated, receives no state and asks for
// no force.

#include "physics/CarPhysics.h"

void Wheel::EmitDust(CarPhysics*) {}
void CarPhysics::RebuildSkin() { hullChanged = 0; }
void CarPhysics::UpdateDamageZones() {}
void CarPhysics::ApplyDamageToMesh() {}
void CarPhysics::CollideCars() {}
void CarPhysics::AddOtherCar(CarPhysics*) {}
int CarPhysics::GridPenetration(float, float, float, float) const { return 0; }
void CarPhysics::ApplyRemoteState() {}
void CarPhysics::UpdateForceFeedback() {
  for (float& output : ffbOutputs) output = 0.0f;
}
