// Window glass: panes built from the window faces at load, broken by the
// body deformation while the car draws its parts, and restored at a reset.
// The shards go through Rasteriser::DrawScreenPolygon, which the OpenGL build
// leaves empty: there a broken window simply vanishes.
#include "car/GlassPane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scalar.h"
#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/Rasteriser.h"

int gGlassFaceFlags = 0;

namespace {

constexpr float kJoinDistance = 0.1f;    // corners closer on every axis are one corner
constexpr float kBreakDistance = 0.04f;  // a corner moved further on any axis breaks the pane
constexpr float kSpreadPerMs = 0.04f;    // shard flight, draw units per ms of velocity
constexpr float kSpreadLimit = 40.0f;
constexpr float kShardGlint = 30.0f;     // most a shard brightens
constexpr float kFall = 0.0011f;         // shard velocity lost per ms, plus up to kFallRandom
constexpr float kFallRandom = 0.001f;
constexpr float kRise = 0.2f;            // upward part of every shard direction

Vec3 Position(const Mesh& mesh, int vertex) {
  const RasterVertex& v = mesh.vertices[vertex];
  return Vec3{v.x, v.y, v.z};
}

bool Near(const Vec3& a, const Vec3& b) {
  return std::fabs(a.x - b.x) < kJoinDistance && std::fabs(a.y - b.y) < kJoinDistance &&
         std::fabs(a.z - b.z) < kJoinDistance;
}

// Faces a and b share an edge: at least two of the nine corner pairs meet.
bool ShareEdge(const Mesh& mesh, int a, int b) {
  int meeting = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (Near(Position(mesh, mesh.faces[a].vertex[i]), Position(mesh, mesh.faces[b].vertex[j])))
        ++meeting;
    }
  }
  return meeting >= 2;
}

bool JoinsPane(const Mesh& mesh, int face, const GlassPane& pane) {
  for (uint32_t i = 0; i < pane.faceCount; ++i) {
    if (ShareEdge(mesh, face, pane.faces[i])) return true;
  }
  return false;
}

// Appends entry `i` of the window list, with its stored corners, to the pane.
void TakeFromList(const GlassPane& list, uint32_t i, GlassPane* pane) {
  if (pane->faceCount < GLASS_FACE_LIMIT) pane->faces[pane->faceCount++] = list.faces[i];
  for (uint32_t k = 0; k < 3; ++k) {
    const Vec3& corner = list.restCorners[3 * i + k];
    if (pane->vertexCount < GLASS_CORNER_LIMIT) pane->restCorners[pane->vertexCount++] = corner;
    pane->cornerSum.Add(corner);
  }
}

void SetHidden(Mesh* mesh, const GlassPane& pane, bool hidden) {
  for (uint32_t i = 0; i < pane.faceCount; ++i) {
    const int face = pane.faces[i];
    if (face < 0 || face >= mesh->faceCount) continue;
    int& word = mesh->faces[face].texture;
    word = hidden ? (word | MESH_TEXTURE_HIDDEN) : (word & ~MESH_TEXTURE_HIDDEN);
  }
}

// Signed distance of a camera-space point from a clip plane, positive inside.
float Inside(const RasterVertex& v, int bit) {
  switch (bit) {
    case CLIP_NEAR: return v.z - gNearPlane;
    case CLIP_ABOVE: return v.y + v.z;
    case CLIP_BELOW: return v.z - v.y;
    case CLIP_LEFT: return v.x + v.z;
    default: return v.z - v.x;  // CLIP_RIGHT
  }
}

// The point of a -> b on the plane, its clipped coordinate set exactly.
RasterVertex Crossing(const RasterVertex& a, const RasterVertex& b, int bit) {
  const float da = Inside(a, bit);
  const float t = da / (da - Inside(b, bit));
  RasterVertex out = a;
  const auto lerp = [t](float p, float q) { return p + (q - p) * t; };
  out.Set(lerp(a.x, b.x), lerp(a.y, b.y), lerp(a.z, b.z), lerp(a.u, b.u), lerp(a.v, b.v),
          lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a));
  switch (bit) {
    case CLIP_NEAR: out.z = gNearPlane; break;
    case CLIP_ABOVE: out.y = -out.z; break;
    case CLIP_BELOW: out.y = out.z; break;
    case CLIP_LEFT: out.x = -out.z; break;
    default: out.x = out.z; break;
  }
  return out;
}

// One plane of the polygon in `in` into `out`; returns the new count.
int ClipAgainst(const RasterVertex* in, int count, int bit, RasterVertex* out) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const RasterVertex& a = in[i];
    const RasterVertex& b = in[(i + 1) % count];
    const bool aIn = Inside(a, bit) >= 0.0f;
    const bool bIn = Inside(b, bit) >= 0.0f;
    if (aIn && n < GLASS_SHARD_CORNERS) out[n++] = a;
    if (aIn != bIn && n < GLASS_SHARD_CORNERS) out[n++] = Crossing(a, b, bit);
  }
  return n;
}

}  // namespace

int ClipShard(const RasterVertex in[3], RasterVertex out[GLASS_SHARD_CORNERS]) {
  RasterVertex work[2][GLASS_SHARD_CORNERS];
  int common = ~0;
  for (int k = 0; k < 3; ++k) {
    work[0][k] = in[k];
    work[0][k].ComputeClipCode();
    common &= work[0][k].clipCode;
  }
  if (common != 0) return 0;
  int count = 3;
  int current = 0;
  for (int bit : {CLIP_NEAR, CLIP_ABOVE, CLIP_BELOW, CLIP_LEFT, CLIP_RIGHT}) {
    bool outside = false;
    for (int k = 0; k < count; ++k) outside = outside || Inside(work[current][k], bit) < 0.0f;
    if (!outside) continue;
    count = ClipAgainst(work[current], count, bit, work[1 - current]);
    current = 1 - current;
    if (count < 3) return 0;
  }
  std::copy(work[current], work[current] + count, out);
  return count;
}

int DrawClippedTriangle(const RasterVertex in[3], int texture) {
  RasterVertex polygon[GLASS_SHARD_CORNERS];
  const int count = ClipShard(in, polygon);
  if (count < 3) return 0;
  for (int k = 0; k < count; ++k) polygon[k].Project();
  gRasteriser.DrawScreenPolygon(count, polygon, texture);
  return count;
}

bool GlassPane::AddFace(const Mesh& mesh, int face) {
  if (faceCount >= GLASS_FACE_LIMIT) return false;
  faces[faceCount++] = face;
  for (int k = 0; k < 3; ++k) {
    const Vec3 corner = Position(mesh, mesh.faces[face].vertex[k]);
    restCorners[vertexCount++] = corner;
    cornerSum.Add(corner);
  }
  return true;
}

int CollectWindowFaces(GlassPane panes[GLASS_PANE_LIMIT], const Mesh& mesh, const char* meshName,
                       int* shardFlags) {
  GlassPane& list = panes[GLASS_WINDOW_LIST];
  list = GlassPane{};
  int beyond = 0;
  for (int f = 0; f < mesh.faceCount; ++f) {
    const int word = mesh.faces[f].texture;
    if ((word & MESH_TEXTURE_TRANSLUCENT) == 0) continue;
    if (!list.AddFace(mesh, f)) ++beyond;
    if (shardFlags != nullptr) *shardFlags = word & ~MESH_TEXTURE_TRANSLUCENT;
  }
  if (beyond > 0) {
    LogPrint("Glass: %d window faces of %s beyond the first %d never break\n", beyond, meshName,
             static_cast<int>(GLASS_FACE_LIMIT));
  }
  return static_cast<int>(list.faceCount);
}

int BuildGlassPanes(GlassPane panes[GLASS_PANE_LIMIT], const Mesh& mesh) {
  if (gMultiCar != 0) return 0;
  GlassPane& list = panes[GLASS_WINDOW_LIST];
  std::fill(std::begin(list.taken), std::end(list.taken), uint8_t{0});
  for (int p = 0; p < GLASS_PANES; ++p) panes[p] = GlassPane{};
  const uint32_t total = list.faceCount;
  uint32_t assigned = 0;
  int pane = 0;
  while (assigned < total) {
    bool added = false;
    for (uint32_t i = 0; i < total; ++i) {
      GlassPane& current = panes[pane];
      if (list.taken[i] != 0) continue;
      if (current.faceCount == 0 || pane == GLASS_PANES - 1 ||
          JoinsPane(mesh, list.faces[i], current)) {
        list.taken[i] = 1;
        ++assigned;
        TakeFromList(list, i, &current);
        added = true;
      }
    }
    if (!added && pane < GLASS_PANES - 1) ++pane;
  }
  const int count = total > 0 ? pane + 1 : 0;
  for (int p = 0; p < count; ++p) panes[p].Scatter(mesh);
  LogPrint("ABLAKNUM: %d\n", count);
  return count;
}

void GlassPane::Scatter(const Mesh& mesh) {
  if (faceCount == 0) return;
  Vec3 sum;
  for (uint32_t i = 0; i < faceCount; ++i) {
    if (faces[i] >= 0 && faces[i] < mesh.faceCount) sum.Add(mesh.faceNormals[faces[i]]);
  }
  sum.DivideBy(static_cast<float>(faceCount));
  sum.NegatedTo(&direction);
  direction.Normalize();
  for (uint32_t i = 0; i < vertexCount; ++i) {
    const float rz = RandomFloatAlt();
    const float ry = RandomFloatAlt();
    const float rx = RandomFloatAlt();
    Vec3 w{Sign(direction.x) * rx, Sign(direction.y) * ry, Sign(direction.z) * rz};
    w.Normalize();
    w.y += kRise;
    Vec3 v = Scaled(direction, 2.0f);
    v.Add(w);
    v.Normalize();
    velocity[i] = v;
  }
}

int GlassPane::Restore(Mesh* mesh) {
  Scatter(*mesh);
  state = GLASS_INTACT;
  SetHidden(mesh, *this, false);
  return static_cast<int>(faceCount);
}

int GlassPane::DrawShard(int i, const RasterVertex corners[3], float spread) const {
  RasterVertex moved[3];
  for (int k = 0; k < 3; ++k) {
    moved[k] = corners[k];
    Vec3 p{corners[k].x, corners[k].y, corners[k].z};
    const Vec3 origin = Difference(gCamera.drawPosition, Scaled(velocity[3 * i + k], spread));
    p.TransformViewToFrame(gViewMatrix, gCamera.matrix, origin);
    moved[k].x = p.x;
    moved[k].y = p.y;
    moved[k].z = p.z;
  }
  return DrawClippedTriangle(moved, gGlassFaceFlags);
}

int GlassPane::Update(Mesh* mesh, int now, const Vec3& carPosition, const Matrix4& carMatrix,
                      int drawShards) {
  if (gMultiCar != 0) return 0;
  int drawn = 0;
  if (state == GLASS_INTACT) {
    bool moved = false;
    for (uint32_t c = 0; c < vertexCount && !moved; ++c) {
      const int face = faces[c / 3];
      if (face < 0 || face >= mesh->faceCount) continue;
      const Vec3 at = Position(*mesh, mesh->faces[face].vertex[c % 3]);
      const Vec3& rest = restCorners[c];
      moved = std::fabs(at.x - rest.x) > kBreakDistance ||
              std::fabs(at.y - rest.y) > kBreakDistance || std::fabs(at.z - rest.z) > kBreakDistance;
    }
    previousPosition = position;
    position = carPosition;
    if (moved) {
      breakTime = now;
      state = GLASS_BREAKING;
      breakMatrix = carMatrix;
      lastTime = now;
      previousPosition = Difference(position, previousPosition);
      SetHidden(mesh, *this, true);
    }
  } else if (state == GLASS_BREAKING) {
    if (std::abs(breakTime - now) >= GLASS_BREAK_MS) {
      state = GLASS_BROKEN;
    } else {
      gCamera.drawPosition.Sub(position);
      Camera::SetViewMatrix(breakMatrix);
      const float spread = std::min(std::abs(now - breakTime) * kSpreadPerMs, kSpreadLimit);
      const float elapsedMs = static_cast<float>(std::abs(now - lastTime));
      for (uint32_t i = 0; i < faceCount; ++i) {
        const int face = faces[i];
        if (drawShards != 0 && face >= 0 && face < mesh->faceCount) {
          RasterVertex corners[3];
          const float glint = RandomFloatAlt() * kShardGlint;
          for (int k = 0; k < 3; ++k) {
            corners[k] = mesh->vertices[mesh->faces[face].vertex[k]];
            corners[k].r += glint;
            corners[k].g += glint;
            corners[k].b += glint;
          }
          if (DrawShard(static_cast<int>(i), corners, spread) > 0) ++drawn;
        }
        for (uint32_t k = 0; k < 3; ++k)
          velocity[3 * i + k].y -= (kFall + kFallRandom * RandomFloatAlt()) * elapsedMs;
      }
      gCamera.drawPosition.Add(position);
      Camera::SetViewMatrix(carMatrix);
    }
  }
  lastTime = now;
  return drawn;
}
