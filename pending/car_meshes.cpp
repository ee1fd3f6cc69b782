// Placeholder for the car's drawing (RaceCar::Render): the car draws nothing.

#include "car/CarManagger.h"
#include "pending/Pending.h"

void RaceCar::Render() { PENDING_NOTICE("car drawing"); }
