// Per-vertex results of one draw, each computed at most once however many
// faces share the vertex: camera-space positions of a mesh, finished corners
// of a terrain object, camera-space grid vertices of the terrain. Begin
// starts a draw and forgets every entry; the arrays grow to the largest
// count seen, so only the first draws of a run allocate.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

template <typename Value>
class VertexCache {
 public:
  // Starts a draw over vertices 0..count-1.
  void Begin(int count) {
    if (count > capacity_) {
      values_ = std::make_unique<Value[]>(count);
      stamps_ = std::make_unique<int32_t[]>(count);
      capacity_ = count;
    }
    if (draw_ == INT32_MAX) {
      // Stamps of earlier draws must never equal the new draw's number.
      std::fill(stamps_.get(), stamps_.get() + capacity_, 0);
      draw_ = 0;
    }
    ++draw_;
  }

  // Entry i (below Begin's count). *missing: not yet filled in this draw;
  // the caller fills it now, and later calls of the draw find it filled.
  Value& Entry(int i, bool* missing) {
    *missing = stamps_[i] != draw_;
    stamps_[i] = draw_;
    return values_[i];
  }

 private:
  std::unique_ptr<Value[]> values_;
  std::unique_ptr<int32_t[]> stamps_;  // per entry: the draw that filled it, 0 none
  int capacity_ = 0;
  int32_t draw_ = 0;  // the current draw's number, from 1
};
