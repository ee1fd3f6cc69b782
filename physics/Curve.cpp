#include "physics/Curve.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Bytes.h"
#include "core/Files.h"
#include "core/Log.h"

namespace {

// A value outside the range counts as given from this threshold up: callers
// pass -1 for "not given" and 0.0 or more for a value.
constexpr float kGivenThreshold = -1e-10f;

bool AllFinite(const float* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

}  // namespace

Curve::Curve(const char* path, float low, float high)
    : hasLow(low >= kGivenThreshold ? 1 : 0),
      hasHigh(high >= kGivenThreshold ? 1 : 0),
      lowValue(low),
      highValue(high) {
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return;  // reported by the file layer
  int32_t size = 0;
  char* bytes = ReadWholeFile(file, &size);
  CloseFile(file);
  const char* refusal = Parse(reinterpret_cast<const uint8_t*>(bytes), size);
  delete[] bytes;
  if (refusal == nullptr) return;
  char text[600];
  std::snprintf(text, sizeof text, "Bad curve file %.400s: %s", path, refusal);
  FatalError(text);
}

Curve::~Curve() { delete[] samples; }

const char* Curve::Parse(const uint8_t* bytes, int32_t size) {
  if (size < FV_HEADER_BYTES) return "shorter than its header";
  const int32_t n = int32_t(ReadLe32(bytes));
  if (n < 2) return "fewer than 2 samples";
  if (n > CURVE_MAX_SAMPLES) return "too many samples";
  if (n > (size - FV_HEADER_BYTES) / 4) return "the samples run past the end of the file";
  const float header[4] = {ReadLeFloat(bytes + 8), ReadLeFloat(bytes + 12), ReadLeFloat(bytes + 16),
                           ReadLeFloat(bytes + 20)};
  if (!AllFinite(header, 4) || !std::isfinite(header[3] - header[2])) {
    return "a range bound is not a finite number";
  }
  if (!(header[1] > header[0])) return "xMax is not above xMin";
  const float sampleStep = (header[1] - header[0]) / float(n - 1);
  // A range too wide for a float, or so narrow that the step vanishes, would
  // turn every input into infinity or NaN.
  if (!std::isfinite(sampleStep) || !(sampleStep > 0.0f)) return "the sample step is not usable";
  float* values = new float[n];
  for (int32_t i = 0; i < n; ++i) values[i] = ReadLeFloat(bytes + FV_HEADER_BYTES + 4 * i);
  if (!AllFinite(values, n)) {
    delete[] values;
    return "a sample is not a finite number";
  }
  count = n;
  xMin = header[0];
  xMax = header[1];
  yMin = header[2];
  yMax = header[3];
  step = sampleStep;
  samples = values;
  return nullptr;
}

float Curve::Eval(float x) const {
  if (samples == nullptr) return 0.0f;
  const float t = (x - xMin) / step;
  // Compared as floats before any conversion: huge inputs and infinities
  // would not fit an int, and NaN fails every comparison, so it lands below.
  const float whole = std::floor(t);
  if (!(whole >= 0.0f)) return hasLow ? lowValue : Scaled(samples[0]);
  if (whole > float(count - 2)) return hasHigh ? highValue : Scaled(samples[count - 1]);
  const int32_t i = int32_t(whole);
  return yMin + (samples[i] + (samples[i + 1] - samples[i]) * (t - float(i))) * (yMax - yMin);
}

float Curve::MaxValue() const { return yMax; }
