// The frame's sky and terrain: the sky dome around the viewer, then the cells
// the quadtree finds in view, with the local car's headlights added to copies
// of their vertices. The OpenGL build passes camera-space triangles and leaves
// clipping and projection to OpenGL; the Glide build projects every vertex
// itself and clips the triangles of nodes that straddle the view
// (DrawCellsClipped).
#include <algorithm>
#include <cmath>

#include "core/FrameClock.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "render/VertexCache.h"
#include "render/ViewClip.h"
#include "terrain/TerrainManagger.h"

namespace {

// Headlight light is added to points closer than this to the first lamp
// (401 squared), and fades to nothing at 400 units.
constexpr float kLampReachSquared = 160801.0f;
constexpr float kLampFade = 6.25e-6f;
constexpr float kLampLevel = 141.666666f;
constexpr float kNoLamp = 65536.0f;  // distance reported when no lamp counts

// A cell triangle is cut into 4 when its corners' headlight light differs by
// more than kSplitLight or its nearest corner is closer than kSplitDistance
// to the second lamp; into 16 beyond kFineLight or within kFineDistance.
constexpr float kSplitLight = 1.0f;
constexpr float kSplitDistance = 200.0f;
constexpr float kFineLight = 5.0f;
constexpr float kFineDistance = 100.0f;
// Split corners move this fraction of their distance away from the
// triangle's centre so the smaller triangles leave no cracks.
constexpr float kSplitGrowth = 1e-6f;

constexpr float kCloudScrollPerSpeed = 0.1f;    // cells per frame-time unit and speed step
constexpr float kCloudSlidePerSpeed = 0.0001f;  // texture units likewise
constexpr int kSunFaces = 2;                    // the dome's last faces are the sun

struct Triangle {
  RasterVertex corner[3];
};

// How a cell triangle's vertices reach the rasteriser.
enum CellPass {
  CELLS_CAMERA,     // camera space; OpenGL clips and projects
  CELLS_PROJECTED,  // projected, unclipped: a node wholly in view (Glide build)
  CELLS_CLIPPED,    // clip codes, projected where inside, clipped when needed (Glide build)
};

// One lamp's contribution at a point d away from it (squared = |d|^2). A
// lamp exactly at the point has no direction to the point and adds nothing.
float LampTerm(const Vec3& d, float squared, float intensity) {
  const float distance = std::sqrt(squared);
  if (!(distance > 0.0f)) return 0.0f;
  Vec3 toPoint;
  d.DividedTo(&toPoint, distance);
  const float ramp = std::clamp((distance - gHeadlightNear) * gHeadlightFalloff, 0.0f, 1.0f);
  const float term =
      toPoint.Dot(gHeadlightDirection) * ramp * (1.0f - squared * kLampFade) * intensity;
  return term > 0.0f ? term : 0.0f;
}

void ToCameraSpace(RasterVertex* vertex) {
  Vec3 p = {vertex->x, vertex->y, vertex->z};
  p.TransformToFrame(gTerrainViewMatrix, gTerrainViewPosition);
  vertex->x = p.x;
  vertex->y = p.y;
  vertex->z = p.z;
}

RasterVertex Midpoint(const RasterVertex& a, const RasterVertex& b) {
  RasterVertex m;
  m.Set((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, (a.u + b.u) * 0.5f,
        (a.v + b.v) * 0.5f, (a.r + b.r) * 0.5f, (a.g + b.g) * 0.5f, (a.b + b.b) * 0.5f,
        (a.a + b.a) * 0.5f);
  return m;
}

// The four triangles of the edge midpoints, in the order (V0, m01, m02),
// (m01, V1, m12), (m02, m01, m12), (V2, m02, m12).
void Subdivide(const Triangle& t, Triangle out[4]) {
  const RasterVertex& v0 = t.corner[0];
  const RasterVertex& v1 = t.corner[1];
  const RasterVertex& v2 = t.corner[2];
  const RasterVertex m01 = Midpoint(v0, v1);
  const RasterVertex m12 = Midpoint(v1, v2);
  const RasterVertex m02 = Midpoint(v0, v2);
  out[0] = {{v0, m01, m02}};
  out[1] = {{m01, v1, m12}};
  out[2] = {{m02, m01, m12}};
  out[3] = {{v2, m02, m12}};
}

bool Uneven(const float light[3], float limit) {
  return std::fabs(light[0] - light[1]) > limit || std::fabs(light[2] - light[1]) > limit ||
         std::fabs(light[0] - light[2]) > limit;
}

bool Finite(const Camera& camera) {
  const Vec3& p = camera.drawPosition;
  bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  for (float element : camera.matrix.m) finite = finite && std::isfinite(element);
  return finite;
}

// One cell triangle: its corners' grid vertices and texture coordinates.
struct CellTriangle {
  int vertex[3];
  float u[3];
  float v[3];
  int number;  // 2 x cell index, + 1 for triangle B
};

// A vertex made by a split (or any vertex outside the cache) in slot k:
// moved into camera space and, for the Glide build, classified and projected.
void PrepareVertex(TerrainManagger* t, int k, CellPass pass) {
  RasterVertex& slot = t->clipPolygon[k];
  ToCameraSpace(&slot);
  if (pass == CELLS_CAMERA) return;
  slot.ComputeClipCode();
  const bool inside = slot.clipCode == 0;
  if (pass == CELLS_PROJECTED || inside) slot.Project();
  t->clipNeedsProjection[k] = !inside;
}

// Camera-space positions of the grid vertices of one cell range (CELLS_CAMERA),
// by grid index: a vertex shared by up to six triangles is moved once.
VertexCache<Vec3> gCameraGrid;

// Corner k of an unsplit cell triangle, its grid vertex's raster already in
// the slot. The Glide build caches the corner's clip code and projection in
// the grid vertex for the frame: a wholly visible node reuses the projection
// without moving the corner, a straddling node moves it but reuses code and
// projection. A cached code other than 0 has no projection to reuse.
void PrepareCorner(TerrainManagger* t, int k, int gridIndex, CellPass pass) {
  TerrainVertex& grid = t->vertices[gridIndex];
  RasterVertex& slot = t->clipPolygon[k];
  if (pass == CELLS_CAMERA) {
    bool missing = false;
    Vec3& p = gCameraGrid.Entry(gridIndex, &missing);
    if (missing) {
      p = {slot.x, slot.y, slot.z};
      p.TransformToFrame(gTerrainViewMatrix, gTerrainViewPosition);
    }
    slot.x = p.x;
    slot.y = p.y;
    slot.z = p.z;
    return;
  }
  const bool cached = grid.frameStamp == gTerrainFrame;
  if (!cached || (pass == CELLS_PROJECTED && grid.raster.clipCode != 0)) {
    PrepareVertex(t, k, pass);
    grid.frameStamp = gTerrainFrame;
    grid.raster.clipCode = slot.clipCode;
    if (slot.clipCode == 0 || pass == CELLS_PROJECTED) {
      grid.raster.sx = slot.sx;
      grid.raster.sy = slot.sy;
      grid.raster.invZ = slot.invZ;
    }
    return;
  }
  // The slot holds the cached code, screen position and 1/z (copied with the raster).
  if (pass == CELLS_CLIPPED) ToCameraSpace(&slot);
  t->clipNeedsProjection[k] = slot.clipCode != 0;
}

// Slots 0..2 to the rasteriser: drawn as they are, or clipped first.
void Submit(TerrainManagger* t, CellPass pass, int number) {
  if (pass == CELLS_CLIPPED) {
    t->SubmitTriangle(number);
    return;
  }
  const int texture = t->cells[number / 2].triangle[number & 1].texture;
  gRasteriser.DrawTriangle(&t->clipPolygon[0], &t->clipPolygon[1], &t->clipPolygon[2], texture);
}

// Lights the triangle's corners where they are, moves them into camera space
// in the scratch polygon and submits it.
void DrawLit(TerrainManagger* t, const Triangle& triangle, int number, CellPass pass) {
  for (int k = 0; k < 3; ++k) {
    RasterVertex& scratch = t->clipPolygon[k];
    scratch = triangle.corner[k];
    AddHeadlights(&scratch, scratch.x, scratch.y, scratch.z);
    PrepareVertex(t, k, pass);
  }
  Submit(t, pass, number);
}

// The scratch triangle cut into 4, or 16 where the light changes strongly or
// the second lamp is close, each piece lit at its own corners.
void DrawSplit(TerrainManagger* t, const CellTriangle& cell, const float light[3], float nearest,
               CellPass pass) {
  Triangle whole;
  Vec3 centre = {0.0f, 0.0f, 0.0f};
  for (int k = 0; k < 3; ++k) {
    whole.corner[k] = t->clipPolygon[k];
    centre.Add({whole.corner[k].x, whole.corner[k].y, whole.corner[k].z});
  }
  centre.ScaleInPlace(1.0f / 3.0f);
  for (int k = 0; k < 3; ++k) {
    RasterVertex& corner = whole.corner[k];
    corner.x += (corner.x - centre.x) * kSplitGrowth;
    corner.y += (corner.y - centre.y) * kSplitGrowth;
    corner.z += (corner.z - centre.z) * kSplitGrowth;
    // The pieces are lit at their own corners: back to the baked colour.
    const RasterVertex& baked = t->vertices[cell.vertex[k]].raster;
    corner.r = baked.r;
    corner.g = baked.g;
    corner.b = baked.b;
  }
  Triangle quarters[4];
  Subdivide(whole, quarters);
  if (!Uneven(light, kFineLight) && !(nearest < kFineDistance)) {
    for (const Triangle& piece : quarters) DrawLit(t, piece, cell.number, pass);
    return;
  }
  for (const Triangle& quarter : quarters) {
    Triangle sixteenths[4];
    Subdivide(quarter, sixteenths);
    for (const Triangle& piece : sixteenths) DrawLit(t, piece, cell.number, pass);
  }
}

// One cell triangle: its corners with the headlights added; split where the
// lamps light it unevenly or come close, else moved into camera space whole.
void DrawCellTriangle(TerrainManagger* t, const CellTriangle& cell, CellPass pass) {
  float light[3];
  float nearest = kNoLamp;
  for (int k = 0; k < 3; ++k) {
    RasterVertex& scratch = t->clipPolygon[k];
    scratch = t->vertices[cell.vertex[k]].raster;
    const HeadlightLight lamp = AddHeadlights(&scratch, scratch.x, scratch.y, scratch.z);
    light[k] = lamp.added;
    nearest = std::min(nearest, lamp.distance);
    scratch.u = cell.u[k];
    scratch.v = cell.v[k];
  }
  if (Uneven(light, kSplitLight) || nearest < kSplitDistance) {
    DrawSplit(t, cell, light, nearest, pass);
    return;
  }
  for (int k = 0; k < 3; ++k) PrepareCorner(t, k, cell.vertex[k], pass);
  Submit(t, pass, cell.number);
}

// Drifts the cloud shadow and the clouds on the dome (not the sun).
void DriftClouds(TerrainManagger* t) {
  const float drift = static_cast<float>(gCloudSpeed) * gFrameTimeFactor;
  t->cloudScrollX += drift * kCloudScrollPerSpeed;
  t->cloudScrollZ += drift * kCloudScrollPerSpeed;
  gCloudShadowOffset[0] = t->cloudScrollX;
  gCloudShadowOffset[1] = t->cloudScrollZ;
  const float slide = drift * kCloudSlidePerSpeed;
  Mesh& dome = t->skyDome;
  for (int f = 0; f < dome.faceCount - kSunFaces; ++f) {
    for (int k = 0; k < 3; ++k) {
      dome.faces[f].u[k] -= slide;
      dome.faces[f].v[k] += slide;
    }
  }
}

void DrawCellRange(TerrainManagger* t, int colBegin, int rowBegin, CellPass pass) {
  const int sc = t->drawColStep;
  const int sr = t->drawRowStep;
  if (sc < 1 || sr < 1) return;
  const float du = static_cast<float>(sc);
  const float dv = static_cast<float>(sr);
  if (pass == CELLS_CAMERA) gCameraGrid.Begin(TERRAIN_GRID_POINTS);
  for (int r = rowBegin; r < t->drawRowEnd; r += sr) {
    for (int c = colBegin; c < t->drawColEnd; c += sc) {
      const int cell = TerrainGridIndex(c, r);
      const int v00 = cell;
      const int v01 = TerrainGridIndex(c, r + sr);
      const int v11 = TerrainGridIndex(c + sc, r + sr);
      const int v10 = TerrainGridIndex(c + sc, r);
      Vec3 fromEye;
      const RasterVertex& origin = t->vertices[v00].raster;
      Vec3{origin.x, origin.y, origin.z}.Minus(&fromEye, gTerrainViewPosition);
      // The normals point down on level ground: a triangle seen from above
      // faces along them.
      if (fromEye.Dot(t->cells[cell].triangle[0].normal) > 0.0f) {
        DrawCellTriangle(t, {{v00, v01, v11}, {0.0f, 0.0f, du}, {0.0f, dv, dv}, 2 * cell}, pass);
      }
      if (fromEye.Dot(t->cells[cell].triangle[1].normal) > 0.0f) {
        DrawCellTriangle(t, {{v00, v10, v11}, {0.0f, du, du}, {0.0f, 0.0f, dv}, 2 * cell + 1},
                         pass);
      }
    }
  }
}

}  // namespace

HeadlightLight AddHeadlights(RasterVertex* vertex, float x, float y, float z) {
  HeadlightLight light = {0.0f, kNoLamp};
  if (gCarLightLevels[0] == 0.0f && gCarLightLevels[1] == 0.0f) return light;
  const Vec3 p = {x, y, z};
  Vec3 d1;
  p.Minus(&d1, gHeadlightPosition[0]);
  const float squared1 = d1.LengthSquared();
  // The first lamp alone decides whether either lamp reaches the point.
  if (!(squared1 < kLampReachSquared)) return light;
  const float s1 = LampTerm(d1, squared1, gCarLightLevels[0]);
  Vec3 d2;
  p.Minus(&d2, gHeadlightPosition[1]);
  const float squared2 = d2.LengthSquared();
  light.distance = std::sqrt(squared2);
  const float s2 = LampTerm(d2, squared2, gCarLightLevels[1]);
  light.added = (s1 * s1 + s2 * s2) * kLampLevel;
  vertex->r = std::min(vertex->r + light.added, 255.0f);
  vertex->g = std::min(vertex->g + light.added, 255.0f);
  vertex->b = std::min(vertex->b + light.added, 255.0f);
  return light;
}

namespace {

// The dome turns with the view but never moves with the viewer.
void DrawSky(TerrainManagger* t, const Camera& camera) {
  gRasteriser.SetRenderMode(0);
  Camera aroundViewer = camera;
  aroundViewer.drawPosition = {0.0f, 0.0f, 0.0f};
  gRasteriser.SetSortGroup(6);
  gRasteriser.SetDepthTest(0);
  Mesh& dome = t->skyDome;
  dome.tint[0] = dome.tint[1] = dome.tint[2] = 1.0f;
  dome.DrawFaces(aroundViewer, nullptr);
  gRasteriser.Flush(0);
  gRasteriser.SetDepthTest(1);
  gRasteriser.SetSortGroup(0);
}

}  // namespace

void TerrainManagger::Draw(const Camera& camera) {
  // The Glide build draws the sky first, under everything. The OpenGL build
  // draws it after the ground, where the ground left the cleared depth: the
  // same picture without shading the sky under the ground.
  const bool skyAfterGround = !gGlideBuild;
  if (!skyAfterGround) {
    DrawSky(this, camera);
    ++gTerrainFrame;
    DriftClouds(this);
  } else {
    ++gTerrainFrame;
  }
  gRasteriser.SetRenderMode(1);
  gTerrainViewPosition = camera.drawPosition;
  gTerrainViewMatrix = camera.matrix;
  // A camera that is not a number would put every box in view.
  if (nodes && vertices && cells && Finite(camera)) WalkQuadtree(0);
  gRasteriser.Flush(1);
  if (skyAfterGround) {
    gRasteriser.SetSkyAfterGround(1);
    DrawSky(this, camera);
    gRasteriser.SetRenderMode(1);
    gRasteriser.SetSkyAfterGround(0);
    // The clouds drift after the dome is drawn, as in the Glide build.
    DriftClouds(this);
  }
}

void TerrainManagger::DrawCells(int colBegin, int rowBegin) {
  DrawCellRange(this, colBegin, rowBegin, gGlideBuild ? CELLS_PROJECTED : CELLS_CAMERA);
}

void TerrainManagger::DrawCellsClipped(int colBegin, int rowBegin) {
  DrawCellRange(this, colBegin, rowBegin, gGlideBuild ? CELLS_CLIPPED : CELLS_CAMERA);
}

void TerrainManagger::SubmitTriangle(int triangle) {
  const int texture = cells[triangle / 2].triangle[triangle & 1].texture;
  if (!gGlideBuild) {
    gRasteriser.DrawTriangle(&clipPolygon[0], &clipPolygon[1], &clipPolygon[2], texture);
    return;
  }
  int anyCode = 0;
  int allCodes = ~0;
  for (int k = 0; k < 3; ++k) {
    anyCode |= clipPolygon[k].clipCode;
    allCodes &= clipPolygon[k].clipCode;
  }
  if (allCodes != 0) return;  // wholly beyond one plane
  if (anyCode == 0) {
    gRasteriser.DrawPolygon(3, &clipPolygon[0], texture);
    return;
  }
  int first = 0;
  const int count = ClipToView(clipPolygon, clipNeedsProjection, 3, anyCode, &first);
  if (count > 0) gRasteriser.DrawPolygon(count, &clipPolygon[first], texture);
}
