// Stands in for the car state exchange of network races
// (CarPhysics::ApplyRemoteState): no state is received, so every car keeps
// the pose and drivetrain its own step gave it.

#include "physics/CarPhysics.h"

void CarPhysics::ApplyRemoteState() {}
