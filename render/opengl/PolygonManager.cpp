#include "render/opengl/PolygonManager.h"

#include <new>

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
constexpr int kTextureIndexLimit = 100;
// The menu display is always this size.
constexpr int kMenuWidth = 640;
constexpr int kMenuHeight = 480;
constexpr double kSkyFarScale = 100.0;

// A colour channel 0..255 as a byte, truncated; out of range values are
// clamped and NaN is 0.
uint8_t ColourByte(float value) {
  if (!(value > 0.0f)) {
    return 0;
  }
  return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

void CopyColour(const RasterVertex& vertex, uint8_t* out) {
  out[0] = ColourByte(vertex.r);
  out[1] = ColourByte(vertex.g);
  out[2] = ColourByte(vertex.b);
  out[3] = ColourByte(vertex.a);
}

void CopyPosition(const RasterVertex& vertex, float* out) {
  out[0] = vertex.x;
  out[1] = vertex.y;
  out[2] = vertex.z;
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
  positions = Allocate<float>(kCorners * 3);
  colours = Allocate<uint8_t>(kCorners * 4);
  texCoords = Allocate<float>(kCorners * 2);
  linePositions = Allocate<float>(LINE_CAPACITY * 2 * 3);
  lineColours = Allocate<uint8_t>(LINE_CAPACITY * 2 * 4);
  if (!positions || !colours || !texCoords || !linePositions || !lineColours) {
    Free();
    return false;
  }
  Reset();
  return true;
}

void PolygonManager::Reset() {
  lineCount = 0;
  opaqueCount = 0;
  translucentCount = 0;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    counts[bucket] = 0;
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
  positions.reset();
  colours.reset();
  texCoords.reset();
  linePositions.reset();
  lineColours.reset();
}

bool PolygonManager::Accepts(int texture) {
  if (texture >= BUCKET_COUNT && texture < kTextureIndexLimit) {
    static bool said = false;
    if (!said) {
      said = true;
      LogPrint("OpenGL:: texture %d is not drawn: only textures 0..%d are.\n", texture,
               BUCKET_COUNT - 1);
    }
  }
  return positions != nullptr && texture >= 0 && texture < BUCKET_COUNT;
}

void PolygonManager::CopyCorner(int vertex, const RasterVertex* corner) {
  CopyPosition(*corner, &positions[vertex * 3]);
  CopyColour(*corner, &colours[vertex * 4]);
  texCoords[vertex * 2] = corner->u;
  texCoords[vertex * 2 + 1] = 1.0f - corner->v;
}

void PolygonManager::Append(int texture, const RasterVertex* a, const RasterVertex* b,
                            const RasterVertex* c) {
  const int first = texture * kCornersPerBucket + counts[texture] * 3;
  CopyCorner(first, a);
  CopyCorner(first + 1, b);
  CopyCorner(first + 2, c);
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

void PolygonManager::DrawBucket(int bucket) {
  const int first = bucket * kCornersPerBucket;
  sink->BindTexture(bucket);
  sink->DrawTriangles(&positions[first * 3], &colours[first * 4], &texCoords[first * 2],
                      counts[bucket] * 3);
  counters.vertices += counts[bucket] * 3;
  counters.indices += counts[bucket] * 3;
  counters.drawCalls += 1;
  counters.clippingTriangles += counts[bucket];
  counts[bucket] = 0;
}

bool PolygonManager::BeginSkyPass() {
  const bool sky = menuMode == 0 && renderMode == 0;
  if (sky) {
    sink->SetFarScale(kSkyFarScale);
  }
  return sky;
}

void PolygonManager::EndSkyPass(bool sky) {
  if (sky) {
    sink->SetFarScale(1.0);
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
    // The sky never hides what follows.
    sink->SetDepthTest(true);
    sink->SetDepthWrite(true);
    sink->ClearDepth();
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
  if (menuMode != 0) {
    EnterMenuMode(mode);
    return;
  }
  current = RaceModeState(mode);
  if (mode == 10) {
    EnterOverlay();
  }
}

void PolygonManager::Flush(int tag) {
  if (tag == -1) {
    sink->SwapBuffers();
    return;
  }
  sink->PushModelView();
  FlushOpaque();
  if (menuMode != 0 || renderMode == 0 || renderMode == 10) {
    FlushTranslucent();
  }
  sink->PopModelView();
}

void PolygonManager::FlushAndSwap() {
  sink->PushModelView();
  FlushOpaque();
  sink->PopModelView();
  sink->SwapBuffers();
}
