// The sky dome: the dome mesh scaled around the viewer, coloured by the sun's
// direction and covered by the cloud texture, and the sun quad.
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/Log.h"
#include "render/MeshDirectory.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainBuild.h"

namespace {

constexpr float kDomeWidth = 10080.0f;  // draw units across x after scaling
constexpr float kDomeHeightScale = 0.3f;
constexpr float kDomeLift = -15.0f;     // added to every height, before scaling
constexpr float kSunDistance = 200.0f;  // of the sun quad, before scaling
constexpr float kSkyShade = 0.8f;       // sky colours are drawn at 80 %

void Fatal(const char* text) {
  char message[200];
  std::snprintf(message, sizeof message, "Terrain: %s", text);
  FatalError(message);
}

// The dome's scale: kDomeWidth over its raw x extent; 0 when it has none.
float DomeScale(const MeshDirectory& files) {
  if (files.vertices.empty()) return 0.0f;
  float low = files.vertices[0].x, high = low;
  for (const Vec3& v : files.vertices) {
    low = std::fmin(low, v.x);
    high = std::fmax(high, v.x);
  }
  const float scale = kDomeWidth / std::fabs(high - low);
  return std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
}

bool FacesInRange(const MeshDirectory& files) {
  for (const MeshDirectoryFace& face : files.faces) {
    for (uint16_t vertex : face.vertex) {
      if (vertex >= files.vertices.size()) return false;
    }
  }
  return true;
}

void SwapCorners12(Mesh* dome, int f) {
  MeshFace& face = dome->faces[f];
  std::swap(face.vertex[1], face.vertex[2]);
  std::swap(face.u[1], face.u[2]);
  std::swap(face.v[1], face.v[2]);
  std::swap(dome->CornerNormal(f, 1), dome->CornerNormal(f, 2));
}

// Every face on the cloud texture, its coordinates scaled, and its corners
// ordered so that (P1 - P0) x (P2 - P0) agrees with its face normal.
void SetUpFaces(Mesh* dome, int cloudTexture, float texMul) {
  for (int f = 0; f < dome->faceCount; ++f) {
    MeshFace& face = dome->faces[f];
    face.texture = cloudTexture;
    for (int k = 0; k < 3; ++k) {
      face.u[k] *= texMul;
      face.v[k] *= texMul;
    }
    const RasterVertex& p0 = dome->vertices[face.vertex[0]];
    const RasterVertex& p1 = dome->vertices[face.vertex[1]];
    const RasterVertex& p2 = dome->vertices[face.vertex[2]];
    const Vec3 e1 = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Vec3 e2 = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    Vec3 q;
    e1.CrossTo(&q, e2);
    q.NormalizedTo(&q);
    if (q.Dot(dome->faceNormals[f]) < 0.0f) SwapCorners12(dome, f);
  }
}

// Toward the sun a vertex takes the "gradelol" colour, away from it
// "gradhatul", in between a blend by the cosine of the angle.
void ColourSky(Mesh* dome, const TerrainSettings& s) {
  Vec3 light;
  gLightDirection.NormalizedTo(&light);
  for (int i = 0; i < dome->vertexCount; ++i) {
    RasterVertex& v = dome->vertices[i];
    Vec3 direction = {v.x, v.y, v.z};
    direction.NormalizedTo(&direction);
    const float k = 1.0f - (direction.Dot(light) + 1.0f) * 0.5f;
    v.r = (s.skyAway[0] + k * (s.skyToward[0] - s.skyAway[0])) * kSkyShade;
    v.g = (s.skyAway[1] + k * (s.skyToward[1] - s.skyAway[1])) * kSkyShade;
    v.b = (s.skyAway[2] + k * (s.skyToward[2] - s.skyAway[2])) * kSkyShade;
  }
}

void AddSunFace(Mesh* dome, int a, int b, int c, const float uv[3][2]) {
  const int f = dome->AddFace(a, b, c) - 1;
  MeshFace& face = dome->faces[f];
  // The index the sun texture gets when it is loaded right after the dome.
  face.texture = gRasteriser.GetTextureCount() | MESH_TEXTURE_TRANSLUCENT;
  for (int k = 0; k < 3; ++k) {
    face.u[k] = uv[k][0];
    face.v[k] = uv[k][1];
    dome->CornerNormal(f, k) = {0.0f, 0.0f, 1.0f};
  }
  dome->faceNormals[f] = {0.0f, 0.0f, 1.0f};
}

// A quad of the sun's angular size at its elevation, toward +x.
void AddSun(Mesh* dome, const TerrainSettings& s, float scale) {
  const float e = s.sunDegree * kDegreesToRadians;
  const float size = s.sunSize * kDegreesToRadians;
  const float low = e - size, high = e + size;
  const float side = kSunDistance * std::sin(size);
  const int n = dome->vertexCount;
  const float corners[4][3] = {
      {kSunDistance * std::cos(low), kSunDistance * std::sin(low) + kDomeLift, -side},
      {kSunDistance * std::cos(low), kSunDistance * std::sin(low) + kDomeLift, side},
      {kSunDistance * std::cos(high), kSunDistance * std::sin(high) + kDomeLift, -side},
      {kSunDistance * std::cos(high), kSunDistance * std::sin(high) + kDomeLift, side},
  };
  for (const auto& corner : corners) {
    dome->AddVertex(scale * corner[0], scale * corner[1], scale * corner[2]);
    RasterVertex& v = dome->vertices[dome->vertexCount - 1];
    v.r = s.sunColour[0];
    v.g = s.sunColour[1];
    v.b = s.sunColour[2];
  }
  const float first[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  const float second[3][2] = {{0, 1}, {1, 1}, {1, 0}};
  AddSunFace(dome, n, n + 1, n + 2, first);
  AddSunFace(dome, n + 2, n + 3, n + 1, second);
}

}  // namespace

int BuildSkyDome(TerrainManagger* terrain, const TerrainSettings& settings) {
  Mesh* dome = &terrain->skyDome;
  dome->Free();
  char path[512];
  std::snprintf(path, sizeof path, "textures\\cloud\\%s.tex", settings.cloudTextureName);
  gRasteriser.LoadTexture(path);
  MeshDirectory files;
  if (gFatalPending || !files.Read("skydome")) return 0;
  const float scale = DomeScale(files);
  if (scale == 0.0f) {
    Fatal("the sky dome spans no x range");
    return 0;
  }
  if (!FacesInRange(files)) {
    Fatal("a sky dome face names a vertex the dome does not have");
    return 0;
  }
  files.FillMesh(dome, MESH_ORDER_XYZ);
  for (int i = 0; i < dome->vertexCount; ++i) {
    RasterVertex& v = dome->vertices[i];
    v.x *= scale;
    v.y = (v.y * kDomeHeightScale + kDomeLift) * scale;
    v.z *= scale;
  }
  terrain->cloudTexture = gRasteriser.GetTextureCount() - 1;
  SetUpFaces(dome, terrain->cloudTexture, settings.texMul);
  ColourSky(dome, settings);
  AddSun(dome, settings, scale);
  return 1;
}
