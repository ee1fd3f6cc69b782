// One step of the single-player race rules (GameLogic::Frame with the gate
// tracker's passing test) on an event of 1,000 objects holding 254 gates,
// the car standing near a post of its target gate: once with the same near
// post every step, once with the near post changing every step (the tracker
// then counts the posts before it again). No files, no display.
// ./grolvane_bench_rules [--benchmark options]
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Engine.h"
#include "core/GameConfig.h"
#include "race/GameLogic.h"
#include "support/QuietCar.h"
#include "terrain/TerrainObjectManagger.h"
#include "terrain/TerrainSpline.h"

namespace {

constexpr int kObjects = EVENT_OBJECT_LIMIT;  // 1000
constexpr int kGates = GATE_COUNT_LIMIT;      // 254: 508 posts among 492 other objects
constexpr int kTargetGate = 200;



struct Event {
  std::vector<TerrainPhysObject> objects = std::vector<TerrainPhysObject>(kObjects);
  std::vector<TerrainPhysObject*> list;
  std::vector<int32_t> postIndex;  // object index of post n
};

// Posts of gate g at x = 10 + g / 2, z = 100 and 104 (map units); every other
// object a bush beside the course.
std::unique_ptr<Event> BuildEvent() {
  auto event = std::make_unique<Event>();
  int posts = 0;
  for (int i = 0; i < kObjects; ++i) {
    TerrainPhysObject& object = event->objects[i];
    const bool post = posts < 2 * kGates && (i % 2 == 0 || kObjects - i <= 2 * kGates - posts);
    if (post) {
      object.type = OBJECT_PHYS_GATE_POST;
      object.pivot = Vec3{10.0f + 0.5f * static_cast<float>(posts / 2), 0.0f,
                          posts % 2 == 0 ? 100.0f : 104.0f};
      event->postIndex.push_back(i);
      ++posts;
    } else {
      object.type = OBJECT_PHYS_SPRING;
      object.pivot = Vec3{10.0f + 0.13f * static_cast<float>(i), 0.0f, 90.0f};
    }
    event->list.push_back(&object);
  }
  return event;
}

void RulesStep(benchmark::State& state) {
  const bool changingPost = state.range(0) != 0;
  std::unique_ptr<Event> event = BuildEvent();
  gGameConfig = GameConfig{};
  gGameLogic.gameMode = MODE_TROPHY;
  gGameLogic.racePhase = RACE_PHASE_RUNNING;
  gGameLogic.checkpointTable = {};
  gCheckpointTable.count = kGates;
  for (int g = 0; g < kGates; ++g) gCheckpointTable.entries[g].kind = CHECKPOINT_GATE_50;
  gTerrainSpline.count = 0;
  auto car = std::make_unique<QuietCar>();
  car->physics.roofClearance = 1.0f;
  gGameLogic.tracker.Init(event->list.data(), kObjects, &car->physics);
  gGameLogic.tracker.SetTarget(kTargetGate);
  // Beside the first post of the target gate, not crossing its line.
  const Vec3 post = event->objects[event->postIndex[2 * kTargetGate]].pivot;
  car->physics.position = Vec3{3.0f * (post.x - 0.2f), 0.0f, 3.0f * (post.z + 1.0f)};
  car->physics.prevPosition = car->physics.position;
  const int32_t nearA = event->postIndex[2 * kTargetGate];
  const int32_t nearB = event->postIndex[2 * kTargetGate + 1];
  int64_t steps = 0;
  for (auto _ : state) {
    car->physics.nearestGatePost = changingPost && (steps & 1) != 0 ? nearB : nearA;
    car->physics.physicsClock += 14;
    car->physics.now += 14;
    gGameLogic.Frame(car.get());
    ++steps;
  }
  benchmark::DoNotOptimize(gGameLogic.record.current[kTargetGate].time);
  if (gGameLogic.tracker.target != kTargetGate) state.SkipWithError("the car passed its gate");
  gGameLogic.tracker = CheckpointTracker();
  gGameLogic.checkpointTable = {};
}
BENCHMARK(RulesStep)->Arg(0)->Arg(1)->ArgName("changingPost");

}  // namespace

BENCHMARK_MAIN();
