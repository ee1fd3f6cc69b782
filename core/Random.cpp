#include "core/Random.h"

#include <cmath>

uint32_t gRandomState = 0;
uint32_t gRandomAltState = 0;

namespace {

uint32_t RotateRight(uint32_t s, int bits) { return (s >> bits) | (s << (32 - bits)); }

// Bits 8..15 -= bits 0..7 + carry, modulo 256; the carry is bit 31 of s.
uint32_t SubtractLowByteWithCarry(uint32_t s) {
  const uint32_t carry = s >> 31;
  const uint32_t high = ((s >> 8) - s - carry) & 0xFFu;
  return (s & ~0xFF00u) | (high << 8);
}

// One step of the generator; the two instances differ only in the second
// rotation (17 for RandomFloat, 16 for RandomFloatAlt).
float Step(uint32_t* state, int secondRotation) {
  uint32_t s = SubtractLowByteWithCarry(RotateRight(*state, 19));
  s = SubtractLowByteWithCarry(RotateRight(s, secondRotation));
  s ^= 0x1998FACEu;
  *state = s;
  // s * 2^-32 rounds to 1.0f for the top 128 states; keep the result below 1
  // so that callers indexing with trunc(r * n) stay inside n.
  const float r = static_cast<float>(std::ldexp(static_cast<double>(s), -32));
  return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

// State of GameRand: a linear congruential generator with 15-bit output.
uint32_t gGameRandState = 1;

}  // namespace

float RandomFloat() { return Step(&gRandomState, 17); }
float RandomFloatAlt() { return RandomFloatAltFrom(&gRandomAltState); }

float RandomFloatAltFrom(uint32_t* state) { return Step(state, 16); }

int GameRand() {
  gGameRandState = gGameRandState * 214013u + 2531011u;
  return static_cast<int>((gGameRandState >> 16) & GAME_RAND_MAX);
}

void GameSrand(uint32_t seed) { gGameRandState = seed; }
