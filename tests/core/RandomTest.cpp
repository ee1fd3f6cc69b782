// The two float generators and the 15-bit integer generator.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Random.h"

namespace {

uint32_t RotateLeft(uint32_t s, int bits) { return (s << bits) | (s >> (32 - bits)); }

// Undoes "bits 8..15 -= bits 0..7 + bit 31": those two parts are unchanged.
uint32_t AddLowByteWithCarry(uint32_t s) {
  const uint32_t high = ((s >> 8) + s + (s >> 31)) & 0xFFu;
  return (s & ~0xFF00u) | (high << 8);
}

// The state before the step of RandomFloat that leaves `state` behind.
uint32_t PreviousState(uint32_t state) {
  uint32_t s = AddLowByteWithCarry(state ^ 0x1998FACEu);
  s = AddLowByteWithCarry(RotateLeft(s, 17));
  return RotateLeft(s, 19);
}

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { gRandomState = gRandomAltState = 0; }
  void TearDown() override { gRandomState = gRandomAltState = 0; }
};

TEST_F(RandomTest, FirstStepsFromZero) {
  struct Case {
    float (*draw)();
    uint32_t* state;
    uint32_t second;
  };
  const Case cases[] = {{RandomFloat, &gRandomState, 0xD1811862u},
                        {RandomFloatAlt, &gRandomAltState, 0x89AB3F97u}};
  for (const Case& c : cases) {
    *c.state = 0;
    EXPECT_EQ(c.draw(), float(0x1998FACEu * std::ldexp(1.0, -32)));
    EXPECT_EQ(*c.state, 0x1998FACEu);
    EXPECT_EQ(c.draw(), float(c.second * std::ldexp(1.0, -32)));
    EXPECT_EQ(*c.state, c.second);
  }
}

TEST_F(RandomTest, TheGeneratorsDoNotMoveEachOther) {
  RandomFloat();
  RandomFloat();
  EXPECT_EQ(gRandomAltState, 0u);
  RandomFloatAlt();
  EXPECT_EQ(gRandomState, 0xD1811862u);
  EXPECT_EQ(gRandomAltState, 0x1998FACEu);
}

TEST_F(RandomTest, ResettingTheStateRepeatsTheSequence) {
  float first[8];
  for (float& value : first) value = RandomFloat();
  RandomFloatAlt();  // what happens between two races does not matter
  gRandomState = 0;
  for (float value : first) EXPECT_EQ(RandomFloat(), value);
}

TEST_F(RandomTest, ResultStaysBelowOneForTheTopStates) {
  for (uint32_t target : {0xFFFFFFFFu, 0xFFFFFF80u, 0xFFFFFF7Fu, 0u}) {
    gRandomState = PreviousState(target);
    const float value = RandomFloat();
    EXPECT_EQ(gRandomState, target);
    EXPECT_GE(value, 0.0f);
    EXPECT_LT(value, 1.0f) << std::hex << target;
  }
}

TEST(GameRand, FifteenBitsAndRepeatableBySeed) {
  GameSrand(1);
  EXPECT_EQ(GameRand(), 41);
  EXPECT_EQ(GameRand(), 18467);
  EXPECT_EQ(GameRand(), 6334);
  GameSrand(12345);
  int first[100];
  for (int& value : first) {
    value = GameRand();
    EXPECT_GE(value, 0);
    EXPECT_LE(value, GAME_RAND_MAX);
  }
  GameSrand(12345);
  for (int value : first) EXPECT_EQ(GameRand(), value);
}

}  // namespace
