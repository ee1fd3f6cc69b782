// The Glide back end's vertex conversion and the frame's sorted buffer of
// translucent polygons, drawn at the end of the frame (FlushAndSwap).
#include "render/glide/SortBuffer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/Rasteriser.h"
#include "render/RasterVertex.h"
#include "render/glide/GlideBackEnd.h"

SortBuffer gSortBuffer;

namespace {

constexpr float kSnap = 524288.0f;  // 2^19: its float spacing is 1/16
constexpr int kAlphaReference = 250;
constexpr int16_t KEY_UNFOGGED = 1;
constexpr int16_t KEY_ALPHA_TRACKS = 2;
constexpr int16_t KEY_ALPHA_PARTICLES = 4;
constexpr int16_t KEY_ADDITIVE = 6;

void SetAlphaBlend() {
  gBlendState = BLEND_ALPHA;
  SetAlphaTestFunction(7);
  grAlphaBlendFunction(1, 5, 4, 0);
}

// Also lets every fragment pass the depth test.
void SetAdditiveBlend() {
  grDepthBufferFunction(7);
  gBlendState = BLEND_ADDITIVE;
  SetAlphaTestFunction(7);
  grAlphaBlendFunction(4, 4, 4, 0);
}

// The state a group is drawn with.
void BeginGroup(int16_t key) {
  if (key == KEY_ALPHA_TRACKS || key == KEY_ALPHA_PARTICLES) {
    SetAlphaBlend();
  } else if (key == KEY_ADDITIVE) {
    SetAdditiveBlend();
  } else {
    SetInvertedAlphaBlend();
  }
  if (key == KEY_UNFOGGED) grFogMode(0);
}

// Undoes what BeginGroup changed beyond the blend.
void EndGroup(int16_t key) {
  if (key == KEY_UNFOGGED) {
    RestoreFogMode();
  } else if (key == KEY_ADDITIVE) {
    grDepthBufferFunction(3);
    grDepthMask(0);
  }
}

}  // namespace

void SetInvertedAlphaBlend() {
  if (gBlendState == BLEND_INVERTED_ALPHA) return;
  gBlendState = BLEND_INVERTED_ALPHA;
  SetAlphaTestFunction(7);
  grAlphaBlendFunction(5, 1, 4, 0);
}

float SnapToSixteenth(float pixels) {
  // volatile keeps each step a single-precision rounding.
  volatile float shifted = pixels + kSnap;
  return shifted - kSnap;
}

GrVertex ToGlideVertex(const RasterVertex& vertex, float sScale, float tScale) {
  GrVertex out;
  out.x = SnapToSixteenth(gScreenHalfWidth + vertex.sx);
  out.y = SnapToSixteenth(gScreenHalfHeight + vertex.sy);
  out.r = vertex.r;
  out.g = vertex.g;
  out.b = vertex.b;
  out.a = vertex.a;
  out.oow = vertex.invZ;
  out.tmuvtx[0].oow = vertex.invZ;
  out.tmuvtx[0].sow = vertex.u * vertex.invZ * sScale;
  out.tmuvtx[0].tow = vertex.v * vertex.invZ * tScale;
  return out;
}

int SortGroupKey(int code) {
  switch (code) {
    case 3: return 0;
    case 6: return 1;
    case 7: return 2;
    case 4: return 3;
    case 1:
    case 5: return 4;
    case 0: return 5;
    case 2: return 6;
    case 100: return 100;
    default: return -1;
  }
}

bool SortBuffer::Reserve(int count) {
  if (recordCount >= SORT_BUFFER_RECORDS || vertexCount + count >= SORT_BUFFER_VERTICES) return false;
  SortRecord& record = records[recordCount++];
  record.firstVertex = vertexCount;
  record.vertexCount = count;
  record.key = currentKey;
  record.averageOow = 0.0f;
  return true;
}

void SortBuffer::Store(const RasterVertex& vertex) {
  // The texture's scales are applied when the record is drawn.
  vertices[vertexCount++] = ToGlideVertex(vertex, 1.0f, 1.0f);
}

bool SortBuffer::Add(int count, const RasterVertex* polygon, int texture) {
  if (count < 3 || polygon == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(polygon[i].invZ)) return false;
  }
  if (!Reserve(count)) return false;
  records[recordCount - 1].texture = int16_t(texture);
  for (int i = 0; i < count; ++i) Store(polygon[i]);
  return true;
}

bool SortBuffer::Add3(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                      int texture) {
  const RasterVertex* const corners[3] = {a, b, c};
  for (const RasterVertex* corner : corners) {
    if (corner == nullptr || !std::isfinite(corner->invZ)) return false;
  }
  if (!Reserve(3)) return false;
  records[recordCount - 1].texture = int16_t(texture);
  for (const RasterVertex* corner : corners) Store(*corner);
  return true;
}

void SortBuffer::Empty() {
  vertexCount = 0;
  recordCount = 0;
}

namespace {

// Draw order: groups by ascending key, inside a group the farthest (smallest
// average oow) first.
bool DrawsBefore(const SortRecord& a, const SortRecord& b) {
  return a.key != b.key ? a.key < b.key : a.averageOow < b.averageOow;
}

}  // namespace

// A stable merge sort of the records into draw order through the fixed
// scratch array: records of one group at equal depth keep the order they
// were filed in.
void SortBuffer::Sort() {
  SortRecord* from = records;
  SortRecord* to = scratch;
  for (int width = 1; width < recordCount; width *= 2) {
    for (int left = 0; left < recordCount; left += 2 * width) {
      const int middle = std::min(left + width, recordCount);
      const int right = std::min(left + 2 * width, recordCount);
      int i = left, j = middle, out = left;
      // The right record goes first only when it strictly draws before.
      while (i < middle && j < right) to[out++] = DrawsBefore(from[j], from[i]) ? from[j++] : from[i++];
      while (i < middle) to[out++] = from[i++];
      while (j < right) to[out++] = from[j++];
    }
    std::swap(from, to);
  }
  if (from != records) std::copy(from, from + recordCount, records);
}

void SortBuffer::DrawRecord(SortRecord& record) {
  const TexScales scales = gTextureManagger.Select(record.texture);
  GrVertex* polygon = vertices + record.firstVertex;
  for (int i = 0; i < record.vertexCount; ++i) {
    polygon[i].tmuvtx[0].sow *= scales.s;
    polygon[i].tmuvtx[0].tow *= scales.t;
  }
  if (record.vertexCount < 4) {
    grDrawTriangle(&polygon[0], &polygon[1], &polygon[2]);
  } else {
    grDrawPolygonVertexList(record.vertexCount, polygon);
  }
}

void SortBuffer::Flush() {
  for (int r = 0; r < recordCount; ++r) {
    SortRecord& record = records[r];
    float sum = 0.0f;
    for (int i = 0; i < record.vertexCount; ++i) sum += vertices[record.firstVertex + i].oow;
    record.averageOow = sum / float(record.vertexCount);
  }
  Sort();

  SetAlphaTestFunction(7);
  grDepthBufferFunction(3);
  SetInvertedAlphaBlend();
  grDepthMask(0);
  int16_t previousKey = 0;
  for (int r = 0; r < recordCount; ++r) {
    if (records[r].key != previousKey) {
      EndGroup(previousKey);
      BeginGroup(records[r].key);
      previousKey = records[r].key;
    }
    DrawRecord(records[r]);
  }

  RestoreFogMode();
  grDepthBufferFunction(3);
  SetAlphaTestFunction(2);
  SetAlphaTestReference(kAlphaReference);
  SetOpaqueBlend();
  grDepthMask(1);
}
