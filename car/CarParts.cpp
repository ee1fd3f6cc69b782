// The car's moving parts for the frame being drawn: the driver's head, arms
// and hands, the steering wheel inside and out, the gauge needles, the
// wipers with the clean arc they leave on the windscreen image, and the
// co-driver. Slot 12 saves the rest positions of these vertex groups and
// writes the posed ones; after the drawing slot 13 writes the rest positions
// back, so the body deformation of the physics, which moves the same mesh
// vertices, never sees a posed vertex. The head and the co-driver are written
// from their load-time offsets and are not put back. Slot 12 also lets the
// local car's window panes break.
#include <algorithm>
#include <cmath>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"

float gHudNeedleAngle = 0.0f;
int gHudSpeed = 0;

namespace {

constexpr float kDegrees = 0.0174444f;       // degrees to radians with pi taken as 3.14
constexpr float kWheelTurn = 0.5f * 4.082f;  // steering wheel turn per radian of wheel steering
constexpr float kArmTurn = 0.5f * 3.14f;     // arms and hands per radian of wheel steering
constexpr float kHudNeedleRest = 1.0466667f;  // the HUD needle at zero rpm, radians
constexpr float kHudSpeedScale = 400.0f;
constexpr float kMetricSpeedNeedle = 0.0558222f;    // 3.2 degrees per speed unit
constexpr float kImperialSpeedNeedle = 0.0348889f;  // 2.0 degrees
constexpr int kWiperStarting = 2;
constexpr int kWiperRunning = 3;
constexpr int kWiperReset = 100;
constexpr float kWiperSweep = 1.5555556f;  // radians from parked to the far end
constexpr int kTwoPartVertices = 26;       // vertices a two-part wiper moves
constexpr int kTwoPartTail = 6;            // of them, turned back at the joint
constexpr float kHeadTurnLimit = 80.0f;
constexpr float kCoDriverTurnLimit = 230.0f;
constexpr float kCoDriverDeadTurn = 30.0f;  // turns up to this show nothing
constexpr int kLookAway = 88;               // look input beyond which the co-driver turns
constexpr int kLookBack = 40;               // below which the co-driver may turn again
// The windscreen image the wiper blade cleans: its width in texels and the
// blade in texel units about its pivot.
constexpr int kScreenImageSize = 128;
constexpr float kBladeOuter = -36.0f;
constexpr float kBladeInner = -7.0f;
const Vec3 kBladePivot{76.0f, -24.0f, 0.0f};
constexpr float kBladeRowBase = 28.0f;
constexpr uint32_t kCleanTexel = 0xdcdb;  // clear: alpha 0 in the R, G, B, A image

Vec3 PositionOf(const Mesh& mesh, int index) {
  const RasterVertex& v = mesh.vertices[index];
  return Vec3{v.x, v.y, v.z};
}

void Place(Mesh* mesh, int index, const Vec3& p) {
  RasterVertex& v = mesh->vertices[index];
  v.x = p.x;
  v.y = p.y;
  v.z = p.z;
}

void SaveRange(const Mesh& mesh, int first, int count, Vec3* rest) {
  for (int k = 0; k < count; ++k) rest[k] = PositionOf(mesh, first + k);
}

void RestoreRange(Mesh* mesh, int first, int count, const Vec3* rest) {
  for (int k = 0; k < count; ++k) Place(mesh, first + k, rest[k]);
}

Vec3 Rot(Vec3 d, const Vec3& axis, float angle) {
  d.RotateAroundAxis(axis, angle);
  return d;
}

// pivot + Rot(p - pivot, axis, angle).
Vec3 TurnAbout(const Vec3& p, const Vec3& pivot, const Vec3& axis, float angle) {
  return Sum(pivot, Rot(Difference(p, pivot), axis, angle));
}

void TurnRange(Mesh* mesh, int first, int count, const Vec3& pivot, const Vec3& axis,
               float angle) {
  for (int k = 0; k < count; ++k) {
    Place(mesh, first + k, TurnAbout(PositionOf(*mesh, first + k), pivot, axis, angle));
  }
}

template <typename Index>
void RecomputeFaceNormals(Mesh* mesh, const Index* faces, int count) {
  for (int i = 0; i < count; ++i) {
    const MeshFace& face = mesh->faces[faces[i]];
    const Vec3 a = PositionOf(*mesh, face.vertex[0]);
    Vec3 normal = Difference(PositionOf(*mesh, face.vertex[1]), a);
    normal.Cross(Difference(PositionOf(*mesh, face.vertex[2]), a));
    normal.NormalizedTo(&mesh->faceNormals[faces[i]]);
  }
}

// The slightly shaken upward axis a figure turns about.
Vec3 FigureAxis() {
  const float r1 = RandomFloatAlt();
  const float r2 = RandomFloatAlt();
  const float r3 = RandomFloatAlt();
  return Vec3{0.001f * r3, 1.0f + 0.001f * r2, 0.001f * r1};
}

// Writes the figure's vertices from its load-time offsets turned by angle.
void PoseFigure(Mesh* mesh, int first, int count, const Vec3& pivot, const Vec3* offsets,
                const Vec3& axis, float angle) {
  for (int k = 0; k < count; ++k) Place(mesh, first + k, Sum(pivot, Rot(offsets[k], axis, angle)));
}

int Sign(int value) { return (value > 0) - (value < 0); }

// The windscreen image's texel under a blade point.
void BladeTexel(float along, float angle, int* x, int* y) {
  const Vec3 end = Sum(Rot(Vec3{along, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f}, angle), kBladePivot);
  *x = static_cast<int>(end.x);
  *y = static_cast<int>(kBladeRowBase - end.y);
}

}  // namespace

void RaceCar::AnimateCarParts() { PoseCarParts(); }
void RaceCar::AnimateCoDriver() { RestCarParts(); }

namespace {

// The driver's head looks over his shoulder while the car backs up: the
// car's forward is its negated first axis, so f > 0 is reversing.
void PoseHead(CarManagger& car) {
  const CarPhysics& physics = car.physics;
  float along = physics.axisX.Dot(physics.velocity);
  const float moving = 60.0f * physics.velocity.Length();
  const float q = moving * moving;
  if (along <= 0.0f) {
    car.headState = 1;
  } else if (q > 0.0001f && car.headTurn == 0.0f && car.headState == 1) {
    car.headTurn = RandomFloatAlt() * 5.0f + 0.0001f;
  } else if (q <= 0.0001f) {
    car.headState = 1;
  }
  if (gWiperState == kWiperReset) {
    car.headState = 0;
    car.headTurn = 0.0f;
    along = 0.0f;
  }
  if (car.headTurn != 0.0f) {
    const Vec3 axis = FigureAxis();
    if (along <= 0.0f || q <= 1.0f) {
      if (car.headState == 1) {
        if (car.headTurn <= 0.0f) {
          car.headTurn = 0.0f;
        } else {
          car.headTurn -= gFrameTimeFactor * 4.0f + 0.001f * RandomFloatAlt();
        }
      }
    } else if (car.headState == 1) {
      car.headTurn += gFrameTimeFactor * 5.0f + 0.001f * RandomFloatAlt();
      if (car.headTurn > kHeadTurnLimit) {
        car.headTurn = kHeadTurnLimit;
        car.headState = 2;
      }
    }
    const float a = std::clamp(car.headTurn, 0.0f, kHeadTurnLimit);
    PoseFigure(&car.body, car.headFirst, car.headCount, car.headPivot, car.headOffset, axis,
               a * a * 0.0125f * kDegrees);
  }
  RecomputeFaceNormals(&car.body, car.headFaces, car.headFaceCount);
}

// Rpm over the maximum; an engine without a maximum reads 0.
float RevRatio(const CarPhysics& physics) {
  const float maxRpm = physics.engine.maxRpm;
  return maxRpm != 0.0f ? physics.engine.rpm / maxRpm : 0.0f;
}

void PoseGauges(CarManagger& car) {
  const CarPhysics& physics = car.physics;
  const float speed = physics.wheelSpeed;
  const float ratio = RevRatio(physics);
  const float angles[CAR_MOVING_GAUGES] = {
      ratio * car.gaugeScale[0] * kDegrees,
      car.gaugeScale[1] * speed *
          (gGameConfig.measure == 0 ? kMetricSpeedNeedle : kImperialSpeedNeedle),
      car.gaugeScale[2] * physics.engine.heatFactor * kDegrees,
      physics.engine.temperature * 0.008f * car.gaugeScale[3] * kDegrees};
  for (int g = 0; g < CAR_MOVING_GAUGES; ++g) {
    if (car.gaugeHasPivot[g] == 0) continue;
    TurnRange(&car.interior, car.gaugeFirst[g], CAR_NEEDLE_VERTICES, car.gaugePivot[g],
              car.gaugeAxis, angles[g]);
  }
  gHudNeedleAngle = ratio * car.gaugeScale[0] * kDegrees + kHudNeedleRest;
  gHudSpeed = static_cast<int>(speed * kHudSpeedScale);
}

// Hands and arms follow the wheel by their weights.
void PoseLimbs(CarManagger& car, float steer) {
  SaveRange(car.body, car.armFirst, car.armCount, car.armRest);
  SaveRange(car.body, car.handFirst, car.handCount, car.handRest);
  auto follow = [&](int first, int count, const Vec3* rest, const float* weight) {
    for (int k = 0; k < count; ++k) {
      const Vec3 d = Difference(rest[k], car.steerPivot);
      const Vec3 turned = Rot(d, car.steerAxis, steer * kArmTurn);
      Vec3 p = Sum(car.steerPivot, Scaled(d, 1.0f - weight[k]));
      p.Add(Scaled(turned, weight[k]));
      Place(&car.body, first + k, p);
    }
  };
  follow(car.handFirst, car.handCount, car.handRest, car.handWeight);
  follow(car.armFirst, car.armCount, car.armRest, car.armWeight);
  RecomputeFaceNormals(&car.body, car.armFaces, car.armFaceCount);
  RecomputeFaceNormals(&car.body, car.handFaces, car.handFaceCount);
}

// The blade's line on the windscreen image, from its outer end toward the
// pivot, the last texel not written; texels outside the image are skipped.
void WipeScreen(CarManagger& car) {
  int x1, y1, x2, y2;
  BladeTexel(kBladeOuter, car.wiperAngle, &x1, &y1);
  BladeTexel(kBladeInner, car.wiperAngle, &x2, &y2);
  const int dx = x2 - x1, dy = y2 - y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  const bool alongX = std::abs(dx) >= std::abs(dy);
  // The other coordinate on the exact line, truncated (texels with a
  // negative coordinate lie outside and are skipped).
  for (int i = 0; i < steps; ++i) {
    const int x = alongX ? x1 + i * Sign(dx) : (x1 * steps + dx * i) / steps;
    const int y = alongX ? (y1 * steps + dy * i) / steps : y1 + i * Sign(dy);
    if (x < 0 || x >= kScreenImageSize || y < 0 || y >= kScreenImageSize) continue;
    gRasteriser.SetImagePixel(car.firstImage + 2, (y * kScreenImageSize + x) * 2, kCleanTexel);
  }
}

Mesh* WiperMesh(CarManagger& car, int n) {
  return n < car.frontWiperCount ? &car.body : &car.interior;
}

void PoseWipers(CarManagger& car, const Vec3& front, const Vec3& rear) {
  const int total = car.frontWiperCount + car.interiorWiperCount;
  for (int n = 0; n < total; ++n) {
    const int i = n < car.frontWiperCount ? n : n - car.frontWiperCount;
    const bool isFront = i < 2;
    const float sign = static_cast<float>(car.wiperSign[n]);
    const float angle = isFront ? sign * car.frontWiperFactor * car.wiperAngle
                                : car.rearWiperFactor * car.wiperAngle * sign * 0.9f;
    TurnRange(WiperMesh(car, n), car.wiperRange[n][0], car.wiperRange[n][1], car.wiperPivot[n],
              isFront ? front : rear, angle);
  }
}

// Two-part wipers: wipers 0 and 1 in the body, 2 and 3 in the interior, each
// an arm about its pivot and a blade end kept upright at the joint.
void PoseTwoPartWipers(CarManagger& car, const Vec3& front) {
  if (car.frontWiperCount + car.interiorWiperCount == 0) return;
  for (int n = 0; n < 4; ++n) {
    Mesh* mesh = WiperMesh(car, n);
    const float sigma = (n % 2 == 0) ? 1.0f : -1.0f;
    const float alpha = sigma * static_cast<float>(car.wiperSign[n]) * car.frontWiperFactor *
                        car.wiperAngle;
    const int first = car.wiperRange[n][0];
    TurnRange(mesh, first, kTwoPartVertices, car.wiperPivot[n], front, alpha);
    const Vec3 joint = TurnAbout(car.wiperPivot2[n], car.wiperPivot[n], front, alpha);
    const int tail = n % 2 == 0 ? kTwoPartVertices - kTwoPartTail : 0;
    TurnRange(mesh, first + tail, kTwoPartTail, joint, front, -alpha);
  }
}

void RunWipers(CarManagger& car, bool singleCar) {
  if (gWiperState == 0) return;
  const int32_t now = car.physics.now;
  if (gWiperState == kWiperStarting) {
    gWiperState = kWiperRunning;
    car.wiperStartTime = now;
  }
  const float t = static_cast<float>(now - car.wiperStartTime);
  car.wiperAngle = (std::sin(t * 0.002f * 1.57f) + 1.0f) * 0.5f * kWiperSweep;
  if (gWiperState == kWiperReset) {
    gWiperState = 0;
    car.wiperAngle = 0.0f;
  }
  if (car.dinamikustextura != 0) WipeScreen(car);
  const Vec3 across{1.0f, 0.0f, 0.0f};
  const Vec3 front = Rot(Vec3{0.0f, 0.0f, 1.0f}, across, car.frontWiperTilt * kDegrees);
  const Vec3 rear = Rot(Vec3{0.0f, 0.0f, 1.0f}, across, car.rearWiperTilt * kDegrees);
  if (!singleCar) return;
  if (car.raba == 0) {
    PoseWipers(car, front, rear);
  } else {
    PoseTwoPartWipers(car, front);
  }
}

void ForEachWiper(CarManagger& car, bool save) {
  const int total = car.frontWiperCount + car.interiorWiperCount;
  for (int n = 0; n < total; ++n) {
    Mesh* mesh = WiperMesh(car, n);
    if (save) {
      SaveRange(*mesh, car.wiperRange[n][0], car.wiperRange[n][1], car.wiperRest[n]);
    } else {
      RestoreRange(mesh, car.wiperRange[n][0], car.wiperRange[n][1], car.wiperRest[n]);
    }
  }
}

void ForEachGauge(CarManagger& car, bool save) {
  for (int g = 0; g < CAR_MOVING_GAUGES; ++g) {
    if (car.gaugeHasPivot[g] == 0) continue;
    if (save) {
      SaveRange(car.interior, car.gaugeFirst[g], CAR_NEEDLE_VERTICES, car.gaugeRest[g]);
    } else {
      RestoreRange(&car.interior, car.gaugeFirst[g], CAR_NEEDLE_VERTICES, car.gaugeRest[g]);
    }
  }
}

// The co-driver turns toward the player while he keeps looking aside.
void PoseCoDriver(CarManagger& car) {
  if (gLookAngle < kLookBack) car.coDriverState = 1;
  if (gLookAngle > kLookAway && car.coDriverTurn == 0.0f && car.coDriverState == 1) {
    car.coDriverTurn = RandomFloatAlt() * 5.0f + 0.0001f;
  }
  if (car.coDriverTurn != 0.0f) {
    const Vec3 axis = FigureAxis();
    if (gLookAngle <= kLookAway || car.coDriverState != 1) {
      if (car.coDriverTurn <= kCoDriverDeadTurn) {
        car.coDriverTurn = 0.0f;
      } else {
        car.coDriverTurn -= gFrameTimeFactor * 4.0f + 0.001f * RandomFloatAlt();
      }
    } else {
      car.coDriverTurn += gFrameTimeFactor * 5.0f + 0.001f * RandomFloatAlt();
      if (car.coDriverTurn > kCoDriverTurnLimit) {
        car.coDriverTurn = kCoDriverTurnLimit;
        car.coDriverState = 2;
      }
    }
    const float a = std::clamp(car.coDriverTurn - kCoDriverDeadTurn, 0.0f, 60.0f);
    PoseFigure(&car.interior, car.coDriverFirst, car.coDriverCount, car.coDriverPivot,
               car.coDriverOffset, axis, -(a * a / 60.0f) * kDegrees);
  }
  RecomputeFaceNormals(&car.interior, car.coDriverFaces, car.coDriverFaceCount);
}

}  // namespace

void CarManagger::PoseCarParts() {
  const bool singleCar = gMultiCar == 0;
  if (singleCar && outerWheelFirst != -1)
    SaveRange(body, outerWheelFirst, outerWheelCount, outerWheelRest);
  if (singleCar && headState != 0) PoseHead(*this);
  SaveRange(interior, steerFirst, steerCount, steerRest);
  ForEachGauge(*this, true);
  if (singleCar) ForEachWiper(*this, true);
  UpdateGlass();
  PoseGauges(*this);
  const float steer = physics.wheelCount > 0 ? physics.wheels[0].steerAngle : 0.0f;
  TurnRange(&interior, steerFirst, steerCount, steerPivot, steerAxis, steer * kWheelTurn);
  RecomputeFaceNormals(&interior, steerFaces, steerFaceCount);
  if (singleCar) {
    if (outerWheelFirst != -1)
      TurnRange(&body, outerWheelFirst, outerWheelCount, steerPivot, steerAxis, steer * kWheelTurn);
    PoseLimbs(*this, steer);
  }
  RunWipers(*this, singleCar);
}

void CarManagger::RestCarParts() {
  const bool singleCar = gMultiCar == 0;
  if (singleCar) {
    if (outerWheelFirst != -1)
      RestoreRange(&body, outerWheelFirst, outerWheelCount, outerWheelRest);
    if (coDriverState != 0) PoseCoDriver(*this);
  }
  RestoreRange(&interior, steerFirst, steerCount, steerRest);
  if (singleCar) {
    ForEachWiper(*this, false);
    RestoreRange(&body, armFirst, armCount, armRest);
    RestoreRange(&body, handFirst, handCount, handRest);
  }
  ForEachGauge(*this, false);
}
