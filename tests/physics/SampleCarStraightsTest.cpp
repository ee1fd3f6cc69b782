// Every sample vehicle at full throttle along every straight of the sample
// courses' routes, on the ground alone (no objects): from rest at the
// straight's start, steering along the route, to its end. The car stays on
// its wheels (its up axis well above the horizontal, no rollover) and its
// true speed stays within 150 km/h. The single-player tyres drive the
// single-player trophies, the network tyres the network terrain's courses.
// Each vehicle's figures are printed: the top speed, the lowest up axis and
// where.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SampleCar.h"
#include "SampleEventPath.h"

namespace {

using samplecar::kVehicles;
using samplecar::Vehicle;
using sampleevent::FlatDistance;
using sampleevent::PathDriver;

// The body's speed in world units a step on the HUD's km/h scale.
constexpr float kKmhPerUnitAStep = 520.0f;

const char* const kSingleCourses[] = {
    "terrain/single/highmoor/trophies/quarry.cfg",     "terrain/single/highmoor/trophies/tarnrun.cfg",
    "terrain/single/highmoor/trophies/cairnclimb.cfg", "terrain/single/slatevale/trophies/slatepit.cfg",
    "terrain/single/slatevale/trophies/pinecut.cfg",   "terrain/single/slatevale/trophies/ridgeway.cfg",
};
const char* const kNetworkCourses[] = {
    "terrain/multi/moorcross/trophies/moorrally.cfg",
    "terrain/multi/moorcross/trophies/beaconrun.cfg",
};

// A route point starts a straight when every chord of kChord units over the
// next kStretch units heads within kStraightDegrees of the first.
constexpr float kChord = 15.0f;
constexpr float kStretch = 90.0f;
constexpr float kStraightDegrees = 12.0f;

float TurnDegrees(const Vec3& a, const Vec3& b) {
  return std::fabs(std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z)) * 57.29578f;
}

// The route from point `first` on, `length` units of it: the last point cut
// back to end the stretch there, or where the route ends.
std::vector<Vec3> RouteFrom(const std::vector<Vec3>& route, size_t first, float length) {
  std::vector<Vec3> path = {route[first]};
  float covered = 0.0f;
  for (size_t k = first + 1; k < route.size() && covered < length; ++k) {
    const float leg = FlatDistance(route[k - 1], route[k]);
    const float f = std::min(1.0f, (length - covered) / leg);
    path.push_back(Sum(route[k - 1], Scaled(Difference(route[k], route[k - 1]), f)));
    covered += leg;
  }
  return path;
}

// The point `at` units along a path.
Vec3 Along(const std::vector<Vec3>& path, float at) {
  PathDriver walker;
  walker.path = path;
  return walker.Ahead(at);
}

// A straight of the route: from point `first`, `length` units long.
struct Straight {
  size_t first;
  float length;
};

// The route's straights: runs of points that each start kStretch straight
// units, from the first point of the run to kStretch past its last.
std::vector<Straight> Straights(const std::vector<Vec3>& route) {
  std::vector<Straight> straights;
  const auto startsStraight = [&](size_t k) {
    const std::vector<Vec3> path = RouteFrom(route, k, kStretch);
    if (path.size() < 2) return false;
    const Vec3 first = Difference(Along(path, kChord), Along(path, 0.0f));
    float length = 0.0f;
    for (size_t j = 1; j < path.size(); ++j) length += FlatDistance(path[j - 1], path[j]);
    if (length < kStretch - 0.5f) return false;
    for (float s = 5.0f; s + kChord <= kStretch; s += 5.0f) {
      if (TurnDegrees(first, Difference(Along(path, s + kChord), Along(path, s))) > kStraightDegrees) return false;
    }
    return true;
  };
  for (size_t k = 0; k + 1 < route.size(); ++k) {
    if (!startsStraight(k)) continue;
    size_t last = k;
    float length = 0.0f;
    while (last + 2 < route.size() && startsStraight(last + 1)) {
      length += FlatDistance(route[last], route[last + 1]);
      ++last;
    }
    straights.push_back({k, length + kStretch});
    k = last;
  }
  return straights;
}

// One vehicle's figures over its courses.
struct StraightsRun {
  int32_t straights = 0;
  float totalLength = 0.0f;
  float topKmh = 0.0f;
  std::string topWhere;
  float lowestUp = 1.0f;
  std::string lowestWhere;
  float groundUpThere = 1.0f;  // the ground's up axis under the car there
  float lowestOverGround = 1.0f;  // the body's up axis along the ground's, lowest
  float mostSideways = 0.0f;  // the body's left axis off the ground's plane, largest
  std::string sidewaysWhere;
  int32_t rolledSteps = 0;    // steps with the up axis below 0.5
  int32_t hullOnSide = 0;     // steps with a hull point on the ground, leaning over 30 degrees
};

class SampleCarStraights : public samplecar::SampleCarTest {
 protected:
  // From rest at the straight's start, full throttle along it, steering
  // toward the route further ahead the faster the car goes.
  void DriveStraight(const Vehicle& vehicle, const std::string& course, const std::vector<Vec3>& route,
                     const Straight& straight, StraightsRun* run) {
    PathDriver driver;
    driver.path = RouteFrom(route, straight.first, straight.length);
    CarPhysics car;
    ASSERT_NO_FATAL_FAILURE(LoadVehicle(car, vehicle));
    driver.Place(car);
    for (int32_t i = 0; i < 100; ++i) Step(car, 0, 0, CONTROL_MAX);
    const Vec3 start = car.position;
    float covered = 0.0f;
    for (int32_t step = 0; step < 60 * 1000 / PHYSICS_STEP_MS && covered < straight.length - 1.0f; ++step) {
      int32_t steer = 0, throttle = 0, brake = 0;
      driver.Controls(car, &steer, &throttle, &brake);
      const float kmh = kKmhPerUnitAStep * car.velocity.Length();
      const float left = driver.TurnTo(car, 6.0f + 0.08f * kmh);
      // Less lock the faster it goes, as a driver holds a straight.
      const float lock = 12000.0f * std::min(1.0f, 40.0f / std::max(kmh, 1.0f));
      steer = static_cast<int32_t>(std::clamp(-left * 40000.0f, -lock, lock));
      Step(car, steer, CONTROL_MAX, 0);
      ASSERT_TRUE(samplecar::Finite(car.position));
      covered = 0.0f;
      for (size_t k = 0; k < driver.leg; ++k) covered += driver.LegLength(k);
      covered += driver.along;
      const float speed = kKmhPerUnitAStep * car.velocity.Length();
      char where[160];
      std::snprintf(where, sizeof where, "%s, straight from (%.0f, %.0f), %.0f of its %.0f units, at %.1f km/h",
                    course.c_str(), start.x, start.z, covered, straight.length, speed);
      if (speed > run->topKmh) {
        run->topKmh = speed;
        run->topWhere = where;
      }
      GroundHeightAt(car.position.x, car.position.z);
      const GroundPlane ground = GroundNormal();  // into the ground
      const float overGround = -(car.axisY.x * ground.nx + car.axisY.y * ground.ny + car.axisY.z * ground.nz);
      run->lowestOverGround = std::min(run->lowestOverGround, overGround);
      if (car.axisY.y < run->lowestUp) {
        run->lowestUp = car.axisY.y;
        run->lowestWhere = where;
        run->groundUpThere = -ground.ny;
      }
      // Leaning to a side across the ground's slope.
      const float sideways = std::fabs(car.axisZ.x * ground.nx + car.axisZ.y * ground.ny + car.axisZ.z * ground.nz);
      if (sideways > run->mostSideways) {
        run->mostSideways = sideways;
        run->sidewaysWhere = where;
      }
      if (car.axisY.y < 0.5f) ++run->rolledSteps;
      if (sideways > 0.5f && car.groundPointCount > 0) ++run->hullOnSide;
    }
    ++run->straights;
    run->totalLength += straight.length;
  }

  void DriveCourse(const Vehicle& vehicle, const char* course, StraightsRun* run) {
    ASSERT_EQ(LoadGroundMap(course), 0) << course;
    const std::vector<Vec3> route = sampleevent::Route(course);
    ASSERT_GE(route.size(), 10u) << course;
    const std::vector<Straight> straights = Straights(route);
    EXPECT_FALSE(straights.empty()) << course;
    const std::string name = std::string(course).substr(std::string(course).rfind('/') + 1);
    for (const Straight& straight : straights) {
      ASSERT_NO_FATAL_FAILURE(DriveStraight(vehicle, name, route, straight, run));
    }
    FreeTaj();
  }
};

TEST_F(SampleCarStraights, EveryVehicleStaysOnItsWheelsAtFullThrottleAlongTheStraightsWithin150) {
  for (const Vehicle& vehicle : kVehicles) {
    SCOPED_TRACE(vehicle.Name());
    StraightsRun run;
    if (vehicle.multi) {
      for (const char* course : kNetworkCourses) ASSERT_NO_FATAL_FAILURE(DriveCourse(vehicle, course, &run));
    } else {
      for (const char* course : kSingleCourses) ASSERT_NO_FATAL_FAILURE(DriveCourse(vehicle, course, &run));
    }
    std::printf("%s: %d straights, %.0f units; top %.1f km/h (%s); lowest up %.3f (%s; the ground's %.3f); "
                "lowest along the ground's up %.3f; most sideways %.3f (%s)\n",
                vehicle.Name().c_str(), run.straights, run.totalLength, run.topKmh, run.topWhere.c_str(),
                run.lowestUp, run.lowestWhere.c_str(), run.groundUpThere, run.lowestOverGround, run.mostSideways,
                run.sidewaysWhere.c_str());
    EXPECT_LE(run.topKmh, 150.0f);
    // Pitching up out of a dip takes the up axis to 0.825 (34 degrees, with
    // the ground at 15); leaning sideways stays far less.
    EXPECT_GT(run.lowestUp, 0.7f) << "on its wheels: within 45 degrees of upright";
    EXPECT_LT(run.mostSideways, 0.5f) << "never leaning 30 degrees to a side off the ground";
    EXPECT_EQ(run.rolledSteps, 0) << "never rolled";
    EXPECT_EQ(run.hullOnSide, 0) << "no body contact from rolling over";
  }
}

}  // namespace
