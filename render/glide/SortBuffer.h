// The Glide back end's drawing: RasterVertex records (screen position from
// the centre, 1/z, colour, texture coordinates 0..1) become Glide vertices
// (pixels from the top-left corner, oow, texel-scaled s/w and t/w). Opaque
// polygons are drawn at once from one scratch array; translucent ones wait
// in the SortBuffer until the frame ends, when they are drawn group by group
// (ascending group key), each group far to near.
#pragma once

#include <cstdint>

#include "platform/glide/Glide.h"

struct RasterVertex;

enum : int {
  GLIDE_SCRATCH_VERTICES = 16,  // the largest polygon drawn at once
  GLIDE_CLIP_VERTICES = 12,     // the largest polygon DrawClippedPolygon takes
  SORT_BUFFER_VERTICES = 6000,
  SORT_BUFFER_RECORDS = 2000,
};

// Screen positions are snapped to 1/16 pixel, as the board's vertex set-up
// does: adding and subtracting 2^19 in single precision drops the finer bits.
float SnapToSixteenth(float pixels);

// The vertex at gScreenHalfWidth + sx, gScreenHalfHeight + sy (snapped), its
// colour, oow = 1/z for the screen and the texture unit, and s/w, t/w as
// u x oow x sScale and v x oow x tScale.
GrVertex ToGlideVertex(const RasterVertex& vertex, float sScale, float tScale);

// The group key of a sort-group code (3 -> 0, 6 -> 1, 7 -> 2, 4 -> 3, 1 and
// 5 -> 4, 0 -> 5, 2 -> 6, 100 -> 100); -1 for any other code.
int SortGroupKey(int code);

struct SortRecord {
  int32_t firstVertex;  // in the vertex store
  int32_t vertexCount;  // 3 or more
  int16_t texture;      // texture index for TextureManagger::Select
  int16_t key;          // group key
  float averageOow;     // set by the flush: the larger, the nearer
};
static_assert(sizeof(SortRecord) == 16, "SortRecord is 16 bytes");

// One frame's translucent polygons. Fixed-size: work beyond it is refused,
// nothing is allocated while drawing.
class SortBuffer {
 public:
  // Files the polygon in the current group, its s/w and t/w still unscaled
  // (u x oow, v x oow). Refused (false) without a trace when the vertices
  // would reach SORT_BUFFER_VERTICES or SORT_BUFFER_RECORDS are stored;
  // refused when it has fewer than 3 vertices or a 1/z that is not finite.
  bool Add(int count, const RasterVertex* vertices, int texture);
  bool Add3(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, int texture);
  // Draws every record: groups in ascending key, each sorted by average oow
  // ascending (the farthest first, equal ones in the order they were filed),
  // with the group's blend, fog and depth state; then fog back on
  // (table mode), depth test less-or-equal with depth writes and opaque
  // blending. The records stay until Clear.
  void Flush();
  // Forgets the polygons (after the frame's swap); the group key stays.
  void Empty();
  bool HasRecords() const { return recordCount > 0; }
  // The group key back to 0 (every window open).
  void ResetGroupKey() { currentKey = 0; }

  int RecordCount() const { return recordCount; }
  int VertexCount() const { return vertexCount; }
  // The key of the group new records go into; SetSortGroup's codes change it.
  int16_t currentKey = 0;

 private:
  bool Reserve(int count);
  void Store(const RasterVertex& vertex);
  void Sort();
  void DrawRecord(SortRecord& record);

  GrVertex vertices[SORT_BUFFER_VERTICES];
  SortRecord records[SORT_BUFFER_RECORDS];
  SortRecord scratch[SORT_BUFFER_RECORDS];  // the merge sort's other half
  int vertexCount = 0;
  int recordCount = 0;
};

extern SortBuffer gSortBuffer;
