// One car's per-frame visual work with the sample car standing on the plain
// of the sample race at night, wipers running, brakes on, dynamic textures:
//   BM_CarVisualFrame  through a batcher whose sink draws nothing: the moving
//                      parts and their rest (slots 12 and 13), the lamps and
//                      their glows seen from 2,000 draw units ahead (the
//                      terrain walk between), the shadow's clear, projection,
//                      rasterising and conversion with its 3 x 3 ground
//                      cells, and six full tyre-track rings. The shadow
//                      texture points at an empty slot so that the upload,
//                      measured on its own below, is left out. Counter
//                      "allocs": heap allocations per frame after the first
//                      (must be 0).
//   BM_DirtPasses      both dirt passes at speed on the real images.
//   BM_ShadowUpload    the shadow image into its texture through OpenGL,
//                      finished (glFinish).
// Needs a display for the car's images; runs in the generated data folder of
// the test run, or the one given:
//   xvfb-run -a ./grolvane_bench_car_visual [--benchmark options] [data folder]
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "bench/AllocationCounter.h"
#include "bench/BenchDisplay.h"
#include "bench/BenchSampleRace.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "render/opengl/PolygonManager.h"
#include "terrain/TerrainManagger.h"
#include "tests/render/NullPolygonSink.h"

namespace {

using bench::gFakeTick;
using bench::kFrameMs;
constexpr float kCameraDistance = 2000.0f;  // draw units ahead of the car
constexpr int kRingPairs = 60;              // track pairs laid per ring: more than it keeps

CarManagger* gCar = nullptr;

bool OpenRace() {
  gCar = bench::LoadSettledSampleRace(1);
  if (gCar == nullptr) return false;
  if (gCar->dinamikustextura == 0 || gCar->shadow == nullptr) {
    std::fprintf(stderr, "the car has no dynamic textures or no shadow\n");
    return false;
  }
  return true;
}

// Night, headlights on, wipers sweeping, the brake held; the camera ahead of
// the car looking back at it, camera y down.
void SetUpScene() {
  gLightIntensity = 0.3f;
  for (float& level : gCarLightLevels) level = 0.9f;
  gWiperState = 2;
  gCar->physics.brake = 1.0f;
  gCar->drawPosition = gCar->physics.drawPosition;
  // The car's orientation as Render sets it: columns the third axis, the
  // second axis and the first axis negated.
  const CarPhysics& physics = gCar->physics;
  const Vec3 columns[3] = {physics.drawAxisZ, physics.drawAxisY,
                           Vec3{-physics.drawAxisX.x, -physics.drawAxisX.y, -physics.drawAxisX.z}};
  for (int c = 0; c < 3; ++c) {
    gCar->drawMatrix.m[c] = columns[c].x;
    gCar->drawMatrix.m[4 + c] = columns[c].y;
    gCar->drawMatrix.m[8 + c] = columns[c].z;
  }
  Vec3 forward{0.0f, 0.0f, 1.0f};
  forward.TransformToFrame(gCar->drawMatrix, Vec3{});
  const Vec3 target = PhysicsToDraw(gCar->drawPosition);
  gCamera = Camera{};
  gCamera.drawPosition = Sum(target, Sum(Scaled(forward, kCameraDistance), Vec3{0.0f, 60.0f, 0.0f}));
  Vec3 look = Difference(target, gCamera.drawPosition);
  look.Normalize();
  Vec3 right;
  Vec3{0.0f, 1.0f, 0.0f}.CrossTo(&right, look);
  right.Normalize();
  Vec3 down;
  look.CrossTo(&down, right);
  const Vec3 rows[3] = {right, down, look};
  for (int r = 0; r < 3; ++r) {
    gCamera.matrix.m[4 * r] = rows[r].x;
    gCamera.matrix.m[4 * r + 1] = rows[r].y;
    gCamera.matrix.m[4 * r + 2] = rows[r].z;
  }
}

// Every ring full: pairs of skidding points 81 ms apart behind each wheel.
void FillTrackRings() {
  const Vec3 at = PhysicsToDraw(gCar->physics.drawPosition);
  for (int w = 0; w < TYRE_TRACK_WHEELS; ++w) {
    TyreTrack& ring = gCar->tyreTracks[w];
    ring.Empty();
    ring.capacity = TYRE_TRACK_SEGMENTS;
    for (int k = 0; k < kRingPairs; ++k) {
      const Vec3 left = Sum(at, Vec3{10.0f * w, 0.0f, -3.0f * k});
      const Vec3 right = Sum(left, Vec3{6.0f, 0.0f, 0.0f});
      ring.Add(k * 81, left, 1.0f, 1.0f, right, 1.0f, 1.0f);
    }
  }
}

void BM_CarVisualFrame(benchmark::State& state) {
  SetUpScene();
  FillTrackRings();
  PolygonManager* const display = gPolygonManager;
  PolygonManager nullBatcher(std::make_unique<NullPolygonSink>());
  if (!nullBatcher.Init()) {
    state.SkipWithError("no batcher");
    return;
  }
  nullBatcher.menuMode = 0;
  gPolygonManager = &nullBatcher;
  const int shadowTexture = gCar->shadowTexture;
  // The next texture index has no texture yet: nothing is uploaded, and the
  // batcher still takes the cells' triangles (indices up to 69).
  gCar->shadowTexture = gRasteriser.GetTextureCount();
  size_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const size_t before = gAllocations;
    gFakeTick += kFrameMs;
    gCar->physics.now += static_cast<int32_t>(kFrameMs);
    Camera::SetViewMatrix(gCar->drawMatrix);
    gCar->AnimateCarParts();
    gCar->UpdateLightPositions();
    gRasteriser.SetSortGroup(2);
    gCar->DrawLightGlows();
    gRasteriser.SetSortGroup(3);
    gCar->DrawShadow();
    gCar->DrawTyreTracks();
    for (int w = gCar->physics.wheelCount; w < TYRE_TRACK_WHEELS; ++w) {
      gRasteriser.BeginTranslucent(1);
      gCar->tyreTracks[w].Draw();
    }
    gRasteriser.Flush(1);
    gCar->AnimateCoDriver();
    gRasteriser.SetSortGroup(0);
    if (frames > 0) allocations += gAllocations - before;
    ++frames;
  }
  gCar->shadowTexture = shadowTexture;
  gPolygonManager = display;
  state.counters["allocs"] = frames > 1 ? double(allocations) / double(frames - 1) : 0.0;
  state.counters["segments"] = gCar->tyreTracks[0].Count() * TYRE_TRACK_WHEELS;
  state.counters["wiper"] = gCar->wiperAngle;
}

void BM_DirtPasses(benchmark::State& state) {
  gDirtLevelA = 0.0f;  // every attempt goes on
  gDirtLevelB = 0.0f;
  gCar->physics.wheelSpeed = 1.0f;
  for (auto _ : state) {
    gCar->PaintDirtSpots();
    gCar->PaintMudSplash();
  }
}

void BM_ShadowUpload(benchmark::State& state) {
  int width = 0;
  int height = 0;
  gRasteriser.GetImageSize(gCar->shadowImage, &width, &height);
  for (auto _ : state) {
    gRasteriser.UploadImage(gCar->shadowImage, gCar->shadowTexture);
    glFinish();
  }
  state.counters["side"] = width;
}

}  // namespace

BENCHMARK(BM_CarVisualFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirtPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowUpload)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  if (!OpenRace()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::CloseSampleRace();
  return 0;
}
