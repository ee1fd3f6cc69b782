// Writer of ".fv" curve files, the little-endian format the game's curve
// reader takes (physics/Curve.h):
//   offset 0   int32       n, the number of samples (at least 2)
//   offset 4   int32       not used, written as 0
//   offset 8   float32     xMin, input of the first sample
//   offset 12  float32     xMax, input of the last sample (above xMin)
//   offset 16  float32     yMin, the output a sample of 0.0 stands for
//   offset 20  float32     yMax, the output a sample of 1.0 stands for
//   offset 24  float32[n]  the normalised samples, in order of rising x
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gendata/Writer.h"

struct CurveShape {
  float xMin = 0.0f;
  float xMax = 1.0f;
  float yMin = 0.0f;
  float yMax = 1.0f;
  int sampleCount = 2;        // evenly spaced from xMin to xMax
  float (*shape)(float x) = nullptr;  // the normalised sample (0 = yMin, 1 = yMax) at input x
};

// The file's bytes: the shape sampled at its evenly spaced inputs.
std::vector<uint8_t> FvCurveBytes(const CurveShape& curve);

// Writes the curve to the path (its folder must exist); false (reported) on
// failure, or when the shape cannot make a valid file.
bool WriteFvCurve(DataTree& tree, const std::string& path, const CurveShape& curve);
