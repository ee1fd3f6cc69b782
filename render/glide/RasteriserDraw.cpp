// The Glide build's drawing operations: opaque polygons go to the board at
// once through one scratch array, translucent ones into the sorted buffer,
// drawn when the frame ends.
#include <cmath>

#include "core/Log.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/glide/GlideBackEnd.h"

namespace {

GrVertex gScratch[GLIDE_SCRATCH_VERTICES];

// The inverted alpha (0..255) below which an alpha mask's texel is drawn by
// an opaque polygon: the texels a glyph covers more than half.
constexpr int kMaskAlphaReference = 128;
constexpr int kCompareLess = 1;
constexpr int kCompareAlways = 7;

// An opaque polygon of an alpha mask (the menu's glyph sheets, alpha 255
// where nothing is drawn) under the plain alpha test would keep the space
// around the letters as a box and drop the letters: while it is drawn the
// test keeps the texels below the mask's reference instead.
class MaskAlphaTest {
 public:
  explicit MaskAlphaTest(int texture)
      : saved(gAlphaTest),
        turned(gAlphaTest.compare != kCompareAlways && gTextureManagger.IsAlphaMask(texture)) {
    if (!turned) return;
    SetAlphaTestFunction(kCompareLess);
    SetAlphaTestReference(kMaskAlphaReference);
  }
  ~MaskAlphaTest() {
    if (!turned) return;
    SetAlphaTestFunction(saved.compare);
    SetAlphaTestReference(saved.reference);
  }
  MaskAlphaTest(const MaskAlphaTest&) = delete;
  MaskAlphaTest& operator=(const MaskAlphaTest&) = delete;

 private:
  const GlideAlphaTest saved;
  const bool turned;
};

// Draws an opaque polygon of 3 to GLIDE_SCRATCH_VERTICES corners at once.
void DrawNow(int count, const RasterVertex* vertices, int texture) {
  if (vertices == nullptr || count < 3) return;
  if (count > GLIDE_SCRATCH_VERTICES) {
    LogPrint("Rasteriser: a polygon of %d vertices is more than %d\n", count, GLIDE_SCRATCH_VERTICES);
    return;
  }
  const TexScales scales = gTextureManagger.Select(texture);
  for (int i = 0; i < count; ++i) gScratch[i] = ToGlideVertex(vertices[i], scales.s, scales.t);
  const MaskAlphaTest maskTest(texture);
  grDrawPolygonVertexList(count, gScratch);
}

// The vertex a fraction t of the way from a to b, every field linear.
RasterVertex Between(const RasterVertex& a, const RasterVertex& b, float t) {
  auto mix = [t](float from, float to) { return from + (to - from) * t; };
  RasterVertex out = a;
  out.Set(mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.u, b.u), mix(a.v, b.v), mix(a.r, b.r),
          mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
  out.sx = mix(a.sx, b.sx);
  out.sy = mix(a.sy, b.sy);
  out.invZ = mix(a.invZ, b.invZ);
  return out;
}

// One Sutherland-Hodgman pass: keeps the part of the polygon where
// side x (coordinate) >= side x limit, coordinate 0 = sx, 1 = sy. Returns the
// new count (at most count + 1 for a convex polygon; capped at the output's room).
int ClipPass(const RasterVertex* in, int count, RasterVertex* out, int room, int coordinate,
             float limit, float side) {
  auto distance = [&](const RasterVertex& v) { return side * ((coordinate == 0 ? v.sx : v.sy) - limit); };
  int kept = 0;
  for (int i = 0; i < count && kept < room; ++i) {
    const RasterVertex& a = in[i];
    const RasterVertex& b = in[(i + 1) % count];
    const float da = distance(a), db = distance(b);
    if (da >= 0.0f) out[kept++] = a;
    if ((da >= 0.0f) != (db >= 0.0f) && kept < room) out[kept++] = Between(a, b, da / (da - db));
  }
  return kept;
}

// Puts a coordinate on the screen: below -half becomes -half, at or above
// half just inside it.
float OnScreen(float value, float half) {
  if (value < -half) return -half;
  if (value >= half) return half - 0.001f;
  return value;
}

}  // namespace

void Rasteriser::DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                              int texture) {
  if (a == nullptr || b == nullptr || c == nullptr) return;
  const TexScales scales = gTextureManagger.Select(texture);
  gScratch[0] = ToGlideVertex(*a, scales.s, scales.t);
  gScratch[1] = ToGlideVertex(*b, scales.s, scales.t);
  gScratch[2] = ToGlideVertex(*c, scales.s, scales.t);
  const MaskAlphaTest maskTest(texture);
  grDrawTriangle(&gScratch[0], &gScratch[1], &gScratch[2]);
}

void Rasteriser::DrawPolygon(int count, const RasterVertex* vertices, int texture) {
  DrawNow(count, vertices, texture);
}

// Drawn at once like DrawPolygon: this build has no translucent quads.
void Rasteriser::DrawQuad(int count, const RasterVertex* vertices, int texture, int,
                          uint8_t) {
  DrawNow(count, vertices, texture);
}

void Rasteriser::DrawPoint(const RasterVertex* v) {
  if (v == nullptr) return;
  gTextureManagger.Select(0);
  const GrVertex point = ToGlideVertex(*v, 0.0f, 0.0f);
  // Written as "inside" so that a NaN position or depth draws nothing.
  if (!(point.x >= 0.0f && point.x <= gScreenWidth && point.y >= 0.0f && point.y <= gScreenHeight &&
        point.oow >= 0.0f)) {
    return;
  }
  grDrawPoint(&point);
}

void Rasteriser::DrawLine(const RasterVertex* a, const RasterVertex* b) {
  if (a == nullptr || b == nullptr) return;
  gTextureManagger.Select(0);
  GrVertex ends[2];
  const RasterVertex* const corners[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    ends[i] = ToGlideVertex(*corners[i], 0.0f, 0.0f);
    ends[i].x = std::fmin(std::fmax(ends[i].x, 0.0f), gScreenWidth);
    ends[i].a = 255.0f;
  }
  grColorCombine(4, 8, 0, 1, 0);  // texture + vertex colour: the line keeps its own colour
  grDrawLine(&ends[0], &ends[1]);
  grColorCombine(3, 1, 0, 1, 0);
}

void Rasteriser::SetSortGroup(int code) {
  const int key = SortGroupKey(code);
  if (key >= 0) gSortBuffer.currentKey = int16_t(key);
}

void Rasteriser::DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                                         const RasterVertex* c, int texture) {
  gSortBuffer.Add3(a, b, c, texture);
}

void Rasteriser::DrawScreenPolygon(int count, const RasterVertex* vertices, int texture) {
  gSortBuffer.Add(count, vertices, texture);
}

void Rasteriser::DrawClippedPolygon(int count, const RasterVertex* vertices, int texture) {
  if (vertices == nullptr || count < 3) return;
  if (count > GLIDE_CLIP_VERTICES) {
    LogPrint("Rasteriser: a clipped polygon of %d vertices is more than %d\n", count,
             GLIDE_CLIP_VERTICES);
    return;
  }
  // Each of the four edges adds at most one corner to a convex polygon.
  constexpr int kRoom = GLIDE_CLIP_VERTICES + 4;
  RasterVertex first[kRoom], second[kRoom];
  for (int i = 0; i < count; ++i) first[i] = vertices[i];
  const float halfWidth = gScreenWidth * 0.5f, halfHeight = gScreenHeight * 0.5f;
  int kept = ClipPass(first, count, second, kRoom, 0, -halfWidth, 1.0f);
  kept = ClipPass(second, kept, first, kRoom, 1, -halfHeight, 1.0f);
  kept = ClipPass(first, kept, second, kRoom, 0, halfWidth, -1.0f);
  kept = ClipPass(second, kept, first, kRoom, 1, halfHeight, -1.0f);
  if (kept < 3) return;
  for (int i = 0; i < kept; ++i) {
    first[i].sx = OnScreen(first[i].sx, halfWidth);
    first[i].sy = OnScreen(first[i].sy, halfHeight);
  }
  DrawScreenPolygon(kept, first, texture);
}
