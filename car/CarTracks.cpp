// Tyre tracks: every frame each wheel hands its two track points to its
// ring, which lays a segment when one is due and draws all it keeps as
// translucent quads lying 0.15 draw units above the terrain.
#include <algorithm>
#include <cmath>

#include "car/CarManagger.h"
#include "car/GlassPane.h"
#include "core/Engine.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

int gTyreTrackTexture = 0;

namespace {

constexpr float kLeastSkid = 0.15f;          // below it on both sides the track breaks off
constexpr float kAlphaFrom = 0.15f;          // strength of a fully transparent corner
constexpr float kAlphaPerStrength = 300.0f;
constexpr float kMudColour[3] = {34.0f, 24.0f, 10.0f};
constexpr float kAboveGround = 0.15f;        // draw units
constexpr float kStrengthScale = 500.0f;
constexpr int kTrackRenderMode = 5;

// Moves the triangle into camera space and submits it unless all three
// corners lie beyond one clip plane. The Glide build cuts it to the planes
// its corners cross (not the far plane) and submits the projected polygon.
void SubmitTriangle(RasterVertex t[3]) {
  for (int k = 0; k < 3; ++k) {
    Vec3 p = {t[k].x, t[k].y, t[k].z};
    p.TransformToFrame(gCamera.matrix, gCamera.drawPosition);
    t[k].x = p.x;
    t[k].y = p.y;
    t[k].z = p.z;
    t[k].ComputeClipCode();
  }
  if (gGlideBuild) {
    DrawClippedTriangle(t, gTyreTrackTexture);
    return;
  }
  if ((t[0].clipCode & t[1].clipCode & t[2].clipCode) == 0) {
    gRasteriser.DrawTranslucentTriangle(&t[0], &t[1], &t[2], gTyreTrackTexture);
  }
}

// The point on the terrain under p (draw units), lifted a little.
Vec3 OnGround(Vec3 p) {
  const float cell = static_cast<float>(gTerrainManagger.cellSize);
  p.y = TerrainHeightAt(p.x / cell + 128.0f, p.z / cell + 128.0f) * gTerrainManagger.heightScale +
        kAboveGround;
  return p;
}

}  // namespace

void TyreTrackSegment::Set(int32_t layTime, const Vec3& previousLeft, const Vec3& previousRight,
                           const Vec3& left, const Vec3& right, const float strengths[4]) {
  time = layTime;
  const Vec3* points[4] = {&previousLeft, &previousRight, &left, &right};
  const float tint = gTerrainTexMul * gTerrainTexMul;
  for (int k = 0; k < 4; ++k) {
    RasterVertex& c = corners[k];
    c.x = points[k]->x;
    c.y = points[k]->y;
    c.z = points[k]->z;
    const float s = std::min(strengths[k], 1.0f);
    c.a = std::max((s - kAlphaFrom) * kAlphaPerStrength, 0.0f);
    c.r = kMudColour[0] * tint;
    c.g = kMudColour[1] * tint;
    c.b = kMudColour[2] * tint;
  }
}

void TyreTrackSegment::Draw(float fade) const {
  // Corners and texture coordinates of the two triangles.
  static constexpr int kCorner[2][3] = {{0, 1, 2}, {3, 1, 2}};
  static constexpr float kUv[2][3][2] = {{{0, 0}, {0, 1}, {1, 0}}, {{1, 1}, {0, 1}, {1, 0}}};
  for (int half = 0; half < 2; ++half) {
    RasterVertex t[3];
    for (int k = 0; k < 3; ++k) {
      t[k].Assign(corners[kCorner[half][k]]);
      t[k].a *= fade;
      t[k].u = kUv[half][k][0];
      t[k].v = kUv[half][k][1];
    }
    SubmitTriangle(t);
  }
}

void TyreTrack::Add(int32_t time, const Vec3& left, float leftStrength, float leftSkid,
                    const Vec3& right, float rightStrength, float rightSkid) {
  // The absolute difference: a clock that went back (a replay seek) still
  // lays segments once it is `spacing` away.
  if (std::abs(time - lastTime) <= spacing) return;
  if (leftSkid < kLeastSkid && rightSkid < kLeastSkid) {
    hasPrevious = 0;
  } else {
    if (hasPrevious == 1) {
      const float strengths[4] = {previousStrength[0], previousStrength[1], leftStrength,
                                  rightStrength};
      segments[head].Set(time, previousLeft, previousRight, left, right, strengths);
      if (++head == capacity) head = 0;
      if (tail == head && ++tail == capacity) tail = 0;
    } else {
      hasPrevious = 1;
    }
    previousLeft = left;
    previousRight = right;
    previousStrength[0] = leftStrength;
    previousStrength[1] = rightStrength;
  }
  lastTime = time;
}

int32_t TyreTrack::Count() const {
  const int32_t n = head - tail;
  return n < 0 ? n + capacity : n;
}

void TyreTrack::Draw() const {
  const int32_t n = Count();
  const float g = 1.0f / ((static_cast<float>(n) + 1.0f) * 0.5f);
  for (int32_t a = 0; a < n; ++a) {
    const float fade = std::min(1.0f, (static_cast<float>(a) + 1.0f) * g);
    segments[(tail + a) % capacity].Draw(fade);
  }
}

void CarManagger::AddTyreTrack(TyreTrack* track, int32_t time, const Vec3& left,
                               float leftStrength, float leftSkid, const Vec3& right,
                               float rightStrength, float rightSkid) {
  track->capacity = gMultiCar != 0 ? TYRE_TRACK_SEGMENTS_MULTI : TYRE_TRACK_SEGMENTS;
  track->spacing = gMultiCar != 0 ? TYRE_TRACK_SPACING_MULTI : TYRE_TRACK_SPACING;
  gRasteriser.BeginTranslucent(1);
  track->Add(time, left, leftStrength, leftSkid, right, rightStrength, rightSkid);
  track->Draw();
}

void CarManagger::DrawTyreTracks() {
  gRasteriser.SetRenderMode(kTrackRenderMode);
  const int wheels = std::min(physics.wheelCount, static_cast<int32_t>(TYRE_TRACK_WHEELS));
  for (int w = 0; w < wheels; ++w) {
    const Wheel& wheelRecord = physics.wheels[w];
    float m[16];
    physics.GetWheelMatrix(m, w);
    const Vec3 axle = {m[0], m[4], m[8]};
    const Vec3 at = PhysicsToDraw(wheelRecord.drawPosition);
    const Vec3 left = OnGround(Difference(at, axle));
    const Vec3 right = OnGround(Sum(at, axle));
    const float grip = wheelRecord.skidAmount;
    const float slip = wheelRecord.slipInput;
    const float strength = slip > 0.0f ? kStrengthScale * grip * slip * slip : 0.0f;
    gRasteriser.SetSortGroup(7);
    AddTyreTrack(&tyreTracks[w], physics.physicsClock, left, strength, strength, right, strength,
                 strength);
  }
  gRasteriser.Flush(1);
}
