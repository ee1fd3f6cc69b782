// Curves: evaluation inside, at and beyond the ends of the sampled range
// (huge and NaN inputs included), reading ".fv" files built byte by byte, and
// the files the reader must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/Log.h"
#include "physics/Curve.h"
#include "support/TempFolder.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

void PutLe32(std::string* bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes->push_back(char(value >> shift));
}
void PutFloat(std::string* bytes, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutLe32(bytes, bits);
}

// A ".fv" file: count, the unused word, the four range floats, the samples.
std::string Fv(int32_t count, float xMin, float xMax, float yMin, float yMax,
               const std::vector<float>& samples) {
  std::string bytes;
  PutLe32(&bytes, uint32_t(count));
  PutLe32(&bytes, 0xdeadbeefu);  // not used by the reader
  for (float v : {xMin, xMax, yMin, yMax}) PutFloat(&bytes, v);
  for (float v : samples) PutFloat(&bytes, v);
  return bytes;
}

class CurveFile : public ::testing::Test {
 protected:
  void SetUp() override { gFatalPending = false; }
  void TearDown() override { gFatalPending = false; }
  TempFolder folder_{"curves", TempFolder::ENTER};
};

// ---------------------------------------------------------------------------
// Evaluation

// Five samples over x 100 .. 500 (step 100), outputs 10 .. 30.
const std::string kFiveSamples =
    Fv(5, 100.0f, 500.0f, 10.0f, 30.0f, {0.0f, 0.5f, 1.0f, 0.25f, 0.75f});

struct EvalCase {
  const char* what;
  float low;   // CURVE_NO_VALUE or a given value
  float high;
  float x;
  float expected;
};

const EvalCase kEvalCases[] = {
    {"first sample", CURVE_NO_VALUE, CURVE_NO_VALUE, 100.0f, 10.0f},
    {"inner sample", CURVE_NO_VALUE, CURVE_NO_VALUE, 300.0f, 30.0f},
    {"between samples", CURVE_NO_VALUE, CURVE_NO_VALUE, 150.0f, 15.0f},
    {"falling stretch", CURVE_NO_VALUE, CURVE_NO_VALUE, 375.0f, 10.0f + 20.0f * 0.4375f},
    {"last stretch", CURVE_NO_VALUE, CURVE_NO_VALUE, 450.0f, 20.0f},
    {"xMax holds the last sample", CURVE_NO_VALUE, CURVE_NO_VALUE, 500.0f, 25.0f},
    {"xMax takes a given high value", CURVE_NO_VALUE, 7.0f, 500.0f, 7.0f},
    {"just below xMax interpolates", CURVE_NO_VALUE, 7.0f, 499.0f, 10.0f + 20.0f * 0.745f},
    {"below by less than a step", CURVE_NO_VALUE, CURVE_NO_VALUE, 99.0f, 10.0f},
    {"below takes a given low value", 0.0f, CURVE_NO_VALUE, 99.0f, 0.0f},
    {"far below holds the first sample", CURVE_NO_VALUE, CURVE_NO_VALUE, -1e6f, 10.0f},
    {"far above holds the last sample", CURVE_NO_VALUE, CURVE_NO_VALUE, 1e6f, 25.0f},
    {"huge above", CURVE_NO_VALUE, 3.0f, 3e38f, 3.0f},
    {"huge below", 2.0f, CURVE_NO_VALUE, -3e38f, 2.0f},
    {"infinity above", CURVE_NO_VALUE, CURVE_NO_VALUE, kInf, 25.0f},
    {"infinity below", 2.0f, 3.0f, -kInf, 2.0f},
    {"NaN lands below", 2.0f, 3.0f, kNaN, 2.0f},
    {"NaN without a low value", CURVE_NO_VALUE, 3.0f, kNaN, 10.0f},
    {"value just under the threshold is not given", -1e-9f, CURVE_NO_VALUE, 0.0f, 10.0f},
    {"zero is given", -0.0f, CURVE_NO_VALUE, 0.0f, 0.0f},
};

TEST_F(CurveFile, EvaluationTable) {
  folder_.Write("five.fv", kFiveSamples);
  for (const EvalCase& c : kEvalCases) {
    Curve curve("five.fv", c.low, c.high);
    ASSERT_TRUE(curve.Loaded()) << c.what;
    EXPECT_FLOAT_EQ(curve.Eval(c.x), c.expected) << c.what;
  }
  EXPECT_FALSE(gFatalPending);
}

TEST_F(CurveFile, InterpolationIsTheSinglePrecisionFormula) {
  folder_.Write("five.fv", kFiveSamples);
  Curve curve("five.fv", CURVE_NO_VALUE, CURVE_NO_VALUE);
  for (float x : {101.3f, 233.7f, 377.7f, 412.9f, 499.99f}) {
    const float t = (x - 100.0f) / 100.0f;
    const int i = int(std::floor(t));
    const float expected = 10.0f + (curve.samples[i] + (curve.samples[i + 1] - curve.samples[i]) *
                                                           (t - float(i))) * (30.0f - 10.0f);
    EXPECT_EQ(curve.Eval(x), expected) << x;  // bit for bit
  }
}

TEST_F(CurveFile, TwoSamplesMakeAStraightLine) {
  folder_.Write("line.fv", Fv(2, -2.0f, 2.0f, 0.0f, 8.0f, {0.25f, 0.75f}));
  Curve curve("line.fv", CURVE_NO_VALUE, CURVE_NO_VALUE);
  EXPECT_EQ(curve.Eval(-2.0f), 2.0f);
  EXPECT_EQ(curve.Eval(-1.0f), 3.0f);
  EXPECT_EQ(curve.Eval(0.0f), 4.0f);
  EXPECT_EQ(curve.Eval(1.0f), 5.0f);
  EXPECT_EQ(curve.Eval(2.0f), 6.0f);
}

TEST_F(CurveFile, MaxValueIsYMaxNotTheLargestSample) {
  folder_.Write("low.fv", Fv(3, 0.0f, 1.0f, 0.0f, 480.0f, {0.1f, 0.2f, 0.3f}));
  Curve curve("low.fv", CURVE_NO_VALUE, CURVE_NO_VALUE);
  EXPECT_EQ(curve.MaxValue(), 480.0f);
  const Curve& asBase = curve;
  EXPECT_EQ(asBase.MaxValue(), 480.0f);
}

// ---------------------------------------------------------------------------
// Reading

TEST_F(CurveFile, ReadsEveryFieldAndIgnoresTrailingBytes) {
  folder_.Write("read.fv", Fv(3, -1.5f, 4.5f, -2.0f, 6.0f, {0.0f, 1.0f, 0.5f}) + "trailing bytes");
  Curve curve("read.fv", 0.25f, CURVE_NO_VALUE);
  ASSERT_TRUE(curve.Loaded());
  EXPECT_EQ(curve.count, 3);
  EXPECT_EQ(curve.xMin, -1.5f);
  EXPECT_EQ(curve.xMax, 4.5f);
  EXPECT_EQ(curve.yMin, -2.0f);
  EXPECT_EQ(curve.yMax, 6.0f);
  EXPECT_EQ(curve.step, 3.0f);
  EXPECT_EQ(curve.samples[0], 0.0f);
  EXPECT_EQ(curve.samples[1], 1.0f);
  EXPECT_EQ(curve.samples[2], 0.5f);
  EXPECT_EQ(curve.hasLow, 1);
  EXPECT_EQ(curve.lowValue, 0.25f);
  EXPECT_EQ(curve.hasHigh, 0);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(CurveFile, MissingFileIsFatalAndLeavesAnInertCurve) {
  Curve curve("nothere.fv", CURVE_NO_VALUE, CURVE_NO_VALUE);
  EXPECT_TRUE(gFatalPending);
  EXPECT_FALSE(curve.Loaded());
  EXPECT_EQ(curve.Eval(1.0f), 0.0f);
}

struct RefusedCase {
  const char* what;
  std::string bytes;
};

std::vector<RefusedCase> RefusedFiles() {
  const std::string good = Fv(3, 0.0f, 2.0f, 0.0f, 1.0f, {0.0f, 0.5f, 1.0f});
  return {
      {"empty", ""},
      {"header cut short", good.substr(0, 23)},
      {"no samples", Fv(0, 0.0f, 1.0f, 0.0f, 1.0f, {})},
      {"one sample", Fv(1, 0.0f, 1.0f, 0.0f, 1.0f, {0.5f})},
      {"negative count", Fv(-4, 0.0f, 1.0f, 0.0f, 1.0f, {0.5f, 0.5f})},
      {"count beyond the file", Fv(4, 0.0f, 1.0f, 0.0f, 1.0f, {0.0f, 0.5f, 1.0f})},
      {"last sample cut short", good.substr(0, good.size() - 1)},
      {"huge count", Fv(0x7fffffff, 0.0f, 1.0f, 0.0f, 1.0f, {0.0f, 1.0f})},
      {"xMax equal to xMin", Fv(2, 1.0f, 1.0f, 0.0f, 1.0f, {0.0f, 1.0f})},
      {"xMax below xMin", Fv(2, 1.0f, 0.0f, 0.0f, 1.0f, {0.0f, 1.0f})},
      {"NaN xMin", Fv(2, kNaN, 1.0f, 0.0f, 1.0f, {0.0f, 1.0f})},
      {"infinite xMax", Fv(2, 0.0f, kInf, 0.0f, 1.0f, {0.0f, 1.0f})},
      {"NaN yMin", Fv(2, 0.0f, 1.0f, kNaN, 1.0f, {0.0f, 1.0f})},
      {"infinite yMax", Fv(2, 0.0f, 1.0f, 0.0f, kInf, {0.0f, 1.0f})},
      {"output range too wide", Fv(2, 0.0f, 1.0f, -3e38f, 3e38f, {0.0f, 1.0f})},
      {"input range too wide", Fv(2, -3e38f, 3e38f, 0.0f, 1.0f, {0.0f, 1.0f})},
      {"step vanishes", Fv(3, 0.0f, 1e-45f, 0.0f, 1.0f, {0.0f, 0.5f, 1.0f})},
      {"NaN sample", Fv(3, 0.0f, 1.0f, 0.0f, 1.0f, {0.0f, kNaN, 1.0f})},
      {"infinite sample", Fv(3, 0.0f, 1.0f, 0.0f, 1.0f, {0.0f, 0.5f, -kInf})},
  };
}

TEST_F(CurveFile, RefusedFilesAreFatalNamingTheFile) {
  for (const RefusedCase& c : RefusedFiles()) {
    gFatalPending = false;
    folder_.Write("bad_curve.fv", c.bytes);
    ::testing::internal::CaptureStderr();
    Curve curve("bad_curve.fv", 0.0f, 0.0f);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending) << c.what;
    EXPECT_NE(reported.find("bad_curve.fv"), std::string::npos) << c.what << ": " << reported;
    EXPECT_FALSE(curve.Loaded()) << c.what;
    EXPECT_EQ(curve.Eval(0.5f), 0.0f) << c.what;
  }
}

}  // namespace
