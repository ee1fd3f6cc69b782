// Placeholders for the car's lights (CarManagger::UpdateLightPositions,
// DrawLightGlows, BreakLights): no glow is drawn and no light breaks.

#include "car/CarManagger.h"

void CarManagger::UpdateLightPositions() {}
void CarManagger::DrawLightGlows() {}
void CarManagger::BreakLights() {}
