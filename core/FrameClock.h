// Average frame time over the last 16 frames.
#pragma once

namespace FrameClock {
void Reset();  // before a race starts
void Tick();   // once per frame
}  // namespace FrameClock

// Average frame time in units of 1/30 s.
extern float gFrameTimeFactor;
