// The car setup readers on small hand-built setup files: the order the files
// override each other, the tyre factors by tyre type and suspension, the
// defaults, the conversions into the engine, gearbox and wheel values, and
// every refused value fatal naming its file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
#include "support/TempFolder.h"

namespace {

constexpr const char kCarFolder[] = "car\\Test/single";
const float kModelFactors[3] = {0.5f, 0.25f, 1.0f};

// A ".fv" curve file: header, then the samples, little-endian.
std::string Fv(float xMin, float xMax, float yMin, float yMax) {
  std::string bytes;
  auto put = [&bytes](uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char((word >> shift) & 0xffu));
  };
  auto putFloat = [&put](float value) {
    uint32_t word;
    std::memcpy(&word, &value, 4);
    put(word);
  };
  put(2);
  put(0);
  for (float v : {xMin, xMax, yMin, yMax, 0.0f, 1.0f}) putFloat(v);
  return bytes;
}

const char* const kEngineCurves[] = {"KerekFek.fv", "Rugalmassagi.fv", "Nyomatek.fv", "Motorfek.fv",
                                     "Kuplung.fv",  "alt_csusz.fv",    "Inditomotor.fv"};

class CarSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    std::memset(&config_, 0, sizeof(config_));
    std::strcpy(config_.engineName, "eng");
    config_.manualGearbox = 1;
    WriteFiles("", "", "", "", "", "");
    for (int axis = 0; axis < 3; ++axis) car_.inertiaFactors[axis] = kModelFactors[axis];
    car_.pointCount = 100;
    car_.axisX = Vec3{1.0f, 0.0f, 0.0f};
    car_.axisY = Vec3{0.0f, 1.0f, 0.0f};
    car_.axisZ = Vec3{0.0f, 0.0f, 1.0f};
  }
  void TearDown() override {
    Curve** curves[] = {&car_.wheelBrakeCurve, &car_.elasticityCurve, &car_.torqueCurve,
                        &car_.engineBrakeCurve, &car_.clutchCurve,     &car_.clutchSlipCurve,
                        &car_.starterCurve};
    for (Curve** curve : curves) {
      delete *curve;
      *curve = nullptr;
    }
    gFatalPending = false;
  }

  void WriteFiles(const std::string& car, const std::string& engine, const std::string& tyres,
                  const std::string& single, const std::string& multi,
                  const std::string& autom) const {
    folder_.Write("car/Test/single/carsetup.cfg", car);
    folder_.Write("car/Test/single/engines/eng/enginesetup.cfg", engine);
    folder_.Write("cfg/kerekek.cfg", tyres);
    folder_.Write("car/Settings/Single/kerekek.cfg", single);
    folder_.Write("car/Settings/Multi/kerekek.cfg", multi);
    folder_.Write("car/Test/single/engines/eng/engineautom.cfg", autom);
  }
  bool Load(CfgList* settings) {
    paths_ = MakeSetupPaths(kCarFolder, config_);
    return LoadSetupFiles(paths_, config_, settings);
  }
  bool ReadBody(const CfgList& settings) {
    return ReadBodySetup(settings, paths_, config_, &car_);
  }

  TempFolder folder_{"carsetup", TempFolder::ENTER};
  GameConfig config_;
  SetupPaths paths_;
  CarPhysicsRecord car_;
  const CarPhysicsRecord& body_ = car_;
  const EngineState& engine_ = car_.engine;
};

TEST_F(CarSetupTest, PathsFollowTheCarEngineModeAndGearbox) {
  SetupPaths paths = MakeSetupPaths(kCarFolder, config_);
  EXPECT_EQ(paths.carSetup, "car\\Test/single\\carsetup.cfg");
  EXPECT_EQ(paths.engineSetup, "car\\Test/single\\engines\\eng\\enginesetup.cfg");
  EXPECT_EQ(paths.tyres, "cfg\\kerekek.cfg");
  EXPECT_EQ(paths.modeTyres, "car\\Settings/Single/kerekek.cfg");
  EXPECT_TRUE(paths.engineAutom.empty()) << "a manual gearbox reads no automatic file";
  config_.multiCar = 1;
  config_.manualGearbox = 0;
  paths = MakeSetupPaths(kCarFolder, config_);
  EXPECT_EQ(paths.modeTyres, "car\\Settings/Multi/kerekek.cfg");
  EXPECT_EQ(paths.engineAutom, "car\\Test/single\\engines\\eng\\engineautom.cfg");
  EXPECT_STREQ(SlipCurveFolder(config_), "car\\Settings\\Multi\\");
}

TEST_F(CarSetupTest, LaterFilesOverrideEarlierOnes) {
  WriteFiles("tomeg = 1000\nkezifekero = 1\nfokozatok = 4\n", "tomeg = 1100\nALAPJARAT = 900\n",
             "kezifekero = 2\nmaxfekero = 3\n", "kezifekero = 5\n", "kezifekero = 6\n",
             "automatavalto = 1\n");
  struct Case {
    uint8_t multiCar, manualGearbox;
    float handbrake, automatic;
  };
  const Case cases[] = {{0, 1, 5.0f, 0.0f}, {1, 1, 6.0f, 0.0f}, {0, 0, 5.0f, 1.0f}};
  for (const Case& c : cases) {
    config_.multiCar = c.multiCar;
    config_.manualGearbox = c.manualGearbox;
    CfgList settings;
    ASSERT_TRUE(Load(&settings));
    EXPECT_EQ(settings.GetFloat("tomeg", 0.0f), 1100.0f);
    EXPECT_EQ(settings.GetFloat("ALAPJARAT", 0.0f), 900.0f);
    EXPECT_EQ(settings.GetFloat("maxfekero", 0.0f), 3.0f);
    EXPECT_EQ(settings.GetFloat("fokozatok", 0.0f), 4.0f);
    EXPECT_EQ(settings.GetFloat("kezifekero", 0.0f), c.handbrake) << int(c.multiCar);
    EXPECT_EQ(settings.GetFloat("automatavalto", 0.0f), c.automatic) << int(c.manualGearbox);
  }
  EXPECT_FALSE(gFatalPending);
}

TEST_F(CarSetupTest, TyreFactorsFollowTyreTypeAndSuspensionFromTheCommonFilesOnly) {
  WriteFiles("GRABBER_T = 2\n", "GRABBER_O = 3\n",
             "GRABBER_G = 4\nHARD_T = 0.5\nHARD_O = 2\nHARD_G = 0.25\nHARD_M = 1.2\nCROSS_T = 7\n"
             "SOFT_M = 0.9\n",
             "GRABBER_T = 100\nHARD_M = 9\nCROSS_T = 100\n", "", "");
  struct Case {
    uint8_t tyre, suspension, stiff;
    float grip, side, rolling, radius, stiffness;
  };
  const Case cases[] = {
      {1, 2, 0, 1.0f, 6.0f, 1.0f, 1.2f, 0.0f},  // GRABBER_ x HARD_
      {2, 0, 1, 7.0f, 1.0f, 1.0f, 0.9f, 1.0f},  // CROSS_ x SOFT_
      {4, 1, 0, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f},  // keys missing: defaults
      {9, 9, 3, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},  // out of range: no prefix
  };
  for (const Case& c : cases) {
    gTyreGrip = gTyreSideGrip = gTyreRolling = gTyreRadiusFactor = gStiffSuspension = -5.0f;
    config_.tyreType = c.tyre;
    config_.suspension = c.suspension;
    config_.stiffSuspension = c.stiff;
    CfgList settings;
    ASSERT_TRUE(Load(&settings));
    const std::string what = std::to_string(c.tyre) + "/" + std::to_string(c.suspension);
    EXPECT_FLOAT_EQ(gTyreGrip, c.grip) << what;
    EXPECT_FLOAT_EQ(gTyreSideGrip, c.side) << what;
    EXPECT_FLOAT_EQ(gTyreRolling, c.rolling) << what;
    EXPECT_FLOAT_EQ(gTyreRadiusFactor, c.radius) << what;
    EXPECT_EQ(gStiffSuspension, c.stiffness) << what;
  }
}

TEST_F(CarSetupTest, MissingSetupFileIsFatal) {
  const char* const files[] = {"car/Test/single/carsetup.cfg",
                               "car/Test/single/engines/eng/enginesetup.cfg", "cfg/kerekek.cfg",
                               "car/Settings/Single/kerekek.cfg",
                               "car/Test/single/engines/eng/engineautom.cfg"};
  config_.manualGearbox = 0;
  for (const char* file : files) {
    WriteFiles("", "", "", "", "", "");
    std::remove((folder_.Path() + "/" + file).c_str());
    PlatformForgetDirectories();
    gFatalPending = false;
    CfgList settings;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(&settings)) << file;
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending) << file;
    EXPECT_NE(reported.find("File not found"), std::string::npos) << reported;
  }
}

TEST_F(CarSetupTest, EmptySetupGivesTheDefaults) {
  CfgList settings;
  Gearbox gearbox;
  DiffLayout layout;
  ASSERT_TRUE(ReadBody(settings));
  ASSERT_TRUE(ReadGearSetup(settings, paths_, &gearbox));
  ASSERT_TRUE(ReadDiffLayout(settings, paths_, 4, &layout));
  EXPECT_EQ(body_.carSize, 1.0f);
  EXPECT_EQ(engine_.idleRpm, 800.0f);
  EXPECT_EQ(engine_.rpm, 800.0f);
  EXPECT_EQ(engine_.stallRpm, 400.0f);
  EXPECT_EQ(engine_.maxRpm, 5200.0f);
  EXPECT_EQ(engine_.engineInertia, 2.0f);
  EXPECT_EQ(body_.mass, 1.0f);
  EXPECT_EQ(body_.maxBrakeForce, 1200.0f);
  EXPECT_EQ(body_.handbrakeForce, 1600.0f);
  EXPECT_EQ(body_.inertia, 0.21527781f * 1.0f * 1.4f);
  EXPECT_EQ(body_.gyrationRadius, std::sqrt(body_.inertia));
  // The model files' own factors, normalised to the largest.
  EXPECT_EQ(body_.inertiaFactors[0], 0.5f);
  EXPECT_EQ(body_.inertiaFactors[1], 0.25f);
  EXPECT_EQ(body_.inertiaFactors[2], 1.0f);
  EXPECT_EQ(body_.driverPointFirst, SETUP_DRIVER_NONE_FIRST);
  EXPECT_EQ(body_.crossSection, 1.0f);
  EXPECT_EQ(body_.frontBrakeShare, 0.7f);
  EXPECT_EQ(body_.driverPointLast, SETUP_DRIVER_NONE_LAST);
  EXPECT_EQ(body_.rigidHull, 1);
  EXPECT_EQ(body_.brakeLimiter, 0);
  EXPECT_EQ(gearbox.gearCount, 1);
  EXPECT_FLOAT_EQ(gearbox.ratios[1], 34.9f);
  EXPECT_FLOAT_EQ(gearbox.ratios[GEAR_REVERSE], -34.9f);
  EXPECT_EQ(gearbox.lowRangeExtra, 0.0f);
  EXPECT_EQ(gearbox.gear, GEAR_NEUTRAL);
  EXPECT_EQ(layout.code, SETUP_FREE_WHEELS_NONE);
}

TEST_F(CarSetupTest, BodyKeysConvertIntoTheirFields) {
  CfgList settings;
  settings.Parse(
      "automeret = 2\ntomeg = 8\nteta = 0.5\ntetax = 4\ntetay = 8\ntetaz = 2\nfourwd = 1.7\n"
      "keresztmetszet = 3\nfeknyomelol = 0.6\nbtor_elol = 2\nbtor_teto = 3\nbtor_tetov = 4\n"
      "SOUND2 = 1.5\nSOUND3 = 2.5\n");
  config_.wheelForceLimit = 5;
  config_.crash = 1;
  ASSERT_TRUE(ReadBody(settings));
  EXPECT_EQ(body_.carSize, 2.0f);
  EXPECT_EQ(body_.invSizeSquared, 0.25f);
  EXPECT_EQ(body_.inertia, 0.5f * 2.0f * 1.4f);
  EXPECT_EQ(body_.gyrationRadius, std::sqrt(body_.inertia / 8.0f));
  EXPECT_EQ(body_.inertiaFactors[0], 0.5f);
  EXPECT_EQ(body_.inertiaFactors[1], 0.25f);
  EXPECT_EQ(body_.inertiaFactors[2], 1.0f);
  EXPECT_EQ(body_.fourWheelDrive, 1);
  EXPECT_EQ(body_.crossSection, 3.0f);
  EXPECT_EQ(body_.frontBrakeShare, 0.6f);
  EXPECT_EQ(body_.damageFactors[0], 2.0f);
  EXPECT_EQ(body_.damageFactors[1], 3.0f);
  EXPECT_EQ(body_.damageFactors[2], 4.0f);
  EXPECT_EQ(body_.soundRpm2, 1.5f);
  EXPECT_EQ(body_.soundRpm3, 2.5f);
  EXPECT_EQ(body_.brakeLimiter, 133);
  EXPECT_EQ(body_.rigidHull, 0);
}

TEST_F(CarSetupTest, DriverPointRangeIsClampedToTheBody) {
  struct Case {
    const char* keys;
    int32_t first, last;
  };
  const Case cases[] = {
      {"", SETUP_DRIVER_NONE_FIRST, SETUP_DRIVER_NONE_LAST},
      {"emberpontkezd = 5\nemberpontszam = 3\n", 5, 7},
      {"emberpontkezd = 8\nemberpontszam = 10\n", 8, 9},  // past the last point
      {"emberpontkezd = -2\nemberpontszam = 4\n", 0, 1},
      {"emberpontkezd = 12\nemberpontszam = 3\n", SETUP_DRIVER_NONE_FIRST, SETUP_DRIVER_NONE_LAST},
      {"emberpontkezd = 3\nemberpontszam = -3\n", SETUP_DRIVER_NONE_FIRST, SETUP_DRIVER_NONE_LAST},
  };
  car_.pointCount = 10;
  for (const Case& c : cases) {
    CfgList settings;
    settings.Parse(c.keys);
    ASSERT_TRUE(ReadBody(settings));
    EXPECT_EQ(body_.driverPointFirst, c.first) << c.keys;
    EXPECT_EQ(body_.driverPointLast, c.last) << c.keys;
  }
}

TEST_F(CarSetupTest, GearsAndShiftPoints) {
  CfgList settings;
  settings.Parse(
      "difiattetel = 4\nfokozatok = 3\nattetel1 = 3\nattetel2 = 2\nattetel3 = 1\nrukverc = 3.5\n"
      "terepvalto = 2.5\nautomatavalto = 1.9\nfelv1 = 0.8\nlev2 = 0.3\n");
  Gearbox gearbox;
  const float untouched = gearbox.ratios[4];
  ASSERT_TRUE(ReadGearSetup(settings, paths_, &gearbox));
  EXPECT_EQ(gearbox.gearCount, 3);
  EXPECT_EQ(gearbox.ratios[1], 12.0f);
  EXPECT_EQ(gearbox.ratios[2], 8.0f);
  EXPECT_EQ(gearbox.ratios[3], 4.0f);
  EXPECT_EQ(gearbox.ratios[4], untouched) << "ratios not read keep their construction values";
  EXPECT_EQ(gearbox.ratios[GEAR_REVERSE], -14.0f);
  EXPECT_EQ(gearbox.lowRangeExtra, 1.5f);
  EXPECT_EQ(gearbox.automatic, 1);
  EXPECT_EQ(gearbox.gear, 1) << "an automatic gearbox starts in first";
  EXPECT_EQ(gearbox.upshiftAt[1], 0.8f);
  EXPECT_EQ(gearbox.upshiftAt[2], 1.0f);
  EXPECT_EQ(gearbox.downshiftAt[2], 0.3f);
  EXPECT_EQ(gearbox.downshiftAt[3], 1.0f);
}

TEST_F(CarSetupTest, DifferentialLayouts) {
  struct Case {
    const char* keys;
    int32_t wheels, code;
  };
  const Case cases[] = {{"difimurendszer = 1\n", 6, 4},
                        {"difimurendszer = 2\n", 8, 6},
                        {"difimurendszer = 7\n", 4, SETUP_FREE_WHEELS_NONE}};
  for (const Case& c : cases) {
    CfgList settings;
    settings.Parse(c.keys);
    DiffLayout layout;
    ASSERT_TRUE(ReadDiffLayout(settings, paths_, c.wheels, &layout)) << c.keys;
    EXPECT_EQ(layout.code, c.code) << c.keys;
  }
}

TEST_F(CarSetupTest, WheelGeometryAndSuspension) {
  CfgList settings;
  settings.Parse(
      "kereksugar = 0.2\nabroncssugar = 0.5\nkerekbetolas = 1\nrugoallando1 = 0.02\n"
      "lengescsill1 = 0.05\nelmozd_ero = 0.07\nelmozd_csill = 0.6\nkerekemeles1 = 0.5\n"
      "kerekhatratolas = 0.25\nkerekteta1 = 0.03\nkerekkimax = 1\noldcs_szorzo1 = 0.9\n"
      "rugoallando0 = 99\n");
  gTyreRadiusFactor = 1.5f;
  car_.carSize = 2.0f;
  car_.position = Vec3{10.0f, 20.0f, 30.0f};
  WheelRecord wheel;
  wheel.position = Vec3{9.0f, 19.5f, 29.0f};
  wheel.velocity = Vec3{1.0f, 1.0f, 1.0f};
  wheel.steerAngle = 0.3f;
  ReadWheelSetup(settings, 1, car_, &wheel);
  EXPECT_EQ(wheel.radius, 0.4f * 1.5f);
  EXPECT_EQ(wheel.halfWidth, 0.2f);
  EXPECT_EQ(wheel.spring, 0.02f);
  EXPECT_EQ(wheel.damper, 0.05f);
  EXPECT_EQ(wheel.moveForce, 0.07f);
  EXPECT_EQ(wheel.moveDamping, 0.6f);
  EXPECT_EQ(wheel.spinInertia, 0.03f);
  EXPECT_EQ(wheel.sideGripFactor, 0.9f);
  // Scaled (-2, -1, -2); inset 0.2 toward the centre line; raised by half
  // the radius along the outward up direction; shifted back 0.25.
  EXPECT_FLOAT_EQ(wheel.mount.x, -1.75f);
  EXPECT_FLOAT_EQ(wheel.mount.z, -1.8f);
  EXPECT_FLOAT_EQ(wheel.mount.y, -1.0f + 0.5f * 0.6f);
  EXPECT_FLOAT_EQ(wheel.leverRatio, 2.0f / 1.8f);
  EXPECT_EQ(wheel.mountHeight, wheel.position.y - 20.0f) << "measured from the placed wheel";
  EXPECT_FLOAT_EQ(wheel.position.x, 10.0f - 1.75f);
  EXPECT_FLOAT_EQ(wheel.position.z, 30.0f - 1.8f);
  EXPECT_EQ(wheel.prevPosition.x, wheel.position.x);
  EXPECT_FLOAT_EQ(wheel.maxLift, wheel.mountHeight - 0.6f);
  EXPECT_EQ(wheel.velocity.x, 0.0f);
  EXPECT_EQ(wheel.steerAngle, 0.0f);
  gTyreRadiusFactor = 1.0f;
}

TEST_F(CarSetupTest, WheelDefaultsAndTheCentreLine) {
  CfgList settings;
  car_.carSize = 1.0f;
  WheelRecord wheel;
  wheel.position = Vec3{0.5f, 0.0f, 0.0f};
  ReadWheelSetup(settings, 0, car_, &wheel);
  EXPECT_FLOAT_EQ(wheel.radius, 3.64f / 24.0f);
  EXPECT_EQ(wheel.halfWidth, wheel.radius * 0.21f);
  EXPECT_EQ(wheel.spring, 0.012f);
  EXPECT_EQ(wheel.damper, 0.04f);
  EXPECT_EQ(wheel.moveForce, 0.055f);
  EXPECT_EQ(wheel.moveDamping, 0.5f);
  EXPECT_EQ(wheel.spinInertia, 0.01f);
  EXPECT_EQ(wheel.sideGripFactor, 1.0f);
  EXPECT_EQ(wheel.leverRatio, 1.0f) << "a wheel on the centre line has no lever";
  EXPECT_EQ(wheel.mount.z, 0.0f);
  EXPECT_EQ(wheel.maxLift, 0.0f);
}

struct RefusedCase {
  const char* file;  // the file that sets the bad value
  const char* keys;
  int32_t wheels;
};

TEST_F(CarSetupTest, BadValuesAreFatalNamingTheFile) {
  const RefusedCase cases[] = {
      {"carsetup.cfg", "fokozatok = 0\n", 4},
      {"enginesetup.cfg", "fokozatok = 11\n", 4},
      {"carsetup.cfg", "difiattetel = 0\n", 4},
      {"enginesetup.cfg", "fokozatok = 2\nattetel2 = -1\n", 4},
      {"carsetup.cfg", "rukverc = -3.5\n", 4},
      {"carsetup.cfg", "tomeg = 0\n", 4},
      {"enginesetup.cfg", "teta = -1\n", 4},
      {"carsetup.cfg", "tetax = 0\n", 4},
      {"enginesetup.cfg", "tetaz = nan\n", 4},
      {"carsetup.cfg", "automeret = 0\n", 4},
      {"enginesetup.cfg", "ALAPJARAT = 0\n", 4},
      {"enginesetup.cfg", "MAXFORDULATSZAM = -1\n", 4},
      {"enginesetup.cfg", "SOUND2 = 0\n", 4},
      {"carsetup.cfg", "SOUND3 = -2000\n", 4},
      {"carsetup.cfg", "", 5},
      {"carsetup.cfg", "", 2},
      {"enginesetup.cfg", "difimurendszer = 2\n", 4},
      {"carsetup.cfg", "fourwd = 800\n", 4},
      {"enginesetup.cfg", "fourwd = -1\n", 4},
      {"carsetup.cfg", "fourwd = nan\n", 4},
      {"carsetup.cfg", "automatavalto = 1e30\n", 4},
      {"enginesetup.cfg", "automatavalto = nan\n", 4},
  };
  for (const RefusedCase& c : cases) {
    const bool inEngine = std::strcmp(c.file, "enginesetup.cfg") == 0;
    WriteFiles(inEngine ? "" : c.keys, inEngine ? c.keys : "", "", "", "", "");
    CfgList settings;
    ASSERT_TRUE(Load(&settings));
    Gearbox gearbox;
    DiffLayout layout;
    ::testing::internal::CaptureStderr();
    const bool read = ReadBody(settings) && ReadGearSetup(settings, paths_, &gearbox) &&
                      ReadDiffLayout(settings, paths_, c.wheels, &layout);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(read) << c.keys << c.wheels;
    EXPECT_TRUE(gFatalPending) << c.keys;
    EXPECT_NE(reported.find(c.file), std::string::npos) << c.keys << ": " << reported;
    gFatalPending = false;
  }
}

// The whole load on a four-wheel record: curves, wheels, partners, the
// differential tree, the gearbox, the drive factors and the size scaling.
class CarSetupLoad : public CarSetupTest {
 protected:
  void SetUp() override {
    CarSetupTest::SetUp();
    for (const char* name : kEngineCurves) {
      folder_.Write(std::string("car/Test/single/engines/eng/") + name,
                    Fv(0.0f, 1000.0f, 0.0f, 200.0f));
    }
    for (const char* mode : {"Single", "Multi"}) {
      folder_.Write(std::string("car/Settings/") + mode + "/kerek_csusz.fv", Fv(0, 18, 0, 1));
      folder_.Write(std::string("car/Settings/") + mode + "/kerekold_csusz.fv", Fv(0, 9, 0, 1));
    }
    car_.settings = &settings_;
    car_.wheelCount = 4;
    car_.wheels = wheels_;
    car_.pointCount = 2;
    car_.bodyPoints = points_[0];
    car_.loadedPoints = points_[1];
    car_.worldPoints = points_[2];
    for (auto& set : points_) set[1] = Vec3{1.0f, 2.0f, 3.0f};
    for (int i = 0; i < 6; ++i) car_.box[i] = float(i);
    car_.pointsRadius = 4.0f;
    const Vec3 corners[] = {{-1, -0.5f, -1}, {-1, -0.5f, 1}, {1, -0.5f, -1}, {1, -0.5f, 1}};
    for (int i = 0; i < 4; ++i) wheels_[i].position = corners[i];
  }

  CfgList settings_;
  Wheel wheels_[4];
  Vec3 points_[3][2];
};

TEST_F(CarSetupLoad, FillsTheCar) {
  WriteFiles("automeret = 2\nfokozatok = 2\n", "nyomszorzo = 1.3\n", "", "mfekszorzo = 0.9\n",
             "", "");
  ASSERT_TRUE(LoadCarSetup(&car_, kCarFolder, config_));
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(gDriveTorqueFactor, 1.3f);
  EXPECT_EQ(gEngineBrakeFactor, 0.9f);
  ASSERT_NE(car_.torqueCurve, nullptr);
  EXPECT_EQ(car_.torqueCurve->Eval(-5.0f), 0.0f) << "no torque below the band";
  EXPECT_EQ(car_.clutchCurve->Eval(1000.0f), 0.0f) << "a pressed clutch passes nothing";
  EXPECT_EQ(car_.clutchState.maxTorque, 300.0f);
  EXPECT_NE(car_.starterCurve, nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(wheels_[i].slipCurve != nullptr && wheels_[i].slipCurve->Loaded()) << i;
    EXPECT_TRUE(wheels_[i].sideSlipCurve != nullptr && wheels_[i].sideSlipCurve->Loaded()) << i;
    EXPECT_EQ(wheels_[i].partner, &wheels_[i ^ 1]) << i;
    EXPECT_EQ(wheels_[i].mount.x, i < 2 ? -2.0f : 2.0f) << "mount scaled by the car size";
  }
  EXPECT_NE(wheels_[0].slipCurve, wheels_[1].slipCurve) << "every wheel has its own curves";
  EXPECT_EQ(car_.diffs[0].links[0].node, &car_.diffs[1]);
  EXPECT_EQ(car_.diffs[0].links[1].node, &car_.diffs[2]);
  EXPECT_EQ(car_.diffs[1].links[1].wheel, &wheels_[1]);
  EXPECT_EQ(car_.diffs[2].links[0].wheel, &wheels_[2]);
  EXPECT_EQ(car_.diffs[2].kind, 1);
  EXPECT_EQ(car_.diffLayoutCode, SETUP_FREE_WHEELS_NONE);
  EXPECT_EQ(car_.gearbox.gearCount, 2);
  for (auto& set : points_) EXPECT_EQ(set[1].z, 6.0f) << "points scaled by the car size";
  EXPECT_EQ(car_.box[5], 10.0f);
  EXPECT_EQ(car_.pointsRadius, 8.0f);
}

TEST_F(CarSetupLoad, MissingCurveIsFatal) {
  for (const std::string file : {"car/Test/single/engines/eng/Kuplung.fv",
                                 "car/Settings/Single/kerekold_csusz.fv"}) {
    std::remove((folder_.Path() + "/" + file).c_str());
    PlatformForgetDirectories();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadCarSetup(&car_, kCarFolder, config_)) << file;
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending) << file;
    EXPECT_NE(reported.find("File not found"), std::string::npos) << reported;
    TearDown();
    settings_.Free();
  }
}

}  // namespace
