// The race camera of the car it follows, in nine views: near and far chase,
// two fixed cameras, the in-car view with head shake and look-around, two
// cameras on the body, a roadside camera and an orbit. View changes blend,
// the eye keeps above the ground, and the engine sounds are placed from it.

#include <cmath>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/FrameClock.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainSpline.h"

namespace {

const float kPi = 3.14159265f;
const float kQuarterTurn = 0.785398163f;  // 45 degrees
const float kTinyLength = 1e-6f;

enum : int {
  VIEW_NEAR_CHASE = 0,
  VIEW_FIXED = 1,
  VIEW_FROZEN = 2,
  VIEW_FAR_CHASE = 3,
  VIEW_INSIDE = 4,
  VIEW_BONNET = 5,
  VIEW_SIDE = 6,
  VIEW_ROADSIDE = 7,
  VIEW_ORBIT = 8,
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The 3 x 3 part of a row-major matrix times v.
Vec3 Rotate(const Matrix4& m, const Vec3& v) {
  Vec3 out;
  out.Set(m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z,
          m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z);
  return out;
}

Vec3 RotateRows(const float* m, const Vec3& v) {
  Vec3 out;
  out.Set(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
          m[8] * v.x + m[9] * v.y + m[10] * v.z);
  return out;
}

// v / |v| into *out; false (and *out untouched) when v is too short or not
// finite to give a direction.
bool Direction(const Vec3& v, Vec3* out) {
  const float length = v.Length();
  if (!(length > kTinyLength) || !std::isfinite(length)) return false;
  v.DividedTo(out, length);
  return true;
}

// Lifts the eye to the ground height under it plus `margin` height steps.
void KeepAboveGround(Vec3* eye, float margin) {
  const float s = static_cast<float>(gTerrainManagger.cellSize);
  const float h = gTerrainManagger.heightScale;
  gCameraGroundHeight = (TerrainHeightAt(eye->x / s + 128.0f, eye->z / s + 128.0f) + margin) * h;
  if (eye->y < gCameraGroundHeight) eye->y = gCameraGroundHeight;
}

struct Basis {
  Vec3 right;
  Vec3 up;
  Vec3 forward;
};

// The view basis looking along `look` with `upHint` up. Where a direction
// cannot be taken (eye on the target, view along the up hint) the previous
// one stays.
void BuildBasis(const Vec3& look, const Vec3& upHint, Basis* basis) {
  Vec3 forward;
  if (!Direction(look, &forward)) return;
  Vec3 side;
  forward.CrossTo(&side, upHint);
  Vec3 right;
  if (!Direction(side, &right)) return;
  basis->forward = forward;
  basis->right = right;
  right.CrossTo(&basis->up, forward);
}


// The car's orientation: columns its third axis, its second axis, its first
// axis negated, so (0, 0, 1) is the car's forward direction.
void SetCarMatrix(const CarPhysics& physics, Matrix4* m) {
  m->SetIdentity();
  const Vec3& x = physics.drawAxisX;
  const Vec3& y = physics.drawAxisY;
  const Vec3& z = physics.drawAxisZ;
  m->m[0] = z.x;  m->m[1] = y.x;  m->m[2] = -x.x;
  m->m[4] = z.y;  m->m[5] = y.y;  m->m[6] = -x.y;
  m->m[8] = z.z;  m->m[9] = y.z;  m->m[10] = -x.z;
}

// The chase cameras' swing behind the direction of travel: the flat offset
// from the target is pulled by up to 3 units along the car's first axis.
void SwingBehindTravel(const CarPhysics& physics, Vec3* offset) {
  const float speed = physics.velocity.Length() * 60.0f;
  const float k = std::fmin(speed * speed, 3.0f);
  Vec3 flat = physics.axisX;
  flat.y = 0.0f;
  Vec3 d;
  if (!(k > 0.0f) || !Direction(flat, &d)) return;
  const float p = physics.axisX.Dot(physics.velocity);
  if (p < 0.0f) offset->Add(Scaled(d, k));
  if (p > 0.0f) offset->Sub(Scaled(d, k));
}

// The chase eye `distance` cells from the target along the flat offset,
// `rise` height steps above it.
Vec3 ChaseEye(const CarManagger& car, const Vec3& target, const Vec3& offset, float distance,
              float rise) {
  const float s = static_cast<float>(gTerrainManagger.cellSize);
  const float h = gTerrainManagger.heightScale;
  Vec3 n;
  if (!Direction(offset, &n)) {
    // The eye stood on the target: look from behind the car.
    Vec3 back = car.physics.axisX;
    back.y = 0.0f;
    if (!Direction(back, &n)) n.Set(0.0f, 0.0f, -1.0f);
  }
  Vec3 eye;
  eye.Set(target.x + distance * s * n.x, target.y + rise * h, target.z + distance * s * n.z);
  KeepAboveGround(&eye, gCameraDistance);
  return eye;
}

Vec3 RoadsideEye(CarManagger* car, const Vec3& target) {
  const float s = static_cast<float>(gTerrainManagger.cellSize);
  const float away = Difference(car->roadsidePoint, target).Length();
  if (!(away <= 4.5f * s && away >= 0.75f * s)) {
    float r = RandomFloatAlt() * 2.8f - 1.4f;
    if (r > -0.45f && r < 0.0f) r = -0.45f;
    if (r >= 0.0f && r < 0.45f) r = 0.45f;
    Vec3 local;
    local.Set(r * s, 0.0f, 3.0f * s);
    car->roadsidePoint = Sum(Rotate(car->drawMatrix, local), target);
    KeepAboveGround(&car->roadsidePoint, 3.5f * gCameraDistance);
    car->roadsideSmoothed = car->roadsidePoint;
  }
  Vec3 step = Difference(car->roadsidePoint, car->roadsideSmoothed);
  car->roadsideSmoothed.Add(Scaled(step, 1.0f / 30.0f));
  return car->roadsideSmoothed;
}

Vec3 OrbitEye(CarManagger* car, const Vec3& target) {
  const float s = static_cast<float>(gTerrainManagger.cellSize);
  const float travelled = Difference(target, gCameraTargetPrev).Length();
  car->orbitAngle += travelled / s * 4.5f * gFrameTimeFactor;
  car->orbitAngle = std::fmod(car->orbitAngle, 360.0f);
  if (!std::isfinite(car->orbitAngle)) car->orbitAngle = 0.0f;
  gCameraTargetPrev = target;
  const float a = car->orbitAngle * 6.28f / 360.0f;
  const float w = std::sin(a + kQuarterTurn) * std::cos(2.0f * a);
  const float reach = 0.5f * w + 2.0f;
  Vec3 eye;
  eye.Set(target.x + reach * s * std::sin(a) * std::sin(a + kQuarterTurn), target.y,
          target.z + reach * s * (std::cos(a) + 0.5f));
  KeepAboveGround(&eye, (2.5f - 1.5f * w) * gCameraDistance);
  return eye;
}

// The views from the car: eye and basis.
void InsideView(CarManagger* car, int view, const Vec3& target, Vec3* eye, Basis* basis) {
  const float s = static_cast<float>(gTerrainManagger.cellSize);
  Vec3 forward = {0.0f, 0.0f, 1.0f};
  Vec3 up = {0.0f, 1.0f, 0.0f};
  Vec3 right = {-1.0f, 0.0f, 0.0f};
  Vec3 offset;
  if (view == VIEW_INSIDE) {
    const float look = static_cast<float>(gLookAngle) * kPi / 360.0f;
    forward.RotateAroundAxis(up, look);
    right.RotateAroundAxis(up, look);
    float world[16];
    car->physics.GetWorldMatrix(world);
    forward = RotateRows(world, forward);
    right = RotateRows(world, right);
    offset = Rotate(car->drawMatrix, car->cockpitCamera);
    const Vec3& shake = car->physics.swayAccel;
    offset.Add(Vec3{shake.x * 100.0f, shake.y * 800.0f, shake.z * 1200.0f});
  } else {
    forward = Rotate(car->drawMatrix, forward);
    up = Rotate(car->drawMatrix, up);
    right = Rotate(car->drawMatrix, right);
    Vec3 local;
    if (view == VIEW_BONNET) {
      local.Set(0.0f, 0.03f * s, 0.0f);
    } else {
      local.Set(0.25f * s, -0.03f * s, 0.0f);
    }
    offset = Rotate(car->drawMatrix, local);
    if (view == VIEW_SIDE) {
      forward.RotateAroundAxis(up, 0.5235983f);
      right.RotateAroundAxis(up, 0.5235983f);
    }
  }
  *eye = Sum(target, offset);
  if (view != VIEW_INSIDE) KeepAboveGround(eye, 0.2f);
  BuildBasis(forward, up, basis);
}

void PlaceCamera(CarManagger* car, const Vec3& target) {
  const int view = gCameraView;
  const Vec3 worldUp = {0.0f, 1.0f, 0.0f};
  car->cameraTarget = target;
  SetCarMatrix(car->physics, &car->drawMatrix);
  Basis basis{car->cameraBasis[0], car->cameraBasis[1], car->cameraBasis[2]};
  Vec3 eye = car->cameraEye;

  if (view >= VIEW_INSIDE && view <= VIEW_SIDE) {
    InsideView(car, view, target, &eye, &basis);
  } else {
    Vec3 offset = Difference(car->cameraEye, target);
    offset.y = 0.0f;
    const bool paused = car->replay.state == REPLAY_PLAYING_PAUSED;
    if ((view == VIEW_NEAR_CHASE || view == VIEW_FAR_CHASE) && !paused) {
      SwingBehindTravel(car->physics, &offset);
    }
    if (view == VIEW_ROADSIDE) eye = RoadsideEye(car, target);
    if (view == VIEW_ORBIT) eye = OrbitEye(car, target);
    if (view == VIEW_NEAR_CHASE) eye = ChaseEye(*car, target, offset, 1.2f, 3.5f);
    if (view == VIEW_FAR_CHASE) eye = ChaseEye(*car, target, offset, 1.8f, 5.5f);
    if (view != VIEW_FROZEN) BuildBasis(Difference(target, eye), worldUp, &basis);
  }

  car->heading = Rotate(car->drawMatrix, Vec3{0.0f, 0.0f, 0.1f});
  car->drawMatrix.SetIdentity();

  if (view != car->cameraModeSeen) {
    const bool atOnce = view == VIEW_FIXED || view == VIEW_FROZEN || view == VIEW_INSIDE ||
                        view == VIEW_BONNET || view == VIEW_SIDE ||
                        car->cameraModeSeen == CAR_CAMERA_NO_MODE;
    car->cameraBlend = atOnce ? 90.0f : 0.0f;
    gCameraTargetPrev = target;
    car->cameraPrevEye = car->cameraLastEye;
    car->cameraPrevTargetOffset = Difference(target, car->cameraLastEye);
    car->cameraPrevUp = car->cameraBasis[1];
    car->cameraModeSeen = static_cast<int16_t>(view);
  }

  if (view != VIEW_ORBIT) {
    car->cameraBlend = std::fmin(car->cameraBlend + 2.0f * gFrameTimeFactor, 90.0f);
    const float b = car->cameraBlend >= 90.0f ? 1.0f : std::sin(car->cameraBlend * kPi / 180.0f);
    Vec3 look = Difference(target, eye);
    Vec3 up = worldUp;
    if (view == VIEW_ROADSIDE) {
      const Vec3& before = car->cameraPrevTargetOffset;
      look = Sum(before, Scaled(Difference(look, before), b));
      up = Sum(car->cameraPrevUp, Scaled(Difference(worldUp, car->cameraPrevUp), b));
    }
    if (b < 1.0f) eye = Sum(car->cameraPrevEye, Scaled(Difference(eye, car->cameraPrevEye), b));
    if (view == VIEW_NEAR_CHASE || view == VIEW_FIXED || view == VIEW_FAR_CHASE ||
        view == VIEW_ROADSIDE) {
      KeepAboveGround(&eye, gCameraDistance);
      BuildBasis(look, up, &basis);
    }
  }

  // Nothing that is not a number reaches the camera: the last frame's stays.
  if (!Finite(eye) || !Finite(basis.right) || !Finite(basis.up) || !Finite(basis.forward)) return;
  car->cameraLastEye = eye;
  car->cameraEye = eye;
  car->cameraBasis[0] = basis.right;
  car->cameraBasis[1] = basis.up;
  car->cameraBasis[2] = basis.forward;
  Matrix4& m = car->cameraMatrix;
  m.SetIdentity();
  const Vec3 rows[3] = {basis.right, Scaled(basis.up, -1.0f), basis.forward};
  for (int r = 0; r < 3; ++r) {
    m.m[r * 4 + 0] = rows[r].x;
    m.m[r * 4 + 1] = rows[r].y;
    m.m[r * 4 + 2] = rows[r].z;
  }
  gCamera.position = eye;
  gCamera.drawPosition = eye;
  gCamera.SetMatrices(car->drawMatrix, m);
}

}  // namespace

Vec3 PhysicsToDraw(const Vec3& p) {
  const float k = static_cast<float>(gTerrainManagger.cellSize) / 3.0f;
  Vec3 out;
  out.Set((p.x - 384.0f) * k, p.y * k, (p.z - 384.0f) * k);
  return out;
}

void RaceCar::UpdateCamera() {
  if (gTerrainSpline.FlyCamera(1) != 0) {
    const Vec3 target = PhysicsToDraw(physics.drawPosition);
    // A target that is not a number keeps last frame's camera.
    if (Finite(target)) PlaceCamera(this, target);
  }
  Vec3 toTarget = Difference(cameraTarget, cameraEye);
  toTarget.RotateByTranspose(gCamera.inverse);
  toTarget.ScaledTo(&gEngineSoundPos, 0.005f);
}
