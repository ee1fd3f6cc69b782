// The generated cars' setups read through the game's readers, in both race
// modes, with both gearboxes and every engine: every file present, every
// value accepted, and the values a 4x4 needs; the second vehicle is the
// heavier one and its larger engine the stronger.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/CfgList.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarPhysics.h"
#include "physics/CarSetup.h"
#include "physics/Curve.h"
#include "physics/Drivetrain.h"
#include "physics/Wheel.h"

namespace {

const char* const kModes[] = {"/single", "/multi"};

// Every car and engine of Cfg/Vehicle.cfg.
struct CarEngine {
  const char* car;  // "car\<LongName>"
  const char* engine;
};
const CarEngine kCarEngines[] = {
    {"car\\Desert_Fox", "2.5P_4L"},
    {"car\\Ridge_Runner", "2.5P_4L"},
    {"car\\Ridge_Runner", "3.2P_6L"},
};

class CarSetupSampleData : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    std::memset(&config_, 0, sizeof(config_));
    std::strcpy(config_.engineName, "2.5P_4L");
    config_.tyreType = 1;
    config_.suspension = 1;
  }
  void TearDown() override { gFatalPending = false; }
  GameConfig config_;
};

// A bare four-wheel car record with the model values the setup starts from.
struct SampleCar {
  SampleCar() {
    record.settings = &settings;
    record.wheelCount = 4;
    record.wheels = wheels;
    record.axisX = Vec3{1.0f, 0.0f, 0.0f};
    record.axisY = Vec3{0.0f, 1.0f, 0.0f};
    record.axisZ = Vec3{0.0f, 0.0f, 1.0f};
    for (float& factor : record.inertiaFactors) factor = 1.0f;
    const Vec3 corners[] = {{-1, -0.3f, -0.6f}, {-1, -0.3f, 0.6f}, {1, -0.3f, -0.6f}, {1, -0.3f, 0.6f}};
    for (int i = 0; i < 4; ++i) wheels[i].position = corners[i];
  }
  ~SampleCar() {
    for (Curve* curve : {record.wheelBrakeCurve, record.elasticityCurve, record.torqueCurve,
                         record.engineBrakeCurve, record.clutchCurve, record.clutchSlipCurve,
                         record.starterCurve}) {
      delete curve;
    }
  }
  CfgList settings;
  Wheel wheels[4];
  CarPhysicsRecord record;
};

TEST_F(CarSetupSampleData, EverySetupLoadsAndReads) {
  for (const CarEngine& carEngine : kCarEngines) {
  for (int mode = 0; mode < 2; ++mode) {
    for (uint8_t manual = 0; manual < 2; ++manual) {
      config_.multiCar = static_cast<uint8_t>(mode);
      config_.manualGearbox = manual;
      std::strcpy(config_.engineName, carEngine.engine);
      const std::string folder = std::string(carEngine.car) + kModes[mode];
      SCOPED_TRACE(folder + " " + carEngine.engine);
      SampleCar car;
      ASSERT_TRUE(LoadCarSetup(&car.record, folder.c_str(), config_));
      EXPECT_FALSE(gFatalPending);
      const CarPhysicsRecord& record = car.record;
      EXPECT_GT(gTyreGrip, 1.0f) << "grabber tyres grip more";
      EXPECT_EQ(gTyreRadiusFactor, 1.0f);
      EXPECT_LT(record.engine.stallRpm, record.engine.idleRpm);
      EXPECT_LT(record.engine.idleRpm, record.engine.maxRpm);
      EXPECT_GT(record.clutchState.maxTorque, 0.0f);
      const Gearbox& gearbox = record.gearbox;
      EXPECT_EQ(gearbox.gearCount, 5);
      for (int g = 2; g <= gearbox.gearCount; ++g) EXPECT_LT(gearbox.ratios[g], gearbox.ratios[g - 1]);
      EXPECT_LT(gearbox.ratios[GEAR_REVERSE], 0.0f);
      EXPECT_GT(gearbox.lowRangeExtra, 0.0f);
      EXPECT_EQ(gearbox.automatic, manual ? 0 : 1);
      for (int g = 1; !manual && g < gearbox.gearCount; ++g) {
        EXPECT_LT(gearbox.downshiftAt[g + 1], gearbox.upshiftAt[g]) << "shift hysteresis " << g;
      }
      EXPECT_EQ(record.diffLayoutCode, 4);
      EXPECT_EQ(record.fourWheelDrive, 1);
      EXPECT_GT(record.mass, 0.0f);
      for (const Wheel& wheel : car.wheels) {
        EXPECT_GT(wheel.radius, 0.1f);
        EXPECT_GT(wheel.leverRatio, 1.0f);
        EXPECT_GT(wheel.spring, 0.0f);
        EXPECT_TRUE(wheel.slipCurve->Loaded());
      }
    }
  }
  }
}

// The single-player setup of a car and engine, manual gearbox.
struct LoadedSetup {
  float mass = 0.0f;
  float maxRpm = 0.0f;
  float peakTorque = 0.0f;
};

TEST_F(CarSetupSampleData, TheSecondVehicleIsHeavierAndItsLargerEngineStronger) {
  LoadedSetup setups[3];
  for (int i = 0; i < 3; ++i) {
    std::strcpy(config_.engineName, kCarEngines[i].engine);
    config_.manualGearbox = 1;
    SampleCar car;
    ASSERT_TRUE(LoadCarSetup(&car.record, (std::string(kCarEngines[i].car) + "/single").c_str(), config_));
    setups[i].mass = car.record.mass;
    setups[i].maxRpm = car.record.engine.maxRpm;
    ASSERT_NE(car.record.torqueCurve, nullptr);
    setups[i].peakTorque = car.record.torqueCurve->MaxValue();
  }
  EXPECT_GT(setups[1].mass, setups[0].mass);
  EXPECT_EQ(setups[1].peakTorque, setups[0].peakTorque);
  EXPECT_NEAR(setups[2].peakTorque / setups[1].peakTorque, 236.0f / 212.0f, 0.01f);
  EXPECT_LT(setups[2].maxRpm, setups[1].maxRpm);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(CarSetupSampleData, SlipCurvesOfBothModesRead) {
  for (uint8_t multi = 0; multi < 2; ++multi) {
    config_.multiCar = multi;
    const std::string folder = SlipCurveFolder(config_);
    for (const char* name : {"kerek_csusz.fv", "kerekold_csusz.fv"}) {
      Curve curve((folder + name).c_str(), CURVE_NO_VALUE, CURVE_NO_VALUE);
      EXPECT_TRUE(curve.Loaded()) << folder << name;
    }
  }
  EXPECT_FALSE(gFatalPending);
}

}  // namespace
