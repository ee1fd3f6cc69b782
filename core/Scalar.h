// Small float functions: a heading angle, the sign, the positive part.
#pragma once

// The angle in [0, 2 pi) of the direction with component b along the
// reference axis and a along the axis 90 degrees from it, in radians.
// (0, 0) gives pi / 2; a < 0 with b = 0 gives -pi / 2.
float HeadingAngle(float a, float b);

// -1, 0 or 1.
inline float Sign(float x) { return x < 0.0f ? -1.0f : (x == 0.0f ? 0.0f : 1.0f); }
// x when x > 0, else 0.
inline float PositivePart(float x) { return x > 0.0f ? x : 0.0f; }
