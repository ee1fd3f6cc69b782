// A drive through the sample event's objects: the route read from the
// event, a path past its barrels and cones, through the ford's blue gate
// post and across the ford, and a driver that follows such a path at about
// 60 on the HUD. Shared by the physics tests and the frames of the drive.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/Controls.h"
#include "physics/CarPhysics.h"
#include "terrain/TerrainObjectManagger.h"

namespace sampleevent {

inline float HudSpeed(const CarPhysics& car) { return 400.0f * car.wheelSpeed; }

// Where the car's front points, flat (the front is -axisX).
inline Vec3 Front(const CarPhysics& car) {
  Vec3 f{-car.axisX.x, 0.0f, -car.axisX.z};
  f.Normalize();
  return f;
}

inline float FlatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A map point of an object (cells) as a flat world point.
inline Vec3 FlatWorld(const Vec3& mapPoint) { return Vec3{mapPoint.x * 3.0f, 0.0f, mapPoint.z * 3.0f}; }

// The route's points in world units.
inline std::vector<Vec3> Route(const char* event) {
  int32_t points[1024][2];
  const int32_t count = ReadRouteTable(event, points, 1024);
  std::vector<Vec3> route;
  for (int32_t k = 0; k < count; ++k) {
    route.push_back(Vec3{points[k][0] * 3.0f + 1.5f, 0.0f, points[k][1] * 3.0f + 1.5f});
  }
  return route;
}

// A path through the loaded event's objects, in world units, in the order
// the route passes them: the barrels and cones within 50 units of the ford's
// first blue gate post that the route reaches before that gate, farthest
// first, then the blue post nearest the last of them, then three route
// points on from the gate, across the ford and out of it.
inline std::vector<Vec3> ThroughTheObjects(const TerrainObjectManagger& objects, const std::vector<Vec3>& route) {
  const int32_t total = objects.physObjectCount + objects.eventPhysObjectCount;
  const auto nearestRoutePoint = [&](const Vec3& at) {
    size_t k = 0;
    for (size_t j = 1; j < route.size(); ++j) {
      if (FlatDistance(route[j], at) < FlatDistance(route[k], at)) k = j;
    }
    return k;
  };
  std::vector<Vec3> bluePosts;
  for (int32_t i = 0; i < total; ++i) {
    const TerrainPhysObject& o = *objects.PhysObject(i);
    if (o.type == OBJECT_PHYS_GATE_POST_B) bluePosts.push_back(FlatWorld(o.pivot));
  }
  if (bluePosts.empty() || route.empty()) return {};
  const size_t gate = nearestRoutePoint(bluePosts[0]);
  std::vector<Vec3> barrels;
  for (int32_t i = 0; i < total; ++i) {
    const TerrainPhysObject& o = *objects.PhysObject(i);
    const Vec3 at = FlatWorld(o.pivot);
    if (o.type == OBJECT_PHYS_MOVABLE && FlatDistance(at, bluePosts[0]) < 50.0f && nearestRoutePoint(at) < gate) {
      barrels.push_back(at);
    }
  }
  if (barrels.size() < 2 || gate + 3 >= route.size()) return {};
  std::sort(barrels.begin(), barrels.end(), [&](const Vec3& a, const Vec3& b) {
    return FlatDistance(a, bluePosts[0]) > FlatDistance(b, bluePosts[0]);
  });
  Vec3 post = bluePosts[0];
  for (const Vec3& p : bluePosts) {
    if (FlatDistance(p, barrels.back()) < FlatDistance(post, barrels.back())) post = p;
  }
  // Begin 15 units before the first barrel, on the line from the second.
  Vec3 back = Difference(barrels[0], barrels[1]);
  back.Normalize();
  std::vector<Vec3> path = {Sum(barrels[0], Scaled(back, 15.0f))};
  path.insert(path.end(), barrels.begin(), barrels.end());
  path.push_back(post);
  path.insert(path.end(), route.begin() + static_cast<std::ptrdiff_t>(gate) + 1,
              route.begin() + static_cast<std::ptrdiff_t>(gate) + 4);
  return path;
}

// Drives along a path at about 60 on the HUD: steers toward the point of the
// path 6 units ahead of the car's own place along it (its nearest point on
// the leg it is on or the next one, never going back), so a car pushed off
// its line by an object it knocks over rejoins the path further on instead
// of turning back for a point it has passed. At the end it brakes.
struct PathDriver {
  static constexpr float kLookAhead = 6.0f;
  std::vector<Vec3> path;
  size_t leg = 0;         // the car is along path[leg]..path[leg + 1]
  float along = 0.0f;     // units along that leg
  bool finished = false;  // within 3 units of the last point

  void Place(CarPhysics& car) const {
    const Vec3 d = Difference(path[1], path[0]);
    car.PlaceCar(path[0].x / 3.0f - 128.0f, path[0].z / 3.0f - 128.0f, 1.0f, std::atan2(-d.z, -d.x));
  }
  float LegLength(size_t k) const { return FlatDistance(path[k], path[k + 1]); }
  // Nearest point of leg k to p: distance from the leg, and units along it.
  float OnLeg(size_t k, const Vec3& p, float* t) const {
    const float length = LegLength(k);
    const Vec3 d{(path[k + 1].x - path[k].x) / length, 0.0f, (path[k + 1].z - path[k].z) / length};
    *t = std::clamp((p.x - path[k].x) * d.x + (p.z - path[k].z) * d.z, 0.0f, length);
    return std::hypot(p.x - (path[k].x + d.x * *t), p.z - (path[k].z + d.z * *t));
  }
  // The point `ahead` units along the path from the car's place.
  Vec3 Ahead(float ahead) const {
    size_t k = leg;
    float t = along + ahead;
    while (t > LegLength(k) && k + 2 < path.size()) t -= LegLength(k++);
    t = std::min(t, LegLength(k));
    const float f = t / LegLength(k);
    return Vec3{path[k].x + (path[k + 1].x - path[k].x) * f, 0.0f, path[k].z + (path[k + 1].z - path[k].z) * f};
  }
  // Radians the car must turn left to head for the point `ahead` units
  // along the path from its place.
  float TurnTo(const CarPhysics& car, float ahead) const {
    Vec3 to = Difference(Ahead(ahead), car.position);
    to.y = 0.0f;
    to.Normalize();
    const Vec3 front = Front(car);
    Vec3 c;
    front.CrossTo(&c, to);
    return std::atan2(c.y, front.Dot(to));
  }
  void Controls(const CarPhysics& car, int32_t* steer, int32_t* throttle, int32_t* brake) {
    float t = 0.0f;
    const float here = OnLeg(leg, car.position, &t);
    along = std::max(along, t);
    float tNext = 0.0f;
    const float fromNext = leg + 2 < path.size() ? OnLeg(leg + 1, car.position, &tNext) : 1e9f;
    if (leg + 2 < path.size() && (along >= LegLength(leg) || fromNext < here)) {
      ++leg;
      along = tNext;
    }
    finished = finished || FlatDistance(path.back(), car.position) < 3.0f;
    const float left = TurnTo(car, kLookAhead);
    *steer = finished ? 0 : static_cast<int32_t>(std::clamp(-left * 40000.0f, -16000.0f, 16000.0f));
    *throttle = !finished && HudSpeed(car) < 60.0f ? CONTROL_MAX * 3 / 4 : 0;
    *brake = finished ? CONTROL_MAX : 0;
  }
};

}  // namespace sampleevent
