// The program's own pseudo-random generators.
#pragma once

#include <cstdint>

// State of RandomFloat; Engine::Load sets it to 0 before every race.
extern uint32_t gRandomState;
// State of RandomFloatAlt; reseeded by the terrain objects.
extern uint32_t gRandomAltState;

float RandomFloat();     // [0, 1)
float RandomFloatAlt();  // [0, 1)
