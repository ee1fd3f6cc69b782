// The ring of one wheel's track segments on the ground: ready-made
// translucent quads joining successive pairs of track points, laid while the
// wheel skids and drawn every frame, the oldest fading.
#pragma once

#include <cstdint>

#include "core/Vec3.h"
#include "render/RasterVertex.h"

enum : int32_t {
  TYRE_TRACK_WHEELS = 6,
  TYRE_TRACK_SEGMENTS = 50,  // records of a ring
  TYRE_TRACK_SEGMENTS_MULTI = 20,  // records a ring uses in a multi-car race
  TYRE_TRACK_SPACING = 80,         // ms between segments
  TYRE_TRACK_SPACING_MULTI = 200,
};

// Texture index of the tyre-track texture, loaded by the local car and used
// for the tracks of every car.
extern int gTyreTrackTexture;

// One quad of track, draw units.
struct TyreTrackSegment {
  // Corners previous left, previous right, current left, current right, with
  // the strengths in the same order: a strength s (at most 1) gives the
  // corner the alpha (s - 0.15) x 300, none at 0.15 or less. The colour is the
  // mud of the ground, (34, 24, 10) x the terrain's texture multiplier squared.
  void Set(int32_t layTime, const Vec3& previousLeft, const Vec3& previousRight,
           const Vec3& left, const Vec3& right, const float strengths[4]);
  // Both triangles, their alphas times fade; u runs along the track (previous
  // pair 0, current pair 1), v across it (left 0, right 1).
  void Draw(float fade) const;

  RasterVertex corners[4];
  int32_t time = 0;  // race time the segment was laid, ms
};

struct TyreTrack {
  // No segments and no track being laid.
  void Empty() {
    head = 0;
    tail = 0;
    hasPrevious = 0;
  }
  // Considers one pair of track points at physics time `time` (ms): once
  // more than `spacing` ms from the last pair considered, either breaks the
  // track off (both skid values below 0.15) or joins the previous pair to
  // this one (the first pair of a track only starts it). The ring keeps at
  // most capacity - 1 segments, each new one overwriting the oldest.
  void Add(int32_t time, const Vec3& left, float leftStrength, float leftSkid, const Vec3& right,
           float rightStrength, float rightSkid);
  // Draws every kept segment, oldest first: the newer half at full
  // strength, the older half fading to 2 / (n + 1) for the oldest of n.
  void Draw() const;
  // Segments kept.
  int32_t Count() const;

  TyreTrackSegment segments[TYRE_TRACK_SEGMENTS];
  Vec3 previousLeft;
  Vec3 previousRight;
  float previousStrength[2] = {};
  int32_t hasPrevious = 0;   // 1 while a track is being laid
  int32_t lastTime = 0;      // physics time of the last pair considered, ms
  int32_t tail = 0;          // oldest kept segment
  int32_t head = 0;          // next segment to write
  int32_t capacity = TYRE_TRACK_SEGMENTS;
  int32_t spacing = TYRE_TRACK_SPACING;  // ms between segments
};
