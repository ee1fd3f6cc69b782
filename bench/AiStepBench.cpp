// One step of a computer driver (AiDriver::Step) with avoidance on and a
// look-ahead of 30 cells, reading the terrain's height bytes: on level
// ground (one look-ahead, nothing found), facing a cliff (the look-ahead
// finds it and two more look to either side), and on rough ground (a mix).
// The bot stands at 64 places in turn, its marker 40 cells ahead. No files,
// no display. Goal: under 5 us a step.
// ./grolvane_bench_ai_step [--benchmark options]
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "race/AiDriver.h"
#include "race/GameLogic.h"
#include "support/QuietCar.h"
#include "terrain/TerrainManagger.h"

namespace {

enum Ground { LEVEL, CLIFF, ROUGH };

void BuildTerrain(Ground ground) {
  TerrainManagger& terrain = gTerrainManagger;
  terrain.vertices = std::make_unique<TerrainVertex[]>(TERRAIN_GRID_POINTS);
  terrain.sizeX = terrain.sizeZ = TERRAIN_GRID;
  uint32_t seed = 7;
  for (int row = 0; row < TERRAIN_GRID; ++row) {
    for (int column = 0; column < TERRAIN_GRID; ++column) {
      seed = seed * 1103515245u + 12345u;
      uint8_t height = 100;
      if (ground == CLIFF && row % 32 >= 12 && row % 32 < 16) height = 200;
      if (ground == ROUGH) height = static_cast<uint8_t>(90 + (seed >> 16) % 40);
      terrain.vertices[TerrainGridIndex(column, row)].height = height;
    }
  }
}

void StepBot(benchmark::State& state, Ground ground) {
  BuildTerrain(ground);
  AiConfig config;
  config.lookAhead = 30.0f;
  config.maxTurn = 40.0f * 0.017453292f;
  config.speedFactor = 1.0f;
  config.maxSpeed = 140.0f;
  config.fullMove = 0.08f;
  config.obstacleRise = 5.0f;
  config.stuckLimit = 0.9f;
  config.reverseSteps = 150;
  config.avoid = 1;
  AiDriver::Configure(config);
  QuietCar bot;
  bot.physics.netId = 1;
  bot.physics.gearbox.gear = AI_GEAR_FORWARD;
  bot.physics.wheelSpeed = 0.1f;
  int place = 0;
  for (auto _ : state) {
    // Facing +z from the middle of a 32-cell band, a little off square.
    const float heading = 1.5708f + 0.05f * static_cast<float>(place % 8 - 4);
    const float x = 8.0f + 31.0f * static_cast<float>(place % 8);
    const float z = 2.0f + 32.0f * static_cast<float>(place / 8);
    bot.physics.position.Set(3.0f * x, 0.0f, 3.0f * z);
    bot.physics.axisX.Set(-std::cos(heading), 0.0f, -std::sin(heading));
    gTargetMarker[0] = x + 3.0f;
    gTargetMarker[1] = z + 40.0f;
    AiDriver::Step(&bot);
    benchmark::DoNotOptimize(bot.aiSteer);
    place = (place + 1) % 64;
  }
  gTerrainManagger.vertices.reset();
  gTerrainManagger.sizeX = gTerrainManagger.sizeZ = 0;
}

void BM_AiStepLevel(benchmark::State& state) { StepBot(state, LEVEL); }
void BM_AiStepCliff(benchmark::State& state) { StepBot(state, CLIFF); }
void BM_AiStepRough(benchmark::State& state) { StepBot(state, ROUGH); }
BENCHMARK(BM_AiStepLevel);
BENCHMARK(BM_AiStepCliff);
BENCHMARK(BM_AiStepRough);

}  // namespace

BENCHMARK_MAIN();
