// Placeholders for the animated car parts (RaceCar::AnimateCarParts,
// RaceCar::AnimateCoDriver): nothing moves; the HUD's needle and speed stay 0.

#include "car/CarManagger.h"

float gHudNeedleAngle = 0.0f;
int gHudSpeed = 0;

void RaceCar::AnimateCarParts() {}
void RaceCar::AnimateCoDriver() {}
