// Average frame time over the last 16 frames, from the low byte of the
// platform's wall clock in milliseconds (PlatformWallClockMs).
#pragma once

namespace FrameClock {
// Before a race starts: every ring entry 10 ms, gFrameTimeFactor 0.
void Reset();
// Once per frame: records the milliseconds since the last tick, modulo 256.
void Tick();
}  // namespace FrameClock

// Average frame time in units of 1/30 s: the sum of the last 16 frame times
// in ms times 0.001875. 0 between Reset and the first Tick.
extern float gFrameTimeFactor;
