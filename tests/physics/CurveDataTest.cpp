// The generated sample car's curve files read through the game's reader, at
// the paths the car setup names, with the shapes the drivetrain and the tyre
// model expect.
#include <gtest/gtest.h>

#include <string>

#include "core/Log.h"
#include "physics/Curve.h"

namespace {

const char* const kEngineFolders[] = {"car\\Desert_Fox/single\\engines\\2.5P_4L\\",
                                      "car\\Desert_Fox/multi\\engines\\2.5P_4L\\"};
const char* const kEngineCurves[] = {"KerekFek.fv", "Rugalmassagi.fv", "Nyomatek.fv", "Motorfek.fv",
                                     "Kuplung.fv",  "alt_csusz.fv",    "Inditomotor.fv"};
const char* const kSlipFolders[] = {"car\\Settings\\Single\\", "car\\Settings\\Multi\\"};
const char* const kSlipCurves[] = {"kerek_csusz.fv", "kerekold_csusz.fv"};

class CurveSampleData : public ::testing::Test {
 protected:
  void SetUp() override { gFatalPending = false; }
  void TearDown() override { gFatalPending = false; }
};

void ExpectReadable(const std::string& path) {
  Curve curve(path.c_str(), CURVE_NO_VALUE, CURVE_NO_VALUE);
  EXPECT_TRUE(curve.Loaded()) << path;
  EXPECT_FALSE(gFatalPending) << path;
  for (int i = 0; i < curve.count; ++i) {
    EXPECT_GE(curve.samples[i], 0.0f) << path;
    EXPECT_LE(curve.samples[i], 1.0f) << path;
  }
}

TEST_F(CurveSampleData, EveryCurveFileReads) {
  for (const char* folder : kEngineFolders) {
    for (const char* name : kEngineCurves) ExpectReadable(std::string(folder) + name);
  }
  for (const char* folder : kSlipFolders) {
    for (const char* name : kSlipCurves) ExpectReadable(std::string(folder) + name);
  }
}

TEST_F(CurveSampleData, TorquePeaksMidRange) {
  for (const char* folder : kEngineFolders) {
    Curve torque((std::string(folder) + "Nyomatek.fv").c_str(), 0.0f, CURVE_NO_VALUE);
    ASSERT_TRUE(torque.Loaded());
    EXPECT_EQ(torque.Eval(100.0f), 0.0f) << "nothing below the band";
    // The peak at 3000 rpm; the top of the range, which sizes the clutch at
    // 1.5 x itself, leaves the clutch room to hold the engine's torque,
    // which reaches the engine speed twice in a sub-step.
    EXPECT_GT(torque.Eval(3000.0f), torque.Eval(2500.0f));
    EXPECT_GT(torque.Eval(3000.0f), torque.Eval(3500.0f));
    EXPECT_GT(1.5f * torque.MaxValue(), 2.0f * 1.2f * torque.Eval(3000.0f)) << "a fifth to spare";
    EXPECT_LT(torque.Eval(1000.0f), torque.Eval(2000.0f));
    EXPECT_GT(torque.Eval(4000.0f), torque.Eval(5000.0f));
    EXPECT_GT(torque.Eval(800.0f), 0.0f) << "the engine pulls at idle";
  }
}

TEST_F(CurveSampleData, ClutchTransmitsAllReleasedAndNothingPressed) {
  Curve clutch((std::string(kEngineFolders[0]) + "Kuplung.fv").c_str(), CURVE_NO_VALUE, 0.0f);
  ASSERT_TRUE(clutch.Loaded());
  EXPECT_EQ(clutch.Eval(0.0f), 1.0f);
  EXPECT_GT(clutch.Eval(0.3f), clutch.Eval(0.7f));
  EXPECT_EQ(clutch.Eval(1.0f), 0.0f);
}

TEST_F(CurveSampleData, SlipGripFallsWithSlip) {
  for (const char* folder : kSlipFolders) {
    Curve slip((std::string(folder) + "kerek_csusz.fv").c_str(), CURVE_NO_VALUE, CURVE_NO_VALUE);
    ASSERT_TRUE(slip.Loaded());
    EXPECT_GT(slip.Eval(0.0f), 0.95f) << folder << ": full grip without slip";
    float previous = slip.Eval(0.0f);
    for (float input = 1.0f; input <= 18.0f; input += 1.0f) {
      EXPECT_LT(slip.Eval(input), previous) << folder << input;
      previous = slip.Eval(input);
    }
    EXPECT_GT(previous, 0.3f) << folder << ": a sliding tyre still grips";
  }
}

}  // namespace
