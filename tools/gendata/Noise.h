// Value noise for the generator's painted textures: repeating lattice noise
// and its four-octave sum, both 0..1.
#pragma once

#include <cstdint>

namespace noise {

float SmoothStep(float edge0, float edge1, float x);
// Value noise at (x, y), repeating every `period` lattice cells on both axes.
float Value(float x, float y, int period, uint32_t seed);
// Four octaves of Value; u and v in 0..1 across the texture, which it tiles.
float Fractal(float u, float v, int period, uint32_t seed);

}  // namespace noise
