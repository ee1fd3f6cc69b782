// Placeholders for the car physics (CarPhysics::AddOtherCar).

#include "physics/CarPhysics.h"

void CarPhysics::AddOtherCar(CarPhysics* other) {}
