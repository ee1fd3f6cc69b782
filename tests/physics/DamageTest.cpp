// Damage and deformation on hand-built hulls: the zone measurement and its
// schedule, the damage table, the skin rebuilt over dirty triangles only,
// the crushed interior and its return, and the repair of a crashed car.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "BoxCar.h"
#include "StepDoubles.h"
#include "core/Engine.h"
#include "physics/CarPhysics.h"

namespace {

// Hull points one per zone: front, rear, side of positive z, side of
// negative z, roof (which is also the side of z <= 0), and a bottom point.
void BuildZoneHull(CarPhysics& car) {
  const Vec3 points[] = {{-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                         {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
  car.pointCount = 6;
  car.bodyPoints = new Vec3[6];
  car.loadedPoints = new Vec3[6];
  car.pointInfo = new PointInfo[6];
  for (int32_t i = 0; i < 6; ++i) car.bodyPoints[i] = car.loadedPoints[i] = points[i];
  car.pointsMin.Set(-2.0f, -1.0f, -1.0f);
  car.pointsMax.Set(2.0f, 1.0f, 1.0f);
}

enum : int { SIDE_POSITIVE = 2, SIDE_OTHER = 3, ROOF = 4, FRONT = 6, REAR = 7 };

// 1 when this call of UpdateDamageZones measured (it clears the unused slot 0).
bool Measured(CarPhysics& car) {
  car.zoneMaximum[0] = 123.0f;
  car.UpdateDamageZones();
  return car.zoneMaximum[0] == 0.0f;
}

class Damage : public ::testing::Test {
 protected:
  void SetUp() override {
    stepdouble::Reset();
    gMultiCar = 0;
    car.hullDenting = 1;
  }
  void TearDown() override { gMultiCar = 0; }

  void BuildSkinnedBox() { BuildSkinnedBox(car, owner.body); }
  // The box car with one body-mesh vertex over the centre of each triangle,
  // marked at 1000 until a rebuild writes it.
  static void BuildSkinnedBox(CarPhysics& car, Mesh& body) {
    cartest::BuildBoxCar(car, 2.0f, 0.6f, 0.9f);
    car.skinVertexCount = car.triangleCount;
    car.skinCoords = new Vec3[car.triangleCount];
    car.skinRestCoords = new Vec3[car.triangleCount];
    for (int32_t t = 0; t < car.triangleCount; ++t) {
      BodyTriangle& tri = car.triangles[t];
      tri.listCount = 1;
      tri.vertexList = new int16_t[1]{static_cast<int16_t>(t)};
      car.skinCoords[t] = car.skinRestCoords[t] = Vec3{1.0f / 3.0f, 1.0f / 3.0f, 0.0f};
      body.AddVertex(1000.0f, 1000.0f, 1000.0f);
    }
  }
  // The body-mesh position of a body-frame point.
  static Vec3 MeshOf(const Vec3& p) { return Vec3{24.0f * p.z, 24.0f * p.y, -24.0f * p.x}; }
  static Vec3 Centre(const CarPhysics& car, const BodyTriangle& tri) {
    Vec3 c = car.bodyPoints[tri.a];
    c.Add(car.bodyPoints[tri.b]);
    c.Add(car.bodyPoints[tri.c]);
    c.DivideBy(3.0f);
    return c;
  }
  static Vec3 VertexOf(const Mesh& mesh, int i) {
    return Vec3{mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
  }

  CarPhysics car;
  stepdouble::Car owner;
};

TEST_F(Damage, ZonesAreMeasuredOnTheFirstCallAndEveryTenthAfter) {
  BuildZoneHull(car);
  std::vector<int> measuredOn;
  for (int call = 1; call <= 25; ++call) {
    if (Measured(car)) measuredOn.push_back(call);
  }
  EXPECT_EQ(measuredOn, (std::vector<int>{1, 11, 21}));
}

TEST_F(Damage, EachPointCountsInItsZoneAndTheRoofIndependently) {
  const struct {
    int32_t point;
    std::vector<int> zones;
  } cases[] = {
      {0, {FRONT}}, {1, {REAR}}, {2, {SIDE_POSITIVE}}, {3, {SIDE_OTHER}}, {4, {SIDE_OTHER, ROOF}},
  };
  for (const auto& c : cases) {
    CarPhysics hull;
    BuildZoneHull(hull);
    hull.bodyPoints[c.point].y -= 0.2f;
    hull.UpdateDamageZones();
    for (int zone = 0; zone < CAR_DAMAGE_ZONES; ++zone) {
      const bool dented = std::find(c.zones.begin(), c.zones.end(), zone) != c.zones.end();
      EXPECT_NEAR(hull.zoneMaximum[zone], dented ? 0.2f : 0.0f, 1e-6f) << c.point << " zone " << zone;
    }
  }
  // The side of z <= 0 holds points 3, 4 and 5: the average over three.
  CarPhysics hull;
  BuildZoneHull(hull);
  hull.bodyPoints[3].x += 0.3f;
  hull.UpdateDamageZones();
  EXPECT_NEAR(hull.zoneAverage[SIDE_OTHER], 0.1f, 1e-6f);
  EXPECT_NEAR(hull.zoneMaximum[SIDE_OTHER], 0.3f, 1e-6f);
}

TEST_F(Damage, RoofClearanceAndFrontDamageFollowTheirZones) {
  BuildZoneHull(car);
  EXPECT_TRUE(Measured(car));
  EXPECT_EQ(car.roofClearance, 1.0f);
  EXPECT_EQ(car.frontDamage, 0.0f);
  car.bodyPoints[4].y -= 0.05f;  // roof: the side of z <= 0 as well
  car.bodyPoints[0].x += 0.1f;   // the only front point: average and maximum 0.1
  car.damageCountdown = 0;
  EXPECT_TRUE(Measured(car));
  EXPECT_NEAR(car.roofClearance, 1.0f - 8.0f * 0.05f, 1e-6f);
  EXPECT_NEAR(car.frontDamage, 4.0f * 0.2f, 1e-6f);
  car.bodyPoints[4].y -= 0.2f;
  car.bodyPoints[0].x += 0.2f;
  car.damageCountdown = 0;
  EXPECT_TRUE(Measured(car));
  EXPECT_EQ(car.roofClearance, 0.0f) << "never below 0";
  EXPECT_EQ(car.frontDamage, 1.0f) << "never above 1";
}

TEST_F(Damage, TheDamageTableScalesZonesAndWheels) {
  car.wheelCount = 3;
  car.wheels = new Wheel[3];
  const float* clean = car.GetDamageValues();
  for (int i = 0; i < CAR_DAMAGE_VALUE_COUNT; ++i) EXPECT_EQ(clean[i], 0.0f) << i;

  car.zoneAverage[FRONT] = 0.1f;
  car.zoneMaximum[FRONT] = 0.2f;
  car.zoneAverage[REAR] = 0.3f;
  car.zoneMaximum[REAR] = 0.275f;  // 0.575: just at the limit
  car.zoneAverage[SIDE_OTHER] = 0.01f;
  car.zoneMaximum[SIDE_POSITIVE] = 0.02f;
  car.zoneAverage[ROOF] = 2.0f;
  car.wheels[0].health = 0.5f;
  car.wheels[2].health = 0.2f;
  const float* values = car.GetDamageValues();
  const float want[] = {34200.0f, 65535.0f, 1140.0f, 2280.0f, 22800.0f, 65535.0f,
                        57000.0f, 0.0f,     65535.0f};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(values[i], want[i], 0.01f) << i;
  for (int i = 9; i < CAR_DAMAGE_VALUE_COUNT; ++i) EXPECT_EQ(values[i], 0.0f) << "no wheel " << i;
  EXPECT_EQ(values, clean) << "one table, overwritten";
}

TEST_F(Damage, OnlyDirtyTrianglesMoveTheirVertices) {
  BuildSkinnedBox();
  car.SetOwnerCar(&owner);
  car.triangles[3].dirty = 1;
  car.triangles[7].dirty = 1;
  car.triangles[7].dirty = 1;  // twice: rebuilt once
  car.RebuildSkin();
  EXPECT_EQ(car.hullChanged, 1);
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    const Vec3 v = VertexOf(owner.body, t);
    EXPECT_EQ(car.triangles[t].dirty, 0);
    if (t == 3 || t == 7) {
      const Vec3 want = MeshOf(Centre(car, car.triangles[t]));
      EXPECT_NEAR(v.x, want.x, 1e-4f) << t;
      EXPECT_NEAR(v.y, want.y, 1e-4f) << t;
      EXPECT_NEAR(v.z, want.z, 1e-4f) << t;
      EXPECT_NEAR(car.triangles[t].normal.Length(), 1.0f, 1e-5f);
    } else {
      EXPECT_EQ(v.x, 1000.0f) << t;
    }
  }
  car.RebuildSkin();
  EXPECT_EQ(car.hullChanged, 0) << "nothing dirty left";
}

TEST_F(Damage, ADentShakesTheSkinExceptTheDriverInASingleCarRace) {
  for (int multi = 0; multi < 2; ++multi) {
    CarPhysics car;
    stepdouble::Car owner;
    car.hullDenting = 1;
    car.SetOwnerCar(&owner);
    BuildSkinnedBox(car, owner.body);
    gMultiCar = multi;
    car.driverPointFirst = 0;
    car.driverPointLast = 1;  // vertices 0 and 1 belong to the driver figure
    for (int32_t t = 0; t < car.triangleCount; ++t) car.triangles[t].dirty = 1;
    car.pointInfo[0].displacement.Set(0.05f, 0.0f, 0.0f);  // point 0 is in triangles 0, 4, 8
    car.RebuildSkin();
    const Vec3 rest{1.0f / 3.0f, 1.0f / 3.0f, 0.0f};
    for (int32_t t : {0, 4, 8}) {
      const Vec3& stu = car.skinCoords[t];
      const bool spared = multi == 0 && t <= 1;
      const bool moved = stu.x != rest.x || stu.y != rest.y || stu.z != rest.z;
      EXPECT_EQ(moved, !spared) << "multi " << multi << " triangle " << t;
      EXPECT_LE(std::fabs(stu.x - rest.x), 0.5f * 0.05f * 1.33f + 1e-6f);
      EXPECT_LE(std::fabs(stu.y - rest.y), 0.5f * 0.05f * 1.33f + 1e-6f);
    }
    EXPECT_EQ(car.skinCoords[1].x, rest.x) << "no dent under triangle 1: no shake";
  }
}

TEST_F(Damage, WithoutAnOwnerTheSkinAndNormalsStillFollow) {
  BuildSkinnedBox();
  car.bodyPoints[0].Set(-1.5f, -0.6f, -0.9f);
  car.triangles[0].dirty = 1;
  car.RebuildSkin();
  EXPECT_EQ(car.hullChanged, 1);
  EXPECT_NEAR(car.triangles[0].normal.Length(), 1.0f, 1e-5f);
  EXPECT_EQ(owner.body.vertices[0].x, 1000.0f) << "no mesh was written";
}

TEST_F(Damage, NoHullDentingOrARigidHullLeavesTheSkinAlone) {
  BuildSkinnedBox();
  car.SetOwnerCar(&owner);
  for (int rigid = 0; rigid < 2; ++rigid) {
    car.hullDenting = rigid ? 1 : 0;
    car.rigidHull = rigid;
    car.triangles[2].dirty = 1;
    car.RebuildSkin();
    EXPECT_EQ(car.triangles[2].dirty, 1);
    EXPECT_EQ(owner.body.vertices[2].x, 1000.0f);
  }
}

TEST_F(Damage, TheInteriorCavesInByZoneAndComesBackWhole) {
  BuildZoneHull(car);
  car.SetOwnerCar(&owner);
  // Interior vertices: two at the front (z > 10), two under the roof (y > 5
  // and z > -3), two elsewhere.
  const Vec3 loaded[] = {{1.0f, 2.0f, 12.0f}, {-3.0f, 1.0f, 15.0f}, {2.0f, 8.0f, 0.0f},
                         {-1.0f, 9.0f, 4.0f}, {0.0f, 2.0f, -10.0f}, {4.0f, 9.0f, -5.0f}};
  car.skinVertexCount = 6;
  car.meshLoadedPositions = new Vec3[6];
  car.meshVertexKeys = new int32_t[6];
  for (int i = 0; i < 6; ++i) {
    car.meshLoadedPositions[i] = loaded[i];
    car.meshVertexKeys[i] = static_cast<int32_t>(0x9e3779b9u * static_cast<uint32_t>(i + 1));
    owner.interior.AddVertex(loaded[i].x, loaded[i].y, loaded[i].z);
  }
  car.damageFactors[0] = 10.0f;
  car.damageFactors[1] = 5.0f;
  car.damageFactors[2] = -3.0f;
  car.bodyPoints[0].x += 0.1f;   // front maximum 0.1: the front moves 1.2
  car.bodyPoints[4].y -= 0.25f;  // roof maximum 0.25: the roof moves 1.0
  car.UpdateDamageZones();
  const float moves[] = {1.2f, 1.2f, 1.0f, 1.0f, 0.0f, 0.0f};
  for (int i = 0; i < 6; ++i) {
    Vec3 d = VertexOf(owner.interior, i);
    d.Sub(loaded[i]);
    if (moves[i] == 0.0f) {
      EXPECT_EQ(d.Length(), 0.0f) << i;
    } else {
      // A unit direction with its x shortened to 0.3 x.
      EXPECT_LE(d.Length(), moves[i] * 1.0001f) << i;
      EXPECT_GE(d.Length(), moves[i] * 0.3f) << i;
    }
  }
  car.ResetDamage();
  EXPECT_EQ(car.roofClearance, 1.0f);
  EXPECT_EQ(car.frontDamage, 0.0f);
  EXPECT_EQ(car.damageCountdown, 0);
  for (int i = 0; i < 6; ++i) {
    const Vec3 v = VertexOf(owner.interior, i);
    EXPECT_EQ(v.x, loaded[i].x) << i;
    EXPECT_EQ(v.y, loaded[i].y) << i;
    EXPECT_EQ(v.z, loaded[i].z) << i;
  }
}

TEST_F(Damage, RepairWithResetDamageGivesAWholeRoofAtOnce) {
  BuildSkinnedBox();
  car.SetOwnerCar(&owner);
  for (int32_t i = 0; i < car.pointCount; ++i) {
    if (car.loadedPoints[i].y > 0.0f) car.bodyPoints[i].y -= 0.3f;  // roof crushed
  }
  car.UpdateDamageZones();
  ASSERT_LT(car.roofClearance, 0.1f);
  for (int step = 0; step < 3; ++step) car.UpdateDamageZones();  // mid-countdown
  car.Repair();
  car.ResetDamage();
  EXPECT_EQ(car.roofClearance, 1.0f) << "at once, not after the next measurement";
  EXPECT_TRUE(Measured(car)) << "the next step measures";
  EXPECT_EQ(car.roofClearance, 1.0f);
  for (int i = 0; i < CAR_DAMAGE_ZONE_VALUES; ++i) EXPECT_EQ(car.GetDamageValues()[i], 0.0f) << i;
}

}  // namespace
