// Placeholders for the car's shadow (CarShadow, CarManagger::DrawShadow): the
// shadow keeps its size but no buffers, and nothing is drawn.

#include "car/CarManagger.h"

CarShadow::CarShadow(int texels) : size(texels) {}
CarShadow::~CarShadow() {}
void CarShadow::Clear() {}
void CarManagger::DrawShadow() {}
