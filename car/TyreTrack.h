// The ring of one wheel's track segments on the ground.
#pragma once

#include <cstdint>

#include "core/Vec3.h"

enum : int32_t {
  TYRE_TRACK_WHEELS = 6,
  TYRE_TRACK_SEGMENTS = 50,
};

struct TyreTrack {
  // No segments and no track being laid.
  void Empty() {
    head = 0;
    tail = 0;
    hasPrevious = 0;
  }

  Vec3 previousLeft;
  Vec3 previousRight;
  float previousStrength[2] = {};
  int32_t hasPrevious = 0;   // 1 while a track is being laid
  int32_t lastTime = 0;
  int32_t tail = 0;          // oldest kept segment
  int32_t head = 0;          // next segment to write
  int32_t capacity = TYRE_TRACK_SEGMENTS;
  int32_t spacing = 80;      // ms between segments
};
