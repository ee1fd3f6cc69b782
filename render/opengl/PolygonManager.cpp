#include "render/opengl/PolygonManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "render/Camera.h"
#include "render/RasterVertex.h"

// The screen point (pixels from the top left) on which the menu centres its
// 3D preview; owned by the front end.

PolygonManager* gPolygonManager = nullptr;

namespace {

constexpr int kCornersPerBucket = BUCKET_TRIANGLES * 3;
constexpr int kCorners = BUCKET_COUNT * kCornersPerBucket;
// Texture indices handed out can reach this; the batcher draws fewer.
// The menu display is always this size.
constexpr int kMenuWidth = 640;
constexpr int kMenuHeight = 480;
constexpr double kSkyFarScale = 100.0;
// Slots of a bucket's corner cache and the shift that turns a 64-bit hash
// into a slot.
constexpr int kCacheSlots = 256;
constexpr int kCacheShift = 64 - 8;
static_assert(kCornersPerBucket <= 65535, "a bucket's corners are numbered in 16 bits");
// How far (in pixels) a triangle's box on the screen is widened before it is
// searched for a pixel centre: the driver's own projection rounds otherwise
// than ours, and snaps corners to a sub-pixel grid (1/256 in Mesa's).
constexpr float kCentreMargin = 1.0f / 16.0f;

// The colour channels 0..255 as bytes, truncated; out of range values are
// clamped and NaN is 0. The four at once where SSE2 is at hand: its maximum
// gives the second operand, 0, for NaN, as the single-channel form does.
#if defined(__SSE2__)
void CopyColour(const RasterVertex& vertex, uint8_t* out) {
  __m128 channels = _mm_loadu_ps(&vertex.r);
  channels = _mm_min_ps(_mm_max_ps(channels, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i words = _mm_packs_epi32(_mm_cvttps_epi32(channels), _mm_setzero_si128());
  const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
  std::memcpy(out, &bytes, 4);
}
#else
uint8_t ColourByte(float value) {
  const float low = value > 0.0f ? value : 0.0f;
  return static_cast<uint8_t>(static_cast<int>(low < 255.0f ? low : 255.0f));
}

void CopyColour(const RasterVertex& vertex, uint8_t* out) {
  out[0] = ColourByte(vertex.r);
  out[1] = ColourByte(vertex.g);
  out[2] = ColourByte(vertex.b);
  out[3] = ColourByte(vertex.a);
}
#endif

void CopyPosition(const RasterVertex& vertex, float* out) {
  out[0] = vertex.x;
  out[1] = vertex.y;
  out[2] = vertex.z;
}

// The slot of a corner in its bucket's cache: a multiplicative hash of all
// 24 bytes.
int CacheSlot(const BatchVertex& corner) {
  uint64_t words[3];
  std::memcpy(words, &corner, sizeof words);
  const uint64_t hash = words[0] * 0x9E3779B97F4A7C15ull ^ words[1] * 0xC2B2AE3D27D4EB4Full ^
                        words[2] * 0x165667B19E3779F9ull;
  return static_cast<int>(hash >> kCacheShift);
}

BatchVertex MakeCorner(const RasterVertex& vertex) {
  BatchVertex corner;
  corner.x = vertex.x;
  corner.y = vertex.y;
  corner.z = vertex.z;
  CopyColour(vertex, corner.colour);
  corner.s = vertex.u;
  corner.t = 1.0f - vertex.v;
  return corner;
}

// Whether a pixel centre k + 0.5, first <= k <= last (first >= 0), lies
// between low and high, widened by the margin. The highest such k is
// high's, cut to last; it must not lie below low.
bool SpansPixelCentre(float low, float high, int first, int last) {
  const float top = high - 0.5f + kCentreMargin;
  if (!(top >= float(first))) return false;
  // Not below 0, so truncating is rounding down.
  const int highest = static_cast<int>(std::min(top, float(last)));
  return float(highest) >= low - 0.5f - kCentreMargin;
}

// Whether the triangle may colour a pixel of the view. It colours none when
// all its corners lie before the near plane, nor when they all lie in front
// of the eye and the box of their places on the screen holds no pixel centre
// of the viewport: what the driver clips is part of the triangle, and it
// colours only pixels whose centres it covers, whatever the fill rule.
// Corners at or behind the eye keep a triangle whose other corners do not
// lie before the near plane.
bool MayColourPixel(const PixelMapping& mapping, const BatchVertex corners[3]) {
  // The driver's near plane is met on its own rounding: a corner counts as
  // before it only when clearly so.
  const float beforeNear = mapping.nearPlane * 0.999f;
  if (corners[0].z < beforeNear && corners[1].z < beforeNear && corners[2].z < beforeNear) {
    return false;
  }
  float columns[3];
  float rows[3];
  for (int k = 0; k < 3; ++k) {
    if (!(corners[k].z > 0.0f)) return true;
    const float reciprocal = 1.0f / corners[k].z;
    columns[k] = mapping.centreX + mapping.scaleX * corners[k].x * reciprocal;
    rows[k] = mapping.centreY + mapping.scaleY * corners[k].y * reciprocal;
  }
  return SpansPixelCentre(std::min({columns[0], columns[1], columns[2]}),
                          std::max({columns[0], columns[1], columns[2]}), mapping.left,
                          mapping.right - 1) &&
         SpansPixelCentre(std::min({rows[0], rows[1], rows[2]}),
                          std::max({rows[0], rows[1], rows[2]}), mapping.bottom,
                          mapping.top - 1);
}

template <class T>
std::unique_ptr<T[]> Allocate(int count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// The menu display draws every translucent triangle with the reversed blend,
// depth test and depth writes.
BucketState MenuModeState() {
  BucketState state;
  state.translucent = 1;
  state.blendSource = GL_ONE_MINUS_SRC_ALPHA;
  state.blendDest = GL_SRC_ALPHA;
  return state;
}

}  // namespace

void PolygonSink::DrawIndexedTriangles(const BatchVertex* corners, int /*vertexCount*/,
                                       const uint16_t* order, int indexCount,
                                       TriangleStream /*stream*/) {
  writtenPositions.resize(static_cast<size_t>(indexCount) * 3);
  writtenColours.resize(static_cast<size_t>(indexCount) * 4);
  writtenTexCoords.resize(static_cast<size_t>(indexCount) * 2);
  for (int i = 0; i < indexCount; ++i) {
    const BatchVertex& corner = corners[order[i]];
    float* position = &writtenPositions[static_cast<size_t>(i) * 3];
    position[0] = corner.x;
    position[1] = corner.y;
    position[2] = corner.z;
    std::memcpy(&writtenColours[static_cast<size_t>(i) * 4], corner.colour, 4);
    writtenTexCoords[static_cast<size_t>(i) * 2] = corner.s;
    writtenTexCoords[static_cast<size_t>(i) * 2 + 1] = corner.t;
  }
  DrawTriangles(writtenPositions.data(), writtenColours.data(), writtenTexCoords.data(),
                indexCount);
}

BucketState RaceModeState(int mode) {
  BucketState state;
  state.translucent = 1;
  state.depthWrite = 0;
  switch (mode) {
    case 0:  // sky
      state.depthTest = 0;
      break;
    case 2:
      state.blendSource = GL_ONE_MINUS_SRC_ALPHA;
      state.blendDest = GL_SRC_ALPHA;
      break;
    case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 11:
      break;
    case 9:  // additive glows
      state.blendDest = GL_ONE;
      state.depthTest = 0;
      state.drawLast = 1;
      break;
    default:  // 10 (the HUD), 12 and above, negative
      state.depthWrite = 1;
      break;
  }
  return state;
}

PolygonManager::PolygonManager(std::unique_ptr<PolygonSink> drawSink) : sink(std::move(drawSink)) {}

bool PolygonManager::Init() {
  if (sink == nullptr) {
    return false;
  }
  vertices = Allocate<BatchVertex>(kCorners);
  indices = Allocate<uint16_t>(kCorners);
  mayClip = Allocate<uint8_t>(BUCKET_COUNT * BUCKET_TRIANGLES);
  cornerCache = Allocate<uint16_t>(BUCKET_COUNT * kCacheSlots);
  cornerDraws = Allocate<uint16_t>(kCornersPerBucket);
  linePositions = Allocate<float>(LINE_CAPACITY * 2 * 3);
  lineColours = Allocate<uint8_t>(LINE_CAPACITY * 2 * 4);
  if (!vertices || !indices || !mayClip || !cornerCache || !cornerDraws ||
      !linePositions || !lineColours) {
    Free();
    return false;
  }
  std::memset(cornerCache.get(), 0, sizeof(uint16_t) * BUCKET_COUNT * kCacheSlots);
  Reset();
  return true;
}

void PolygonManager::TakePixelMapping() {
  const bool overlay = menuMode != 0 || renderMode == 10;
  pixelsKnown = !overlay && sink->RacePixels(&pixels);
}

void PolygonManager::Reset() {
  TakePixelMapping();
  lineCount = 0;
  opaqueCount = 0;
  translucentCount = 0;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    counts[bucket] = 0;
    vertexCounts[bucket] = 0;
    clippingCounts[bucket] = 0;
    buckets[bucket] = BucketState{};
  }
}

void PolygonManager::SetTextureAlphaInverted(int texture, bool inverted) {
  if (texture >= 0 && texture < BUCKET_COUNT) alphaInverted[texture] = inverted ? 1 : 0;
}

void PolygonManager::ClearTextureAlphaInverted() {
  for (uint8_t& inverted : alphaInverted) inverted = 0;
}

void PolygonManager::Free() {
  Reset();
  vertices.reset();
  indices.reset();
  mayClip.reset();
  cornerCache.reset();
  cornerDraws.reset();
  linePositions.reset();
  lineColours.reset();
}

bool PolygonManager::Accepts(int texture) {
  return vertices != nullptr && texture >= 0 && texture < BUCKET_COUNT;
}

// Whether all three corners lie inside the volume the driver clips against
// in the current mode: the overlay's screen and depth range, or the view's
// near, far and side planes (those of the vertex clip codes; the sky's far
// plane lies further). A corner judged wrongly costs time, never the
// picture: the driver still clips what needs it.
bool PolygonManager::InsideView(const BatchVertex corners[3]) const {
  const bool overlay = menuMode != 0 ? renderMode == 2 : renderMode == 10;
  if (overlay) {
    const float halfWidth = width * 0.5f;
    const float halfHeight = height * 0.5f;
    const float halfDepth = gFarPlane * 0.5f;
    for (int k = 0; k < 3; ++k) {
      const BatchVertex& corner = corners[k];
      if (!(std::fabs(corner.x) <= halfWidth && std::fabs(corner.y) <= halfHeight &&
            std::fabs(corner.z) <= halfDepth)) {
        return false;
      }
    }
    return true;
  }
  const float nearPlane = gNearPlane;
  const float farPlane = menuMode == 0 && renderMode == 0 ? gFarPlane * float(kSkyFarScale)
                                                          : gFarPlane;
  for (int k = 0; k < 3; ++k) {
    const BatchVertex& corner = corners[k];
    if (!(corner.z >= nearPlane && corner.z <= farPlane && std::fabs(corner.x) <= corner.z &&
          std::fabs(corner.y) <= corner.z)) {
      return false;
    }
  }
  return true;
}

uint16_t PolygonManager::AddCorner(int bucket, const BatchVertex& corner) {
  BatchVertex* pool = &vertices[bucket * kCornersPerBucket];
  uint16_t& slot = cornerCache[bucket * kCacheSlots + CacheSlot(corner)];
  if (slot < vertexCounts[bucket] && std::memcmp(&pool[slot], &corner, sizeof corner) == 0) {
    return slot;
  }
  slot = static_cast<uint16_t>(vertexCounts[bucket]++);
  pool[slot] = corner;
  return slot;
}

void PolygonManager::Append(int texture, const RasterVertex* a, const RasterVertex* b,
                            const RasterVertex* c) {
  const BatchVertex corners[3] = {MakeCorner(*a), MakeCorner(*b), MakeCorner(*c)};
  if (dropUnseen && pixelsKnown && menuMode == 0 && !MayColourPixel(pixels, corners)) {
    ++counters.unseenTriangles;
    return;
  }
  const bool inside = InsideView(corners);
  uint16_t* triangle = &indices[texture * kCornersPerBucket + counts[texture] * 3];
  for (int k = 0; k < 3; ++k) triangle[k] = AddCorner(texture, corners[k]);
  mayClip[texture * BUCKET_TRIANGLES + counts[texture]] = inside ? 0 : 1;
  clippingCounts[texture] += inside ? 0 : 1;
  ++counts[texture];
}

int PolygonManager::AddTriangle(const RasterVertex* a, const RasterVertex* b,
                                const RasterVertex* c, int texture) {
  if (!Accepts(texture)) {
    return opaqueCount;
  }
  if (counts[texture] == BUCKET_TRIANGLES) {
    FlushOpaque();
  }
  if (counts[texture] == BUCKET_TRIANGLES) {
    return opaqueCount;
  }
  buckets[texture].translucent = 0;
  Append(texture, a, b, c);
  return ++opaqueCount;
}

void PolygonManager::AddTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                                            const RasterVertex* c, int texture) {
  if (!Accepts(texture)) {
    return;
  }
  if (counts[texture] == BUCKET_TRIANGLES && menuMode != 0) {
    FlushTranslucent();
  }
  if (counts[texture] == BUCKET_TRIANGLES) {
    return;
  }
  buckets[texture] = current;
  buckets[texture].translucent = 1;
  Append(texture, a, b, c);
  ++translucentCount;
}

void PolygonManager::AddQuad(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                             const RasterVertex* d, int texture, uint8_t translucent) {
  if (translucent != 0) {
    AddTranslucentTriangle(a, b, c, texture);
    AddTranslucentTriangle(c, d, a, texture);
  } else {
    AddTriangle(a, b, c, texture);
    AddTriangle(c, d, a, texture);
  }
}

int PolygonManager::AddLine(const RasterVertex* a, const RasterVertex* b) {
  if (linePositions == nullptr || lineCount == LINE_CAPACITY) {
    return lineCount;
  }
  const int first = lineCount * 2;
  CopyPosition(*a, &linePositions[first * 3]);
  CopyPosition(*b, &linePositions[(first + 1) * 3]);
  CopyColour(*a, &lineColours[first * 4]);
  CopyColour(*b, &lineColours[(first + 1) * 4]);
  return ++lineCount;
}

void PolygonManager::DrawIndexed(const BatchVertex* pool, int vertexCount, const uint16_t* order,
                                 int indexCount, int verticesUsed, TriangleStream stream) {
  sink->DrawIndexedTriangles(pool, vertexCount, order, indexCount, stream);
  counters.vertices += verticesUsed;
  counters.indices += indexCount;
  counters.drawCalls += 1;
  unsubmittedTriangles += indexCount / 3;
  (stream == STREAM_INSIDE ? counters.insideTriangles : counters.clippingTriangles) +=
      indexCount / 3;
}

// Triangles first to end - 1 of a bucket in one draw; draw number `draw`
// (from 1) of the bucket marks the corners it counts as sent.
void PolygonManager::DrawRun(int bucket, int first, int end, int draw, TriangleStream stream) {
  const uint16_t* order = &indices[bucket * kCornersPerBucket + first * 3];
  const int indexCount = (end - first) * 3;
  uint16_t* drawOfCorner = cornerDraws.get();
  int distinct = 0;
  for (int i = 0; i < indexCount; ++i) {
    distinct += drawOfCorner[order[i]] != draw ? 1 : 0;
    drawOfCorner[order[i]] = static_cast<uint16_t>(draw);
  }
  DrawIndexed(&vertices[bucket * kCornersPerBucket], vertexCounts[bucket], order, indexCount,
              distinct, stream);
}

// The triangles in the order they came (the picture depends on it where
// triangles of one texture meet at equal depth), cut into draws where a run
// of INSIDE_RUN triangles inside the view begins or ends: such runs are drawn
// apart, everything between them in draws that may need clipping.
void PolygonManager::DrawBucket(int bucket) {
  const int triangles = counts[bucket];
  const int clipping = clippingCounts[bucket];
  const int vertexCount = vertexCounts[bucket];
  sink->BindTexture(bucket);
  if (clipping == 0 || clipping == triangles) {
    DrawIndexed(&vertices[bucket * kCornersPerBucket], vertexCount,
                &indices[bucket * kCornersPerBucket], triangles * 3, vertexCount,
                clipping == 0 ? STREAM_INSIDE : STREAM_CLIPPING);
  } else {
    const uint8_t* marks = &mayClip[bucket * BUCKET_TRIANGLES];
    std::memset(cornerDraws.get(), 0, sizeof(uint16_t) * static_cast<size_t>(vertexCount));
    int draws = 0;
    int pending = 0;  // first triangle not drawn yet
    int t = 0;
    while (t < triangles) {
      if (marks[t] != 0) {
        ++t;
        continue;
      }
      int runEnd = t;
      while (runEnd < triangles && marks[runEnd] == 0) ++runEnd;
      if (runEnd - t >= INSIDE_RUN) {
        if (pending < t) DrawRun(bucket, pending, t, ++draws, STREAM_CLIPPING);
        DrawRun(bucket, t, runEnd, ++draws, STREAM_INSIDE);
        pending = runEnd;
      }
      t = runEnd;
    }
    if (pending < triangles) DrawRun(bucket, pending, triangles, ++draws, STREAM_CLIPPING);
  }
  counts[bucket] = 0;
  vertexCounts[bucket] = 0;
  clippingCounts[bucket] = 0;
}

bool PolygonManager::BeginSkyPass() {
  const bool sky = menuMode == 0 && renderMode == 0;
  if (sky) {
    sink->SetFarScale(kSkyFarScale);
    if (skyAfterGround != 0) sink->SetFarDepth(true);
  }
  return sky;
}

void PolygonManager::EndSkyPass(bool sky) {
  if (sky) {
    sink->SetFarScale(1.0);
    if (skyAfterGround != 0) sink->SetFarDepth(false);
  }
}

void PolygonManager::FlushOpaque() {
  const bool sky = BeginSkyPass();
  if (opaqueCount > 0) {
    for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
      if (counts[bucket] > 0 && buckets[bucket].translucent == 0) {
        if (alphaInverted[bucket] != 0) {
          sink->SetInvertedAlphaTest(true);
          DrawBucket(bucket);
          sink->SetInvertedAlphaTest(false);
        } else {
          DrawBucket(bucket);
        }
      }
    }
    opaqueCount = 0;
  }
  EndSkyPass(sky);
}

void PolygonManager::DrawLines() {
  if (lineCount == 0) {
    return;
  }
  sink->SetBlendFactors(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  sink->DrawLines(linePositions.get(), lineColours.get(), lineCount * 2);
  counters.vertices += lineCount * 2;
  counters.drawCalls += 1;
  lineCount = 0;
}

void PolygonManager::FlushLines() {
  sink->SetBlending(true);
  sink->SetAlphaTest(false);
  DrawLines();
  sink->SetBlending(false);
  sink->SetAlphaTest(true);
}

void PolygonManager::DrawTranslucentBuckets(bool drawLast) {
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const BucketState& state = buckets[bucket];
    if (counts[bucket] == 0 || state.translucent == 0 || (state.drawLast != 0) != drawLast) {
      continue;
    }
    sink->SetDepthTest(state.depthTest != 0);
    sink->SetBlendFactors(state.blendSource, state.blendDest);
    sink->SetDepthWrite(state.depthWrite != 0);
    DrawBucket(bucket);
  }
}

void PolygonManager::FlushTranslucent() {
  // The sun and the dome's translucent faces lie beyond the normal far plane
  // like its opaque ones.
  const bool sky = BeginSkyPass();
  sink->SetBlending(true);
  sink->SetAlphaTest(false);
  DrawLines();
  if (translucentCount > 0) {
    DrawTranslucentBuckets(false);
    // Additive glows go over everything drawn in this pass, never later.
    DrawTranslucentBuckets(true);
    translucentCount = 0;
    sink->SetDepthTest(true);
    sink->SetDepthWrite(true);
  }
  sink->SetBlending(false);
  sink->SetAlphaTest(true);
  EndSkyPass(sky);
}

void PolygonManager::EnterOverlay() {
  sink->ClearDepth();
  sink->PushOverlay(2.0f / width, -2.0f / height, -2.0f / gFarPlane);
}

void PolygonManager::LeaveMode() {
  if (menuMode != 0) {
    if (renderMode == 1) {
      sink->PopModelView();
      sink->SetViewport(0, 0, kMenuWidth, kMenuHeight);
    } else if (renderMode == 2) {
      sink->PopOverlay();
    }
    return;
  }
  if (renderMode == 0) {
    // The sky never hides what follows: drawn first, its depth is cleared;
    // drawn after the ground, it only ever wrote the cleared depth.
    sink->SetDepthTest(true);
    sink->SetDepthWrite(true);
    if (skyAfterGround == 0) sink->ClearDepth();
  } else if (renderMode == 10) {
    sink->PopOverlay();
  }
}

void PolygonManager::EnterMenuMode(int mode) {
  sink->ClearDepth();
  current = MenuModeState();
  if (mode == 0) {
    sink->SetViewport(0, 0, kMenuWidth, kMenuHeight);
  } else if (mode == 1) {
    // The 3D view's centre lands on the preview point.
    sink->PushModelView();
    sink->SetViewport(static_cast<int>(gMenuPreviewX - kMenuWidth / 2),
                      static_cast<int>(kMenuHeight - (gMenuPreviewY + kMenuHeight / 2)),
                      kMenuWidth, kMenuHeight);
  } else if (mode == 2) {
    EnterOverlay();
  }
}

void PolygonManager::SetMode(int mode) {
  if (menuMode == 0 && mode == 10) {
    FlushOpaque();
    FlushTranslucent();
  }
  LeaveMode();
  renderMode = mode;
  TakePixelMapping();
  if (menuMode != 0) {
    EnterMenuMode(mode);
    return;
  }
  current = RaceModeState(mode);
  // The sun drawn after the ground is tested against it like the dome.
  if (mode == 0 && skyAfterGround != 0) current.depthTest = 1;
  if (mode == 10) {
    EnterOverlay();
  }
}

void PolygonManager::Flush(int tag) {
  if (tag == -1) {
    Swap();
    return;
  }
  sink->PushModelView();
  FlushOpaque();
  if (menuMode != 0 || renderMode == 0 || renderMode == 10) {
    FlushTranslucent();
  }
  sink->PopModelView();
  // The driver rasterises the ground while the cars and the objects are
  // worked out; the last part of a frame goes with the swap.
  if (menuMode == 0 && unsubmittedTriangles >= SUBMIT_TRIANGLES) {
    sink->Submit();
    unsubmittedTriangles = 0;
  }
}

void PolygonManager::FlushAndSwap() {
  sink->PushModelView();
  FlushOpaque();
  sink->PopModelView();
  Swap();
}

void PolygonManager::Swap() {
  sink->SwapBuffers();
  unsubmittedTriangles = 0;
}
