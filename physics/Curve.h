// Curves: the non-linear characteristics of a vehicle (engine torque over
// rpm, clutch share over pedal, tyre grip over slip, ...), each given by
// evenly spaced samples read from a ".fv" file and evaluated by linear
// interpolation.
//
// The ".fv" file, little-endian, without magic or version:
//   offset 0   int32       n, the number of samples (2 .. CURVE_MAX_SAMPLES,
//                          all of them inside the file)
//   offset 4   int32       not used
//   offset 8   float32     xMin, input of the first sample
//   offset 12  float32     xMax, input of the last sample (above xMin)
//   offset 16  float32     yMin, the output a sample of 0.0 stands for
//   offset 20  float32     yMax, the output a sample of 1.0 stands for
//   offset 24  float32[n]  the normalised samples, in order of rising x
// Bytes after the last sample are not read. Every value must be finite.
// The sample data generator holds the writer (tools/gendata/CurveWriter).
#pragma once

#include <cstdint>

enum : int32_t {
  FV_HEADER_BYTES = 24,
  CURVE_MAX_SAMPLES = 1 << 20,  // keeps every sample index exact as a float
};

// Passed as lowValue or highValue when the curve gives no value outside its
// range (any value below -1e-10 means the same).
constexpr float CURVE_NO_VALUE = -1.0f;

class Curve {
 public:
  // Reads the ".fv" file through the file layer (disk, then the pack
  // archive). A missing file is fatal in the file layer ("File not found:
  // %s"); a file refused here is fatal naming it. Either way the curve stays
  // unloaded (Loaded() false) and evaluates to 0. lowValue and highValue are
  // the results below and above the sampled range; each counts as given when
  // it is not below -1e-10, otherwise the first or last sample is held.
  Curve(const char* path, float lowValue, float highValue);
  virtual ~Curve();
  Curve(const Curve&) = delete;
  Curve& operator=(const Curve&) = delete;

  // The value at x. An input exactly at xMax is above the range. NaN inputs
  // take the below-range result; nothing is extrapolated.
  virtual float Eval(float x) const;
  // The top of the output range: yMax itself, whatever the samples reach.
  virtual float MaxValue() const;

  bool Loaded() const { return samples != nullptr; }

  int32_t count = 0;          // number of samples
  float xMin = 0.0f;          // input of the first sample
  float xMax = 0.0f;          // input of the last sample
  float yMin = 0.0f;          // output of a sample 0.0
  float yMax = 0.0f;          // output of a sample 1.0
  float step = 0.0f;          // input distance between samples, (xMax - xMin) / (count - 1)
  float* samples = nullptr;   // count normalised samples, owned; nullptr when unloaded
  int32_t hasLow = 0;         // 1: lowValue is the result below the range
  int32_t hasHigh = 0;        // 1: highValue is the result at and above xMax
  float lowValue = 0.0f;
  float highValue = 0.0f;

 private:
  // Fills the fields from a whole file's bytes; the reason of a refusal
  // otherwise (nothing allocated then).
  const char* Parse(const uint8_t* bytes, int32_t size);
  float Scaled(float sample) const { return yMin + (yMax - yMin) * sample; }
};
