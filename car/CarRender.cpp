// Drawing one car each frame, after the terrain: exhaust smoke, the ghost
// recording, the moving parts, lights and shadow, then the body and wheels
// (or the interior in the in-car view), the car's particles, the rain around
// the camera, the ghost car and the tyre tracks. Every mesh is drawn in the
// car's own frame: the camera is moved by minus the mesh's drawing position
// and back.
#include <algorithm>
#include <cmath>

#include "car/CarManagger.h"
#include "car/CarVisual.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Emitters.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

Vec3 gRainPosition;

namespace {

constexpr int kInCarView = 4;
constexpr int kRoofView = 5;  // the camera on the roof: the car itself is not drawn
constexpr int kSideView = 6;
constexpr int kNeedleVertices = 4;  // vertices of one gauge needle
constexpr float kDashGlow[3] = {100.0f, 180.0f, 100.0f};
constexpr float kRainAbove = 50.0f;      // draw units above the camera
constexpr float kRainAboveSide = 10.0f;  // further up in the side view
constexpr float kRainAboveRoof = 21.0f;
constexpr float kSmokeSize = 0.35f;
constexpr float kSmokeOpacity = 240.0f;
constexpr float kSmokeDamage = 0.8f;      // front damage above which a car smokes
constexpr float kRainStepFactor = 20.0f;  // rain update units per frame-time unit

void ClearGlow(int vertexCount) {
  const int count = std::min(vertexCount, static_cast<int>(VERTEX_COLOUR_ADD_COUNT));
  for (int i = 0; i < count; ++i)
    gVertexColourAdd[i][0] = gVertexColourAdd[i][1] = gVertexColourAdd[i][2] = 0.0f;
}

// The car's orientation: columns the third axis, the second axis and the
// first axis negated; no translation.
void SetDrawMatrix(const CarPhysics& physics, Matrix4* m) {
  const Vec3 columns[3] = {physics.drawAxisZ, physics.drawAxisY,
                           Vec3{-physics.drawAxisX.x, -physics.drawAxisX.y, -physics.drawAxisX.z}};
  for (int c = 0; c < 3; ++c) {
    m->m[c] = columns[c].x;
    m->m[4 + c] = columns[c].y;
    m->m[8 + c] = columns[c].z;
  }
}

// v turned by the car's orientation.
Vec3 Turned(const Matrix4& drawMatrix, Vec3 v) {
  v.TransformToFrame(drawMatrix, Vec3{});
  return v;
}

uint8_t LightByte(float physicsX, float physicsZ) {
  const float light = gTerrainManagger.LightAt(physicsX / 3.0f, physicsZ / 3.0f);
  return static_cast<uint8_t>(std::clamp(light, 0.0f, 255.0f));
}

// Draws the mesh in the frame of `model` placed at `drawAt` (draw units).
void DrawMeshAt(Mesh* mesh, const Matrix4& model, const Vec3& drawAt, int headlights) {
  Camera::SetViewMatrix(model);
  gCamera.drawPosition.Sub(drawAt);
  mesh->Draw(gCamera, gLightDirection, headlights);
  gCamera.drawPosition.Add(drawAt);
}

// Dark exhaust smoke of a car whose front is crushed, more of it under
// throttle. The dirt timer counts the frames here; without dynamic textures
// it stays 0 and every frame may smoke.
void EmitSmoke(CarManagger& car) {
  if ((gGameLogic.gameMode == MODE_REPLAY && car.replay.IsAtEnd() != 0) ||
      car.screenMode != HUD_SCREEN_RACE || car.particles == nullptr) {
    return;
  }
  const int frame = static_cast<int>(car.dirtTimer);
  const float damage = car.physics.frontDamage;
  const float throttle = std::max(car.physics.driveThrottle, 0.0f);
  const Vec3& centre = car.physics.position;
  const Vec3 rising = Turned(car.drawMatrix, Vec3{0.0f, 0.02f, 0.0f});
  if (car.raba == 0) {
    if (frame % 5 == 0 && damage > kSmokeDamage && RandomFloatAlt() > 0.91f - throttle) {
      const float r1 = RandomFloatAlt();
      const float r2 = RandomFloatAlt();
      const float r3 = RandomFloatAlt();
      const Vec3 at =
          Sum(centre,
              Turned(car.drawMatrix, Vec3{0.4f * r1 - 0.2f, 0.4f * r2 - 0.2f, 0.4f * r3 + 0.6f}));
      car.particles->Spawn(PARTICLE_SMOKE, at, rising, kSmokeSize, kSmokeOpacity);
    }
    return;
  }
  if (frame % 5 == 0 && damage > kSmokeDamage && RandomFloatAlt() > 0.91f - throttle) {
    const Vec3 at = Sum(centre, Turned(car.drawMatrix, Vec3{-0.2f, -0.2f, 0.3f}));
    car.particles->Spawn(PARTICLE_SMOKE, at, rising, kSmokeSize, kSmokeOpacity);
  }
  if (frame % 10 == 0 && damage <= kSmokeDamage && RandomFloatAlt() > 0.8f - throttle) {
    const Vec3 at = Sum(centre, Turned(car.drawMatrix, Vec3{0.5f, 0.88f, 0.47f}));
    car.particles->Spawn(PARTICLE_SMOKE, at,
                         Turned(car.drawMatrix, Vec3{0.0005f, 0.0018f, -0.0005f}), 0.1f,
                         kSmokeOpacity);
  }
}

// The image set of the view into the car's three swapped textures, and the
// shadow image into the shadow texture with them.
void UploadImageSet(CarManagger& car, const int images[3]) {
  for (int k = 0; k < 3; ++k) gRasteriser.UploadImage(images[k], car.dynamicTexture[k]);
  gRasteriser.UploadImage(car.shadowImage, car.shadowTexture);
}

// The dashboard light range and the needles of the first two gauges glow
// green by the dashboard light level; every other interior vertex not at all.
void LightDashboard(CarManagger& car) {
  const int count = std::min(car.interior.vertexCount, static_cast<int>(VERTEX_COLOUR_ADD_COUNT));
  for (int i = 0; i < count; ++i) {
    bool lit = car.dashLightFirst != CAR_NO_VERTEX && i >= car.dashLightFirst &&
               i < car.dashLightFirst + car.dashLightCount;
    for (int g = 0; g < 2; ++g) {
      lit = lit || (car.gaugeHasPivot[g] != 0 && i >= car.gaugeFirst[g] &&
                    i < car.gaugeFirst[g] + kNeedleVertices);
    }
    for (int c = 0; c < 3; ++c)
      gVertexColourAdd[i][c] = lit ? kDashGlow[c] * gDashLightLevel : 0.0f;
  }
}

void DrawInCar(CarManagger& car) {
  gRasteriser.SetRenderMode(3);
  gRasteriser.SetDrawFlag(1);
  if (car.dinamikustextura != 0 && car.dirtTimer == 0.0f) car.viewImageSet = 1;
  if (car.viewImageSet == 1) {
    car.viewImageSet = 3;
    const int images[3] = {car.firstImage + 4, car.firstImage + 5,
                           car.firstImage + (car.raba != 0 ? 3 : 2)};
    UploadImageSet(car, images);
  }
  gRasteriser.SetSortGroup(0);
  LightDashboard(car);
  car.interior.tint[0] = car.interior.tint[1] = car.interior.tint[2] = 1.0f;
  car.interior.light = LightByte(car.drawPosition.x, car.drawPosition.z);
  DrawMeshAt(&car.interior, car.drawMatrix, PhysicsToDraw(car.drawPosition), 1);
  gRasteriser.Flush(1);
  gRasteriser.SetRenderMode(4);
  gRasteriser.SetSortGroup(1);
  if (car.particles != nullptr) {
    car.particles->SetNearLimit(8.0f);
    car.particles->Draw(gCamera);
  }
  gRainPosition = Sum(gCamera.drawPosition, Vec3{0.0f, kRainAbove, 0.0f});
  gRasteriser.Flush(1);
}

void DrawOutside(CarManagger& car) {
  gRasteriser.SetRenderMode(3);
  gRasteriser.SetDrawFlag(0);
  gRasteriser.SetSortGroup(0);
  gRasteriser.SetMipMapping(0);
  if (car.dinamikustextura != 0 && car.dirtTimer == 0.0f) car.viewImageSet = 3;
  if (car.viewImageSet == 3) {
    car.viewImageSet = 1;
    const int images[3] = {car.firstImage, car.firstImage + 1, car.firstImage + 2};
    UploadImageSet(car, images);
  }
  car.FollowAxleVertices();
  gTerrainManagger.ColourAt(car.drawPosition.x / 3.0f, car.drawPosition.z / 3.0f, &car.body.tint[0],
                            &car.body.tint[1], &car.body.tint[2]);
  for (float& channel : car.body.tint) channel = std::min(channel, 1.0f);
  const int count = std::min(car.body.vertexCount, static_cast<int>(VERTEX_COLOUR_ADD_COUNT));
  for (int l = 0; l < CAR_LIGHT_GROUPS; ++l) {
    const float level = gCarLightLevels[l];
    if (level == 0.0f) continue;
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < 3; ++c) gVertexColourAdd[i][c] += level * car.lightVertexColour[l][i][c];
    }
  }
  gRasteriser.SetSortGroup(0);
  car.body.light = LightByte(car.drawPosition.x, car.drawPosition.z);
  DrawMeshAt(&car.body, car.drawMatrix, PhysicsToDraw(car.drawPosition), 0);
  ClearGlow(car.body.vertexCount);
  for (int w = 0; w < car.physics.wheelCount; ++w) {
    const Vec3& at = car.physics.wheels[w].drawPosition;
    car.physics.GetWheelMatrix(car.wheelMatrix.m, w);
    car.wheel.light = LightByte(at.x, at.z);
    gTerrainManagger.ColourAt(at.x / 3.0f, at.z / 3.0f, &car.wheel.tint[0], &car.wheel.tint[1],
                              &car.wheel.tint[2]);
    DrawMeshAt(&car.wheel, car.wheelMatrix, PhysicsToDraw(at), 0);
  }
  gRasteriser.Flush(1);
  gRasteriser.SetRenderMode(4);
  gRasteriser.SetSortGroup(1);
  if (car.particles != nullptr) {
    car.particles->SetNearLimit(2.0f);
    car.particles->Draw(gCamera);
  }
  gRasteriser.Flush(1);
  gRainPosition = Sum(gCamera.drawPosition, Vec3{0.0f, kRainAbove, 0.0f});
  if (gCameraView == kSideView) gRainPosition.y += kRainAboveSide;
}

void DrawRain(CarManagger& car) {
  if (gRainEmitter == nullptr) return;
  gRasteriser.SetRenderMode(8);
  gRainEmitter->centre = gRainPosition;
  if (car.replay.state != REPLAY_PLAYING_PAUSED) {
    const float elapsed = gFrameTimeFactor * kRainStepFactor;
    LogPrint("R:%f\n", elapsed);
    gRainEmitter->Update(elapsed);
  }
  gRainEmitter->Draw(gRainTexture);
  gRasteriser.Flush(1);
}

void DrawGhost(CarManagger& car) {
  gRasteriser.SetRenderMode(7);
  Mesh& mesh = car.ghostPlayer.mesh;
  mesh.tint[0] = mesh.tint[1] = mesh.tint[2] = 255.0f;
  mesh.light = 255;
  Matrix4 ghostMatrix = car.drawMatrix;
  car.ghostPlayer.Play(car.physics.now, &car.drawPosition, &ghostMatrix);
  Camera::SetViewMatrix(ghostMatrix);
  const Vec3 at = PhysicsToDraw(car.drawPosition);
  gCamera.drawPosition.Sub(at);
  car.ghostPlayer.UpdateFade();
  mesh.Draw(gCamera, gLightDirection, 0);
  gCamera.drawPosition.Add(at);
  Camera::SetViewMatrix(car.drawMatrix);
  gRasteriser.Flush(1);
}

}  // namespace

void RaceCar::Render() {
  ClearGlow(body.vertexCount);
  if (dinamikustextura != 0) {
    dirtTimer += gFrameTimeFactor;
    if (dirtTimer > 30.0f) {
      PaintDirtSpots();
      PaintMudSplash();
      dirtTimer = 0.0f;
    }
  }
  drawPosition = physics.drawPosition;
  gRainPosition = PhysicsToDraw(drawPosition);
  SetDrawMatrix(physics, &drawMatrix);
  EmitSmoke(*this);
  const bool ownSingleCar = gMultiCar == 0 && isLocal != 0;
  const bool pastFirstGate = gCheckpointTable.currentGate > 0;
  if (ownSingleCar && pastFirstGate &&
      (gGameLogic.gameMode == MODE_TROPHY || gGameLogic.gameMode == MODE_CHAMPIONSHIP)) {
    ghostRecorder.Record(physics.now, drawPosition, drawMatrix);
  }
  Camera::SetViewMatrix(drawMatrix);
  AnimateCarParts();
  UpdateLightPositions();
  gRasteriser.SetSortGroup(2);
  DrawLightGlows();
  gRasteriser.SetSortGroup(3);
  DrawShadow();

  if (gCameraView == kInCarView && isLocal != 0) {
    DrawInCar(*this);
  } else if (gCameraView != kRoofView || isLocal == 0) {
    DrawOutside(*this);
  }
  gRasteriser.SetSortGroup(1);
  if (gCameraView == kRoofView) gRainPosition.y += kRainAboveRoof;
  if (isLocal != 0 && gRaining != 0) DrawRain(*this);
  if (ownSingleCar && ghostPlayer.sampleCount > 0 && pastFirstGate &&
      gGameLogic.gameMode == MODE_TROPHY) {
    DrawGhost(*this);
  }
  DrawTyreTracks();
  AnimateCoDriver();
  gRasteriser.SetMipMapping(1);
  gRasteriser.SetSortGroup(0);
}

void CarManagger::FollowAxleVertices() {
  const float size = physics.carSize;
  for (int r = 0; r < bindings.count; ++r) {
    const CarBinding& binding = bindings.records[r];
    if (binding.first >= physics.wheelCount || binding.second >= physics.wheelCount) continue;
    const float side = physics.wheels[binding.first].sideGripFactor;
    Vec3 a, b;
    physics.WorldToLocal(&a, physics.wheels[binding.first].drawPosition);
    physics.WorldToLocal(&b, physics.wheels[binding.second].drawPosition);
    a.z *= side;
    b.z *= side;
    const Vec3 origin = Scaled(binding.pointA, size);
    const Vec3 alongA = Difference(a, origin);
    const Vec3 alongB = Difference(b, origin);
    const Vec3 across = Scaled(binding.pointB, size);
    for (size_t j = 0; j < binding.vertices.size(); ++j) {
      const int32_t vertex = binding.vertices[j];
      if (vertex < 0 || vertex >= body.vertexCount) continue;
      const Vec3& k = binding.offsets[j];
      Vec3 q = origin;
      q.Add(Scaled(alongA, k.x));
      q.Add(Scaled(alongB, k.y));
      q.Add(Scaled(across, k.z));
      RasterVertex& v = body.vertices[vertex];
      v.x = q.z * kModelFileUnits;
      v.y = q.y * kModelFileUnits;
      v.z = -q.x * kModelFileUnits;
    }
  }
}
