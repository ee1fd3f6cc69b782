// The replay engine with the sample car on the sample ground: saving a full
// 90-block replay (through the save helper, given up instead of committed,
// so no fsync is timed), loading it with every check of the reader, a seek
// into the middle of a block with its catch-up steps, and recording one step
// (the engine's share only; "allocs" counts the heap allocations of the
// steps that opened no block, and must be 0).
// Run from the generated data folder, or give it:
// ./grolvane_bench_replay [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/BenchSampleCar.h"
#include "car/ReplayEngine.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarPhysics.h"
#include "platform/Platform.h"
#include "terrain/GroundMap.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
constexpr char kBenchFile[] = "Saved/bench_replay.rpl";
constexpr int32_t kStartClock = 100000;

CarPhysics* gCar = nullptr;

bool LoadCar(CarPhysics& car) {
  if (!bench::LoadSampleCar(car)) return false;
  car.PlaceCar(72.0f, 82.0f, 1.0f, 0.3f);
  return true;
}

// A recording of `steps` steps at full throttle with a slow weave; the car
// steps for real only when `drive` is set (the block images are the same
// size either way).
void RecordSteps(ReplayEngine* replay, int32_t steps, bool drive) {
  gCar->physicsClock = gCar->now = kStartClock;
  replay->Init(gCar);
  replay->StartRecording();
  ReplaySample sample;
  for (int32_t i = 0; i < steps; ++i) {
    sample.steer = static_cast<int16_t>((i / 40) % 2 == 0 ? 6000 : -6000);
    sample.throttle = CONTROL_MAX;
    sample.brake = 0;
    gCar->SetControls(sample.steer, sample.throttle, 0, sample.brake, 0);
    replay->CheckBlock();
    replay->AddSample(sample);
    if (drive) {
      gCar->now = gCar->physicsClock;
      gCar->Step();
      gCar->StepCollisions();
      gCar->PostStep();
    } else {
      gCar->physicsClock += PHYSICS_STEP_MS;
    }
  }
  replay->StopRecording();
}

void BM_ReplaySave(benchmark::State& state) {
  ReplayEngine replay;
  RecordSteps(&replay, REPLAY_BLOCK_LIMIT * REPLAY_SAMPLES_PER_BLOCK, false);
  int64_t bytes = 0;
  for (auto _ : state) {
    PlatformSave* save = PlatformBeginSave(kBenchFile);
    if (save == nullptr) {
      state.SkipWithError("no save");
      break;
    }
    SavingFile file(save);
    if (!replay.Save(&file)) state.SkipWithError("the save failed");
    bytes = std::ftell(PlatformSaveStream(save));
    state.PauseTiming();
    PlatformAbandonSave(save);
    state.ResumeTiming();
  }
  state.counters["blocks"] = replay.blockCount;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  replay.Free();
}
BENCHMARK(BM_ReplaySave)->Unit(benchmark::kMillisecond);

void BM_ReplayLoad(benchmark::State& state) {
  ReplayEngine replay;
  RecordSteps(&replay, REPLAY_BLOCK_LIMIT * REPLAY_SAMPLES_PER_BLOCK, false);
  if (!WriteReplayFile(kBenchFile, &replay)) state.SkipWithError("the save failed");
  replay.Free();
  for (auto _ : state) {
    DataFile* file = OpenFile(kBenchFile, FILE_READ);
    file->Seek(GAMECONFIG_BYTES);
    if (!replay.Load(file, kBenchFile)) state.SkipWithError("the load failed");
    CloseFile(file);
  }
  state.counters["blocks"] = replay.blockCount;
  replay.Free();
  std::remove(kBenchFile);
}
BENCHMARK(BM_ReplayLoad)->Unit(benchmark::kMillisecond);

// Seek to 9.7 s into the second block of a driven three-block recording,
// then the frame's catch-up: 694 played steps.
void BM_ReplayMidBlockSeek(benchmark::State& state) {
  ReplayEngine replay;
  RecordSteps(&replay, 3 * REPLAY_SAMPLES_PER_BLOCK, true);
  replay.StartPlayback(0);
  const int32_t offset = REPLAY_BLOCK_MS + 9700;
  int32_t steps = 0;
  for (auto _ : state) {
    replay.Seek(offset);
    steps = 0;
    while (gCar->IsStepDue() != 0) {
      const ReplaySample* sample = replay.CurrentSample();
      if (sample != nullptr) {
        gCar->SetControls(sample->steer, sample->throttle, sample->controlBits & 7, sample->brake,
                          sample->clutch);
      }
      gCar->Step();
      gCar->StepCollisions();
      gCar->PostStep();
      replay.PlaybackStep();
      ++steps;
    }
  }
  state.counters["steps"] = steps;
  replay.Free();
}
BENCHMARK(BM_ReplayMidBlockSeek)->Unit(benchmark::kMillisecond);

void BM_ReplayRecordStep(benchmark::State& state) {
  ReplayEngine replay;
  gCar->physicsClock = kStartClock;
  replay.Init(gCar);
  replay.StartRecording();
  ReplaySample sample;
  size_t allocations = 0;
  int64_t openings = 0;
  for (auto _ : state) {
    if (replay.state != REPLAY_RECORDING) {
      state.PauseTiming();
      replay.Free();
      replay.StartRecording();
      state.ResumeTiming();
    }
    const int32_t blocks = replay.blockCount;
    const size_t before = gAllocations;
    replay.CheckBlock();
    replay.AddSample(sample);
    benchmark::DoNotOptimize(replay.IsBlockFull());
    gCar->physicsClock += PHYSICS_STEP_MS;
    if (replay.blockCount == blocks) {
      allocations += gAllocations - before;
    } else {
      ++openings;
    }
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations),
                                                benchmark::Counter::kAvgIterations);
  state.counters["openings"] = static_cast<double>(openings);
  replay.Free();
}
BENCHMARK(BM_ReplayRecordStep)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* data = argc > 1 ? argv[1] : GROLVANE_BENCH_DATA;
  std::filesystem::current_path(data);
  PlatformForgetDirectories();
  PlatformMakeFolders("Saved");
  std::strcpy(gGameConfig.engineName, "2.5P_4L");
  gGameConfig.automaticClutch = 1;
  if (LoadGroundMap(kEvent) != 0) return 1;
  CarPhysics car;
  gCar = &car;
  if (!LoadCar(car)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeTaj();
  return gFatalPending ? 1 : 0;
}
