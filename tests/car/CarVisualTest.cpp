// The visual configuration on hand-built meshes: the keys of each group with
// their figure variants and modes, pivots through the loader's transform,
// the weights of arms and hands, the lamps' light tables, refused files
// naming their key, and the dirt tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "car/CarVisual.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "tests/car/CarVisualFixture.h"

namespace {

using namespace visual_test;

void ExpectNear(const Vec3& got, const Vec3& want, const char* what, float tolerance = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

void ExpectSame(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
      << what << ": (" << got.x << ", " << got.y << ", " << got.z << ") against (" << want.x << ", "
      << want.y << ", " << want.z << ")";
}

struct Case {
  const char* name;
  std::string extra;  // appended to the full configuration: later lines replace
  uint8_t driverFemale, coDriverFemale;
  std::function<void(RaceCar&)> check;
};

// The configuration without the lines of the keys. A key written again
// further down replaces the earlier value.
std::string Without(std::string text, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const size_t at = text.find(key + " = ");
    if (at == std::string::npos) continue;
    text.erase(at, text.find('\n', at) - at + 1);
  }
  return text;
}

std::vector<Case> Cases() {
  const std::string full = FullVisual();
  return {
      {"plain keys with the man pair", full, 0, 0,
       [](RaceCar& car) {
         ExpectNear(car.cockpitCamera, {2, 4, 6}, "eye x car size");
         EXPECT_EQ(car.armFirst, 0);
         EXPECT_EQ(car.handFirst, 12);
         EXPECT_EQ(car.headState, 1);
         EXPECT_EQ(car.headFirst, kHead);
         EXPECT_EQ(car.coDriverState, 1);
         EXPECT_EQ(car.coDriverCount, kCoDriverCount);
         EXPECT_EQ(car.dashLightFirst, kDashLight);
         EXPECT_EQ(car.outerWheelFirst, kOuterWheel);
         EXPECT_EQ(car.outerWheelCount, kOuterWheelCount);
       }},
      {"figure variants of a woman driver and a man co-driver",
       Without(full, {"KARKEZD2"}) +
           "KARKEZD_10 = 4\nKULSO_DRIVER_FEJ10_START = 41\nKULSO_DRIVER_FEJ10_NUM = 3\n"
           "KULSO_DRIVER_FEJ10_Y = 7\nCODRV0_START = 42\nCODRV0_NUM = 2\nCODRV0P_Z = 5\n"
           "KARKEZD_01 = 7\nCODRV1_START = 44\n",
       1, 0,
       [](RaceCar& car) {
         EXPECT_EQ(car.armFirst, 4);
         EXPECT_EQ(car.handFirst, 16) << "KARKEZD2 defaults to the arm range's end";
         EXPECT_EQ(car.headFirst, 41);
         EXPECT_EQ(car.headCount, 3);
         ExpectNear(car.headPivot, {8, 10, -6}, "head pivot (0, 7, 0): plain x and z, the variant's y");
         EXPECT_EQ(car.coDriverFirst, 42);
         EXPECT_EQ(car.coDriverCount, 2);
         ExpectNear(car.coDriverPivot, {10, -4, 4}, "co-driver pivot (1, 0, 5), body mapping");
       }},
      {"hub mode: the hub's mean and its face's turn", full + "KKINVERT = -1\n", 0, 0,
       [](RaceCar& car) {
         EXPECT_EQ(car.steerPivotVertex, kHub);
         ExpectNear(car.steerPivot, {0.5f, 0.5f, 5}, "hub mean");
         ExpectNear(car.steerAxis, {0, 0, -1}, "hub axis x KKINVERT");
       }},
      {"pivot vertex with a tilted column", full + "KPOS = 3\nKSZOG = 30\n", 0, 0,
       [](RaceCar& car) {
         const float a = 30.0f * 0.0174444f;
         EXPECT_EQ(car.steerPivotVertex, 3);
         EXPECT_FLOAT_EQ(car.steerTilt, 30.0f);
         ExpectNear(car.steerAxis, {0, -std::sin(a), -std::cos(a)}, "tilted column");
         ExpectSame(car.steerPivot, At(car.interior, kSteer + 3), "pivot vertex");
       }},
      {"explicit steering pivot", full + "KORMANYPIVOT.X = 2\nKORMANYPIVOT.Y = 2\nKORMANYPIVOT.Z = 2\n", 0,
       0, [](RaceCar& car) { ExpectNear(car.steerPivot, {12, 0, -2}, "mapped steering pivot"); }},
      {"no head and no co-driver",
       Without(full, {"KULSO_DRIVER_FEJ_START", "CODRV_START"}), 0, 0,
       [](RaceCar& car) {
         EXPECT_EQ(car.headState, 0);
         EXPECT_EQ(car.headFaceCount, 0);
         EXPECT_EQ(car.coDriverState, 0);
         EXPECT_EQ(car.coDriverFaceCount, 0);
       }},
      {"gauges without a pivot: the axis from the first with one",
       Without(full, {"M0POSV.X", "M1POSV.X"}) + "M0POS = 60000\n", 0, 0,
       [](RaceCar& car) {
         EXPECT_EQ(car.gaugeHasPivot[0], 0);
         EXPECT_EQ(car.gaugeHasPivot[1], 0);
         EXPECT_EQ(car.gaugeHasPivot[2], 1);
         EXPECT_EQ(car.gaugeFirst[2], kNeedles[2]);
         EXPECT_FLOAT_EQ(car.gaugeScale[1], 120.0f);
         // (C - A) x (B - A) of the needle quad in z = 0: (3, 1, 0) x (0, 1, 0) = +z, x MNEG.
         ExpectNear(car.gaugeAxis, {0, 0, -1}, "gauge axis");
         ExpectNear(car.gaugePivot[2], {12, -2, -2}, "(2, 1, 2) mapped");
       }},
      {"no gauge with a pivot: no axis",
       Without(full, {"M0POSV.X", "M1POSV.X", "M2POSV.X", "M3POSV.X"}), 0, 0,
       [](RaceCar& car) { ExpectSame(car.gaugeAxis, Vec3{}, "zero axis"); }},
      {"wiper pivots of both meshes", full + "A2PIVOT.X = 2\nA2PIVOT.Y = 2\nA2PIVOT.Z = 2\n", 0, 0,
       [](RaceCar& car) {
         ExpectSame(car.wiperPivot[0], At(car.body, 3 + 70), "body wiper on its body vertex");
         ExpectSame(car.wiperPivot[3], At(car.interior, 3 + 90), "interior wiper on its own vertex");
         ExpectSame(car.wiperPivot2[3], Vec3{6, -8, 0},
                    "second joint, interior mapping");
         ExpectNear(car.wiperPivot[2], {12, 0, -2}, "explicit interior pivot");
         EXPECT_EQ(car.wiperSign[1], -1);
         EXPECT_EQ(car.wiperRange[2][0], 60);
       }},
      {"a pivot landing on its vertex", full + "A0PIVOT.X = 2\nA0PIVOT.Y = 4\nA0PIVOT.Z = 6\n", 0, 0,
       [](RaceCar& car) { ExpectSame(car.wiperPivot[0], At(car.body, 73), "mapped onto vertex 73"); }},
  };
}

class VisualConfig : public VisualCar {
 protected:
  void SetUp() override {
    VisualCar::SetUp();
    car_->bodyMean = car_->interiorMean = Vec3{1, 2, 3};
    car_->bodyScale = car_->interiorScale = 2.0f;
    car_->bodyOffset = car_->interiorOffset = Vec3{10, 0, 0};
    Put(&car_->body, 73, {12, 4, 6});
  }
};

TEST_F(VisualConfig, EachGroupReadsItsKeysVariantsAndModes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    gGameConfig.driverFemale = c.driverFemale;
    gGameConfig.coDriverFemale = c.coDriverFemale;
    Load(c.extra);
    ASSERT_FALSE(gFatalPending);
    c.check(*car_);
  }
}

TEST_F(VisualConfig, FaceListsHoldTheirGroupsFaces) {
  Load(FullVisual());
  // Strips of n vertices have n - 2 faces, all three corners inside.
  EXPECT_EQ(car_->armFaceCount, kArmCount - 2);
  EXPECT_EQ(car_->handFaceCount, kHandCount - 2);
  EXPECT_EQ(car_->steerFaceCount, kSteerCount - 2);
  EXPECT_EQ(car_->headFaceCount, kHeadCount - 2);
  EXPECT_EQ(car_->coDriverFaceCount, kCoDriverCount - 2);
  // A face with one corner on the head counts for the head, not the arms.
  car_->body.AddFace(kHead + 7, 139, 138);
  car_->body.AddFace(kArms + 11, kHands, kHands + 1);
  Load(FullVisual());
  EXPECT_EQ(car_->headFaceCount, kHeadCount - 1);
  EXPECT_EQ(car_->headFaces[kHeadCount - 2], car_->body.faceCount - 2);
  EXPECT_EQ(car_->armFaceCount, kArmCount - 2);
  EXPECT_EQ(car_->handFaceCount, kHandCount - 2);
  // The co-driver leans back by 0.314 about x at load.
  Vec3 offset = Difference(At(car_->interior, kCoDriver), car_->coDriverPivot);
  offset.RotateAroundAxis(Vec3{1, 0, 0}, -0.314f);
  ExpectSame(car_->coDriverOffset[0], offset, "leaning offset");
  ExpectSame(car_->headOffset[2], Difference(At(car_->body, kHead + 2), car_->headPivot), "head offset");
}

// Arms and hands on a line away from the wheel's pivot at the origin.
class VisualWeights : public VisualCar {
 protected:
  void PlaceLimbs(float (*distance)(int)) {
    for (int k = 0; k < kArmCount + kHandCount; ++k) Put(&car_->body, kArms + k, {distance(k), 0, 0});
    // The hub's mean is the pivot: put it at the origin.
    const Vec3 hub[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int k = 0; k < 4; ++k) Put(&car_->interior, kHub + k, hub[k]);
  }
};

TEST_F(VisualWeights, NearestFollowsFarthestStaysAndShouldersWithFewFacesStay) {
  // Hands 1..8 units out, arms 9..20: arm vertex k lies on faces k-2, k-1, k
  // of the strip, so no arm vertex has five faces.
  PlaceLimbs([](int k) { return k < kArmCount ? 9.0f + k : 1.0f + (k - kArmCount); });
  Load(FullVisual());
  ASSERT_FALSE(gFatalPending);
  EXPECT_FLOAT_EQ(car_->handWeight[0], 1.0f);
  EXPECT_FLOAT_EQ(car_->handWeight[7], 1.0f - 7.0f / 19.0f);
  EXPECT_FLOAT_EQ(car_->armWeight[0], 1.0f - 8.0f / 19.0f) << "above 0.5 keeps its weight";
  EXPECT_FLOAT_EQ(car_->armWeight[11], 0.0f);
  EXPECT_FLOAT_EQ(car_->armWeight[5], 0.0f) << "1 - 13/19 is below 0.5 on three faces";
  // Five faces on arm vertex 5 keep its weight.
  for (int extra = 0; extra < 2; ++extra) car_->body.AddFace(kArms + 5, kArms + 1, kArms + 2);
  Load(FullVisual());
  EXPECT_FLOAT_EQ(car_->armWeight[5], 1.0f - 13.0f / 19.0f);
  EXPECT_FLOAT_EQ(car_->armWeight[6], 0.0f);
}

TEST_F(VisualWeights, AllAtOneDistanceFollowTheWheelWholly) {
  PlaceLimbs([](int) { return 4.0f; });
  Load(FullVisual());
  for (int k = 0; k < kArmCount; ++k) EXPECT_EQ(car_->armWeight[k], 1.0f) << k;
  for (int k = 0; k < kHandCount; ++k) EXPECT_EQ(car_->handWeight[k], 1.0f) << k;
}

// The lamps: headlight 0 a square of side 2 round the origin, headlight 1 a
// smaller square round (0, 0, 100); brake light 2 round (0, 0, -50).
class LightTables : public VisualCar {
 protected:
  void SetUp() override {
    VisualCar::SetUp();
    const Vec3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int k = 0; k < 4; ++k) {
      Put(&car_->body, kLamps[0] + k, corners[k]);
      Put(&car_->body, kLamps[1] + k, Sum(Scaled(corners[k], 0.5f), Vec3{0, 0, 100}));
      Put(&car_->body, kLamps[2] + k, Sum(Scaled(corners[k], 0.1f), Vec3{0, 0, -50}));
      Put(&car_->body, kLamps[3] + k, Sum(Scaled(corners[k], 0.1f), Vec3{0, 0, -80}));
    }
    Put(&car_->body, 130, {0.6f, 0, 0});      // 0.6 from headlight 0
    Put(&car_->body, 131, {0, 0, -50.25f});   // 0.25 from brake light 2
    Put(&car_->body, 132, {0, 0, 0});         // on headlight 0's centre
  }
  const float* Colour(int light, int vertex) const { return car_->lightVertexColour[light][vertex]; }
};

TEST_F(LightTables, HeadlightsByTheLargerLampsReachBrakeLightsByHalfAUnit) {
  Load(FullVisual());
  ASSERT_FALSE(gFatalPending);
  ExpectSame(car_->headlightCentre[0], Vec3{}, "centre 0");
  // E = 2 (the larger lamp), R = 1.2: at 0.6 the share is 0.75.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(Colour(0, 130)[c], 0.75f * 255.0f * 1.8f, 1e-3f);
  EXPECT_FLOAT_EQ(Colour(0, 132)[0], 255.0f * 1.8f);
  EXPECT_EQ(Colour(0, kLamps[1])[0], 0.0f) << "100 units away";
  EXPECT_EQ(Colour(0, kLamps[0])[0], 0.0f) << "its own corners lie beyond R";
  const float glow[3] = {255, 12, 42};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(Colour(2, 131)[c], 0.75f * glow[c], 1e-3f);
  EXPECT_FLOAT_EQ(Colour(3, 131)[0], 0.0f) << "30 units from brake light 3";
  const float lamp[3] = {170, 8, 28};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(Colour(2, kLamps[2] + 1)[c], lamp[c]);
    EXPECT_EQ(Colour(3, kLamps[2] + 1)[c], 0.0f);
    EXPECT_EQ(Colour(3, kLamps[3])[c], lamp[c]);
  }
  ExpectSame(car_->lightRest[2][3], At(car_->body, kLamps[2] + 3), "rest copy");
  EXPECT_EQ(car_->brakeGlowOn[0], 1.0f);
  EXPECT_EQ(gDirtLevelA, 0.45f);
  EXPECT_EQ(gDirtLevelB, 1.0f);
}

TEST_F(LightTables, EmptyGroupsLightNothingAndALampOfNoSizeOnlyItsCentre) {
  Load(FullVisual() + "L0 = 132\nL0NUM = 1\nL1NUM = 0\nL3NUM = 0\n");
  ASSERT_FALSE(gFatalPending);
  for (int j = 0; j < kBodyVertices; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(Colour(1, j)[0], 0.0f);
    EXPECT_EQ(Colour(3, j)[2], 0.0f);
    EXPECT_EQ(Colour(0, j)[1], j == 132 ? 255.0f * 1.8f : 0.0f) << "R = 0";
    EXPECT_TRUE(std::isfinite(Colour(2, j)[0]));
  }
}

struct Refusal {
  const char* name;
  std::string visual;
  const char* key;
};

std::vector<Refusal> Refusals() {
  const std::string full = FullVisual();
  return {
      {"no arms", full + "KARNUM = 0\nKARKEZD = 60000\n", nullptr},
      {"arms past the body", Without(full, {"KARKEZD"}) + "KARKEZD = 130\n", "KARNUM"},
      {"more arm vertices than 96", Without(full, {"KARNUM"}) + "KARNUM = 97\n", "KARNUM"},
      {"hands past the body", Without(full, {"KARKEZD2"}) + "KARKEZD2 = 135\n", "KEZNUM"},
      {"outer wheel above 16", Without(full, {"KULSOKORMANY_NUM"}) + "KULSOKORMANY_NUM = 17\n",
       "KULSOKORMANY"},
      {"needle past the interior", Without(full, {"M3POS"}) + "M3POS = 127\n", "M3POS"},
      {"nine wipers", Without(full, {"ABLNUM2"}) + "ABLNUM2 = 7\n", "ABLNUM2"},
      {"wiper above 40 vertices", Without(full, {"A1NUM"}) + "A1NUM = 41\n", "A1NUM"},
      {"wiper past the interior", Without(full, {"A3START"}) + "A3START = 110\n", "A3NUM"},
      {"wiper's own pivot past the mesh",
       Without(full, {"APOS", "A0NUM"}) + "APOS = 200\nA0NUM = 1\n", "A0START"},
      {"lamp of 51 vertices", Without(full, {"L2NUM"}) + "L2NUM = 51\n", "L2NUM"},
      {"dashboard light past the interior", Without(full, {"MFAL"}) + "MFAL = 128\n", "MFAL"},
      {"head past the body", Without(full, {"KULSO_DRIVER_FEJ_NUM"}) + "KULSO_DRIVER_FEJ_NUM = 101\n",
       "KULSO_DRIVER_FEJ_NUM"},
      {"co-driver past the interior", Without(full, {"CODRV_START"}) + "CODRV_START = 125\n",
       "CODRV_NUM"},
      {"steering past the interior", Without(full, {"KSTART"}) + "KSTART = 120\n", "KNUM"},
      {"hub of two vertices", Without(full, {"KKOZNUM"}) + "KKOZNUM = 2\n", "KKOZNUM"},
      {"pivot vertex past the interior", full + "KPOS = 200\n", "KPOS"},
      {"default arm counts on a small body",
       Without(full, {"KARNUM", "KEZNUM", "KARKEZD", "KARKEZD2"}) + "KARKEZD = 120\n", "KARNUM"},
  };
}

TEST_F(VisualConfig, RangesOutsideTheirMeshOrCapacityAreFatalNamingTheKey) {
  for (const Refusal& r : Refusals()) {
    SCOPED_TRACE(r.name);
    gFatalPending = false;
    const std::string output = LoadRefused(r.visual);
    if (r.key == nullptr) {
      EXPECT_FALSE(gFatalPending) << "a count of 0 always fits: " << output;
      continue;
    }
    EXPECT_TRUE(gFatalPending);
    EXPECT_NE(output.find(std::string("Bad car visual file car\\Test\\carvisual.cfg: ") + r.key),
              std::string::npos)
        << output;
  }
}

TEST_F(VisualConfig, ATwoPartWiperCarNeedsTwoWipersInEachMeshOfTwentySixVertices) {
  car_->raba = 1;
  Load(FullVisual());
  EXPECT_FALSE(gFatalPending);
  const std::pair<const char*, const char*> changes[] = {{"A2NUM = 25\n", ": A2NUM"},
                                                          {"ABLNUM2 = 1\n", ": ABLNUM"}};
  for (const auto& change : changes) {
    gFatalPending = false;
    const std::string output = LoadRefused(FullVisual() + change.first);
    EXPECT_TRUE(gFatalPending) << change.first;
    EXPECT_NE(output.find(change.second), std::string::npos) << output;
  }
}

TEST_F(VisualConfig, BodyOfMoreVerticesThanTheLightTablesIsRefused) {
  FillMesh(&car_->body, 3001, 20.0f);
  const std::string output = LoadRefused(FullVisual());
  EXPECT_TRUE(gFatalPending);
  EXPECT_NE(output.find("carvisual.cfg: L0"), std::string::npos) << output;
}

TEST(DirtTables, FollowTheRunningSequenceAndEndInTheBlob) {
  gRandomAltState = 1234;
  BuildDirtTables();
  gRandomAltState = 1234;
  for (int s = 0; s < DIRT_STAMPS; ++s) {
    for (int row = 0; row < DIRT_PATCH_SIZE; ++row) {
      for (int col = 0; col < DIRT_PATCH_SIZE; ++col) {
        ASSERT_EQ(gDirtPatchNoise[s][row][col], RandomFloatAlt());
      }
    }
    for (int e = 0; e < DIRT_RANDOM_DROPS; ++e) {
      const float r1 = RandomFloatAlt(), r2 = RandomFloatAlt(), r3 = RandomFloatAlt();
      const int row = static_cast<int>(r1 * 8 - 4), col = static_cast<int>(r2 * 8 - 4);
      ASSERT_GE(row, -3);
      ASSERT_LE(row, 3);
      ASSERT_EQ(gDirtDropOffset[s][e], row * 256 + col);
      ASSERT_EQ(gDirtDropWeight[s][e], r3 * std::sqrt(r1 * r1 + r2 * r2) * 10.0f);
    }
    for (int e = DIRT_RANDOM_DROPS; e < DIRT_DROPS; ++e) {
      ASSERT_EQ(gDirtDropOffset[s][e], DirtBlobOffset[e - DIRT_RANDOM_DROPS]);
      ASSERT_EQ(gDirtDropWeight[s][e], DirtBlobWeight[e - DIRT_RANDOM_DROPS]);
    }
  }
  EXPECT_EQ(gDirtDropOffset[0][DIRT_DROPS - 1], 254);
  EXPECT_EQ(gDirtDropOffset[0][DIRT_RANDOM_DROPS + 8], 0) << "the centre";
}

}  // namespace
