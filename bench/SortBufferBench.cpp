// SortBuffer::Flush of a frame full of translucent polygons: 1999 triangles
// (as many as the 6000-vertex store holds) filed over every sort group at
// scattered depths with eight textures, sorted and drawn into the recording
// Glide with its calls not kept, so the figure is the back end's own work.
// The buffer is filled again outside the timing before every flush. The
// "allocs" counter is the heap allocations per flush (must be 0).
// ./grolvane_bench_sort_buffer [--benchmark options]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GlideRecorder.h"
#include "bench/AllocationCounter.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/glide/GlideBackEnd.h"

namespace {

constexpr int kTriangles = SORT_BUFFER_VERTICES / 3 - 1;
constexpr int kTextures = 8;
const int kGroupCodes[] = {3, 6, 7, 4, 1, 0, 2, 100};

// A fixed scatter of depths and places: the same frame every run.
uint32_t Next(uint32_t* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return (*seed >> 8) & 0xFFFF;
}

void FillFrame() {
  gSortBuffer.Empty();
  uint32_t seed = 7;
  for (int i = 0; i < kTriangles; ++i) {
    gRasteriser.SetSortGroup(kGroupCodes[i % 8]);
    RasterVertex corners[3];
    const float x = float(Next(&seed) % 600) - 300.0f, y = float(Next(&seed) % 440) - 220.0f;
    const float invZ = 0.001f + float(Next(&seed)) / 65536.0f;
    for (int k = 0; k < 3; ++k) {
      corners[k].sx = x + 12.0f * float(k == 1);
      corners[k].sy = y + 12.0f * float(k == 2);
      corners[k].invZ = invZ;
      corners[k].u = float(k == 1);
      corners[k].v = float(k == 2);
      corners[k].r = corners[k].g = corners[k].b = 200.0f;
      corners[k].a = 128.0f;
    }
    gRasteriser.DrawTranslucentTriangle(&corners[0], &corners[1], &corners[2], i % kTextures);
  }
}

void BM_SortBufferFlush(benchmark::State& state) {
  glide_recorder::Reset();
  glide_recorder::keepCalls = false;
  gTextureManagger.FreeAll();
  gTextureManagger.Init(0);
  std::vector<uint16_t> texels(64, 0x5555);
  for (int i = 0; i < kTextures; ++i) gTextureManagger.CreateTexture(10, texels.data(), 8, 8);
  FillFrame();
  gSortBuffer.Flush();  // the recorder's scratch record takes its buffers once
  size_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FillFrame();
    gTextureManagger.ForgetCurrent();
    const size_t before = gAllocations;
    state.ResumeTiming();
    gSortBuffer.Flush();
    allocations += gAllocations - before;
  }
  state.counters["records"] = gSortBuffer.RecordCount();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  gSortBuffer.Empty();
  gTextureManagger.FreeAll();
}
BENCHMARK(BM_SortBufferFlush)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
