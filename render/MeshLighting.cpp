// Lighting and culling of the mesh renderers, shared by both builds.

#include "render/MeshLighting.h"

#include <algorithm>

#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr float kHeadlightThreshold = 0.5f;  // both lamps together above it brighten the mesh
constexpr float kHeadlightBoost = 20.0f;
constexpr float kAmbient = 20.0f;
constexpr float kOpenglLevel = 0.8f;  // OpenGL colours are 0.8 of the Glide ones
constexpr float kEnvMapCoordinate = 1.0f;  // one texel of the environment map
const float kNoColourAdd[3] = {0.0f, 0.0f, 0.0f};

// The light level (at most 255) of a corner with that normal, scaled for the build.
float CornerLevel(const MeshLighting& lighting, const Vec3& normal) {
  const float w = std::clamp(lighting.light.Dot(normal), 0.0f, 1.0f);
  const float w2 = w * w;
  const float a = (455.0f * w2 + 200.0f) * w2 + 80.0f * w + 90.0f;
  float level = lighting.placeLevel * a + kAmbient;
  level += lighting.headlightAdd;
  level = std::min(level, 255.0f);
  return gGlideBuild ? level : kOpenglLevel * level;
}

// Lights the vertex of corner k of face f and gives it the corner's texture
// coordinates.
void LightCorner(Mesh& mesh, const MeshLighting& lighting, int f, int k) {
  const MeshFace& face = mesh.faces[f];
  const int index = face.vertex[k];
  RasterVertex& vertex = mesh.vertices[index];
  const float level = CornerLevel(lighting, mesh.CornerNormal(f, k));
  const float* add = index < VERTEX_COLOUR_ADD_COUNT ? gVertexColourAdd[index] : kNoColourAdd;
  float* const channels[3] = {&vertex.r, &vertex.g, &vertex.b};
  for (int c = 0; c < 3; ++c) {
    *channels[c] = std::clamp(lighting.tintFactor[c] * level + add[c], 0.0f, 255.0f);
  }
  vertex.u = face.u[k];
  vertex.v = face.v[k];
}

// The face's first corner seen from the eye lies behind its inward normal.
bool FacesAway(const Mesh& mesh, int f, const Vec3& eye) {
  const RasterVertex& corner = mesh.vertices[mesh.faces[f].vertex[0]];
  const Vec3 toCorner{corner.x - eye.x, corner.y - eye.y, corner.z - eye.z};
  return toCorner.Dot(mesh.faceNormals[f]) < 0.0f;
}

}  // namespace

Vec3 MeshToCamera(const Vec3& model, const Camera& camera) {
  Vec3 p = model;
  p.TransformViewToFrame(gViewMatrix, camera.matrix, camera.drawPosition);
  return p;
}

bool MeshBoxInView(Mesh& mesh, const Camera& camera, bool* wholly) {
  int anyCode = 0;
  int allCodes = ~0;
  for (const Vec3& corner : mesh.box) {
    const Vec3 p = MeshToCamera(corner, camera);
    const int code = ClipCodeOfPoint(p.x, p.y, p.z);
    anyCode |= code;
    allCodes &= code;
  }
  *wholly = false;
  if (allCodes != 0) {
    mesh.inView = 0;
    return false;
  }
  if (anyCode == 0) {
    mesh.inView = 1;
    *wholly = true;
  }
  return true;
}

MeshLighting MeshLightingOf(const Mesh& mesh, const Vec3& light, int headlights,
                            const Camera& camera) {
  MeshLighting lighting;
  lighting.light = light;
  lighting.light.RotateByViewInverse(gViewMatrixInverse);
  lighting.light.Normalize();
  // The caller has taken the object's position off the viewer's, so turning
  // the viewer by the rotation alone gives the eye in model space.
  lighting.eye = camera.drawPosition;
  lighting.eye.RotateByViewInverse(gViewMatrixInverse);
  lighting.placeLevel = static_cast<float>(mesh.light) / 255.0f * gLightIntensity;
  const bool lampsOn = gCarLightLevels[0] + gCarLightLevels[1] > kHeadlightThreshold;
  lighting.headlightAdd = headlights != 0 && lampsOn ? kHeadlightBoost : 0.0f;
  for (int c = 0; c < 3; ++c) lighting.tintFactor[c] = 0.3f * mesh.tint[c] + 0.7f;
  return lighting;
}

bool LightMeshFace(Mesh& mesh, const MeshLighting& lighting, int f) {
  const MeshFace& face = mesh.faces[f];
  const int word = face.texture;
  if ((word & MESH_TEXTURE_HIDDEN) != 0) return false;
  const bool translucent = (word & MESH_TEXTURE_TRANSLUCENT) != 0;
  if (!translucent && FacesAway(mesh, f, lighting.eye)) return false;
  for (int k = 0; k < 3; ++k) LightCorner(mesh, lighting, f, k);
  if (word == MESH_ENVMAP_WORD) {
    for (int vertex : face.vertex) {
      mesh.vertices[vertex].u = mesh.vertices[vertex].v = kEnvMapCoordinate;
    }
  }
  return true;
}
