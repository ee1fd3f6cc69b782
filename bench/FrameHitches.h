// What the frames of a race benchmark did, to tell its slow frames apart:
// per frame the main thread's CPU time (CLOCK_THREAD_CPUTIME_ID, so the
// rasteriser's own threads and the other work on the machine stay out) and
// the car's fixed physics steps (14 ms each, so on a 16 ms clock about one
// frame in seven runs two). Counters: "main_1step_med" and "main_2step_med"
// the median main-thread ms of the frames with one and with two steps,
// "main_p95_over_med" the 95th percentile over the median of all frames,
// "two_step_share" the share of frames with two steps. With
// GROLVANE_BENCH_HITCHES=1 the slowest frames are listed on stderr.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

inline double CpuClockMs(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

class FrameHitches {
 public:
  void Clear() { frames_.clear(); }

  // Around one frame; `physicsClock` the local car's clock (ms of its next step).
  void Begin(int32_t physicsClock) {
    clockAtStart_ = physicsClock;
    mainAtStart_ = CpuClockMs(CLOCK_THREAD_CPUTIME_ID);
    processAtStart_ = CpuClockMs(CLOCK_PROCESS_CPUTIME_ID);
  }
  void End(int32_t physicsClock, int32_t stepMs) {
    const double main = CpuClockMs(CLOCK_THREAD_CPUTIME_ID) - mainAtStart_;
    const double process = CpuClockMs(CLOCK_PROCESS_CPUTIME_ID) - processAtStart_;
    frames_.push_back({main, process, stepMs > 0 ? (physicsClock - clockAtStart_) / stepMs : 0});
  }

  void Report(benchmark::State& state) const {
    std::vector<double> all, one, two;
    for (const Frame& frame : frames_) {
      all.push_back(frame.mainMs);
      if (frame.steps == 1) one.push_back(frame.mainMs);
      if (frame.steps >= 2) two.push_back(frame.mainMs);
    }
    const double median = At(all, 0.5);
    state.counters["main_1step_med"] = At(one, 0.5);
    state.counters["main_2step_med"] = At(two, 0.5);
    state.counters["main_p95_over_med"] = median > 0.0 ? At(all, 0.95) / median : 0.0;
    state.counters["two_step_share"] = all.empty() ? 0.0 : double(two.size()) / double(all.size());
    if (std::getenv("GROLVANE_BENCH_HITCHES") != nullptr) ListSlowest(median);
  }

 private:
  struct Frame {
    double mainMs;     // main-thread CPU time of the frame
    double processMs;  // CPU time of all threads, the rasteriser's included
    int steps;      // fixed physics steps the frame ran
  };

  static double At(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = size_t(share * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
  }

  void ListSlowest(double median) const {
    std::vector<size_t> order(frames_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return frames_[a].mainMs > frames_[b].mainMs; });
    std::fprintf(stderr, "frames %zu, main-thread median %.2f ms; slowest:\n", frames_.size(), median);
    for (size_t i = 0; i < order.size() && i < 30; ++i) {
      const Frame& frame = frames_[order[i]];
      std::fprintf(stderr, "  frame %5zu  main %6.2f ms  process %6.2f ms  %d steps\n", order[i],
                   frame.mainMs, frame.processMs, frame.steps);
    }
  }

  std::vector<Frame> frames_;
  int32_t clockAtStart_ = 0;
  double mainAtStart_ = 0.0;
  double processAtStart_ = 0.0;
};

}  // namespace bench
