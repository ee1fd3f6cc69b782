// One car's fixed physics step (Step, StepCollisions, PostStep,
// UpdateTouchedObjects) of the sample car on the sample ground: at rest and
// in motion on the level plain, and at speed across the hills. The "allocs"
// counter is the heap allocations per step (must be 0).
// Run from the generated data folder, or give it:
// ./grolvane_bench_physics_step [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchSampleCar.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarPhysics.h"
#include "platform/Platform.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";

enum Drive { DRIVE_REST = 0, DRIVE_MOTION = 1, DRIVE_ROUGH = 2 };

void OneStep(CarPhysics& car, int32_t steer, int32_t throttle) {
  car.now = car.physicsClock;
  car.SetControls(steer, throttle, 0, 0, 0);  // no clutch pedal
  car.Step();
  car.StepCollisions();
  car.PostStep();
  car.UpdateTouchedObjects();
}

// Places the car and brings it to the state the benchmark measures: settled
// or rolling on the level plain (around world 600, 630), or at speed on the
// hills at the map centre.
void Prepare(CarPhysics& car, Drive drive) {
  if (drive == DRIVE_ROUGH) {
    car.PlaceCar(0.0f, 0.0f, 1.0f, 0.3f);
  } else {
    car.PlaceCar(72.0f, 82.0f, 1.0f, 0.3f);
  }
  ResetControls();
  for (int32_t step = 0; step < 150; ++step) OneStep(car, 0, 0);
  if (drive == DRIVE_REST) return;
  for (int32_t step = 0; step < (drive == DRIVE_ROUGH ? 600 : 150); ++step) OneStep(car, 0, CONTROL_MAX);
}

void BM_CarStep(benchmark::State& state) {
  const Drive drive = static_cast<Drive>(state.range(0));
  CarPhysics car;
  if (!bench::LoadSampleCar(car)) {
    state.SkipWithError("the sample car did not load");
    return;
  }
  Prepare(car, drive);
  CarPhysicsSnapshot* start = car.Clone();
  const int32_t throttle = drive == DRIVE_REST ? 0 : CONTROL_MAX;
  size_t allocations = 0;
  int32_t step = 0;
  for (auto _ : state) {
    if (++step == 400) {  // back to the prepared state, so the car stays on its course
      state.PauseTiming();
      car.RestoreSnapshot(*start);
      step = 0;
      state.ResumeTiming();
    }
    const size_t before = gAllocations;
    const int32_t steer = drive == DRIVE_REST ? 0 : static_cast<int32_t>(8000.0f * std::sin(step * 0.02f));
    OneStep(car, steer, throttle);
    allocations += gAllocations - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations),
                                                benchmark::Counter::kAvgIterations);
  state.counters["speed"] = car.velocity.Length();
  start->Free();
  delete start;
}
BENCHMARK(BM_CarStep)->Arg(DRIVE_REST)->Arg(DRIVE_MOTION)->Arg(DRIVE_ROUGH)->Unit(benchmark::kMicrosecond);

// ---- Four cars in contact: a multi-car race of four sample cars, each
// knowing the other three, placed round a point of a levelled ground and
// driven at it with full throttle. The cars bounce off each other, so the
// measured steps are the 30 after the first step in which all four touched,
// over and over. One iteration is a whole step of all four (every Step, then
// every StepCollisions, then every PostStep); "car_step" is the time per car
// and "touching" the cars in contact per step.

constexpr int kContactCars = 4;
constexpr int32_t kContactClock = 100000;
constexpr int32_t kContactSteps = 30;  // steps measured from the meeting before starting again

void ContactStep(CarPhysics* cars) {
  for (int k = 0; k < kContactCars; ++k) {
    cars[k].now = cars[k].physicsClock;
    cars[k].SetControls(0, CONTROL_MAX, 0, 0, 0);
    cars[k].Step();
  }
  for (int k = 0; k < kContactCars; ++k) cars[k].StepCollisions();
  for (int k = 0; k < kContactCars; ++k) cars[k].PostStep();
  cars[0].UpdateTouchedObjects();
}

// Cars that touched another in the last step.
int CarsInContact(const CarPhysics* cars) {
  int count = 0;
  for (int k = 0; k < kContactCars; ++k) count += cars[k].collisionPartners != 0;
  return count;
}

// Car k of four on a circle of two cells round the plain's centre, facing it.
void PlaceRound(CarPhysics& car, int k) {
  const float angle = 1.5707963f * static_cast<float>(k);
  const float dx = std::cos(angle), dz = std::sin(angle);
  car.PlaceCar(72.0f + 2.0f * dx, 82.0f + 2.0f * dz, 0.8f, std::atan2(-dz, dx));
  car.physicsClock = car.now = kContactClock;
}

void BM_FourCarsInContact(benchmark::State& state) {
  // A level field over the whole map, the sample's own put back at the end.
  std::vector<uint8_t> heights(gGroundHeights, gGroundHeights + GROUND_GRID_POINTS);
  std::vector<uint8_t> materials(gGroundMaterials, gGroundMaterials + GROUND_GRID_POINTS);
  std::memset(gGroundHeights, 58, GROUND_GRID_POINTS);
  std::memset(gGroundMaterials, 3, GROUND_GRID_POINTS);
  gMultiCar = 1;
  {
    std::unique_ptr<CarPhysics[]> cars(new CarPhysics[kContactCars]);
    bool loaded = true;
    for (int k = 0; k < kContactCars; ++k) {
      loaded = loaded && bench::LoadSampleCar(cars[k]);
      cars[k].netId = static_cast<int16_t>(k);
      cars[k].hullDenting = 1;
    }
    for (int a = 0; a < kContactCars; ++a) {
      for (int b = 0; b < kContactCars; ++b) {
        if (a != b) cars[a].AddOtherCar(&cars[b]);
      }
    }
    ResetControls();
    for (int k = 0; k < kContactCars; ++k) PlaceRound(cars[k], k);
    // On until the cars meet; the measured steps start from there.
    for (int32_t step = 0; step < 400 && CarsInContact(cars.get()) < kContactCars; ++step) {
      for (int k = 0; k < kContactCars; ++k) cars[k].collisionPartners = 0;
      ContactStep(cars.get());
    }
    CarPhysicsSnapshot* start[kContactCars];
    for (int k = 0; k < kContactCars; ++k) start[k] = cars[k].Clone();
    size_t allocations = 0;
    int32_t step = 0;
    int32_t touching = 0;
    for (auto _ : state) {
      if (!loaded) break;
      if (++step == kContactSteps) {  // back to the meeting, before they bounce apart
        state.PauseTiming();
        for (int k = 0; k < kContactCars; ++k) {
          cars[k].RestoreSnapshot(*start[k]);
          cars[k].physicsClock = cars[k].now = kContactClock;
        }
        step = 0;
        state.ResumeTiming();
      }
      for (int k = 0; k < kContactCars; ++k) cars[k].collisionPartners = 0;
      const size_t before = gAllocations;
      ContactStep(cars.get());
      allocations += gAllocations - before;
      touching += CarsInContact(cars.get());
    }
    if (!loaded) state.SkipWithError("the sample car did not load");
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["touching"] = benchmark::Counter(static_cast<double>(touching),
                                                    benchmark::Counter::kAvgIterations);
    state.counters["car_step"] = benchmark::Counter(
        kContactCars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (CarPhysicsSnapshot* snapshot : start) {
      snapshot->Free();
      delete snapshot;
    }
  }
  gMultiCar = 0;
  std::memcpy(gGroundHeights, heights.data(), GROUND_GRID_POINTS);
  std::memcpy(gGroundMaterials, materials.data(), GROUND_GRID_POINTS);
}
BENCHMARK(BM_FourCarsInContact)->Unit(benchmark::kMicrosecond);
// ---- end of the four cars in contact

// ---- Through the event's objects: the sample event's terrain and event
// objects loaded (no display: texture loads do nothing before the rasteriser
// starts), the car driven at about 60 on the HUD along the route from its
// 12th point past the barrels and the tyre stack, through the ford's gate
// and the ford, to the next gate, steering at the route point ahead.

constexpr size_t kStretchFrom = 11;
constexpr size_t kStretchTo = 19;

void BM_CarStepThroughObjects(benchmark::State& state) {
  int32_t points[1024][2];
  const int32_t count = ReadRouteTable(kEvent, points, 1024);
  gTerrainObjectManagger.Load(kEvent, 0, 1);
  CarPhysics car;
  if (count <= static_cast<int32_t>(kStretchTo) || !bench::LoadSampleCar(car)) {
    state.SkipWithError("the sample event or car did not load");
    gTerrainObjectManagger.Unload();
    return;
  }
  const auto world = [&](size_t k) {
    return Vec3{points[k][0] * 3.0f + 1.5f, 0.0f, points[k][1] * 3.0f + 1.5f};
  };
  const Vec3 from = world(kStretchFrom);
  const Vec3 ahead = Difference(world(kStretchFrom + 1), from);
  car.PlaceCar(from.x / 3.0f - 128.0f, from.z / 3.0f - 128.0f, 1.0f, std::atan2(-ahead.z, -ahead.x));
  ResetControls();
  for (int32_t step = 0; step < 70; ++step) OneStep(car, 0, 0);
  CarPhysicsSnapshot* start = car.Clone();
  size_t next = kStretchFrom + 1;
  size_t allocations = 0;
  int32_t step = 0;
  int32_t objectsNear = 0;
  for (auto _ : state) {
    if (++step == 700) {  // back to the start of the stretch
      state.PauseTiming();
      car.RestoreSnapshot(*start);
      next = kStretchFrom + 1;
      step = 0;
      state.ResumeTiming();
    }
    const Vec3 p = world(next);
    if (next < kStretchTo && std::hypot(p.x - car.position.x, p.z - car.position.z) < 9.0f) ++next;
    Vec3 to{p.x - car.position.x, 0.0f, p.z - car.position.z};
    to.Normalize();
    Vec3 front{-car.axisX.x, 0.0f, -car.axisX.z};
    front.Normalize();
    Vec3 c;
    front.CrossTo(&c, to);
    const float left = std::atan2(c.y, front.Dot(to));
    const int32_t steer = static_cast<int32_t>(std::fmax(-16000.0f, std::fmin(16000.0f, -left * 40000.0f)));
    const int32_t throttle = 400.0f * car.wheelSpeed < 60.0f ? CONTROL_MAX * 3 / 4 : 0;
    const size_t before = gAllocations;
    OneStep(car, steer, throttle);
    allocations += gAllocations - before;
    objectsNear += car.objectHitCount;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations),
                                                benchmark::Counter::kAvgIterations);
  state.counters["objects"] = benchmark::Counter(static_cast<double>(objectsNear),
                                                 benchmark::Counter::kAvgIterations);
  start->Free();
  delete start;
  gTerrainObjectManagger.Unload();
}
BENCHMARK(BM_CarStepThroughObjects)->Unit(benchmark::kMicrosecond);
// ---- end of the drive through the event's objects

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  std::strcpy(gGameConfig.engineName, "2.5P_4L");
  gGameConfig.automaticClutch = 1;  // the sample car's automatic gearbox
  if (LoadGroundMap(kEvent) != 0) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeTaj();
  return gFatalPending ? 1 : 0;
}
