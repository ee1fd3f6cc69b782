#include "core/FrameClock.h"

#include <cstdint>

#include "platform/Platform.h"

float gFrameTimeFactor = 0.0f;

namespace {

enum : int { RING_SIZE = 16 };
constexpr uint8_t kAssumedFrameMs = 10;  // what Reset fills the ring with
constexpr float kFactorPerMs = 0.001875f;  // 16 frames of 33.3 ms -> 1.0

uint8_t gLastClockByte = 0;          // low byte of the wall clock at the last tick
uint8_t gRing[RING_SIZE] = {};       // the last 16 frame times, ms
int gRingIndex = 0;                  // next slot to overwrite
int32_t gRingSum = 0;                // sum of the ring

uint8_t ClockByte() { return static_cast<uint8_t>(PlatformWallClockMs()); }

}  // namespace

void FrameClock::Reset() {
  for (uint8_t& frameMs : gRing) frameMs = kAssumedFrameMs;
  gRingIndex = 0;
  gRingSum = RING_SIZE * kAssumedFrameMs;
  gFrameTimeFactor = 0.0f;
  gLastClockByte = ClockByte();
}

void FrameClock::Tick() {
  const uint8_t clockByte = ClockByte();
  // Only the low byte counts: a frame of 256 ms or more wraps.
  const uint8_t frameMs = static_cast<uint8_t>(clockByte - gLastClockByte);
  gLastClockByte = clockByte;
  gRingSum += frameMs - gRing[gRingIndex];
  gRing[gRingIndex] = frameMs;
  gRingIndex = (gRingIndex + 1) % RING_SIZE;
  gFrameTimeFactor = static_cast<float>(gRingSum) * kFactorPerMs;
}
