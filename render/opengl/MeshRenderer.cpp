// Mesh::Draw and Mesh::DrawFaces of the OpenGL build: the triangles go to the
// batcher in camera space, and OpenGL clips and projects them.
#include "render/opengl/MeshRenderer.h"

#include <algorithm>

#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr float kTranslucentAlpha = 128.0f;
constexpr int kTranslucentRun = 4;          // BeginTranslucent's count for a mesh face
constexpr float kEnvMapCoordinate = 1.0f;   // one texel of the environment map
constexpr float kHeadlightThreshold = 0.5f; // both lamps together above it brighten the mesh
constexpr float kHeadlightBoost = 20.0f;
constexpr float kAmbient = 20.0f;
constexpr float kOpenglLevel = 0.8f;        // OpenGL colours are 0.8 of the Glide ones
const float kNoColourAdd[3] = {0.0f, 0.0f, 0.0f};

class RasteriserTriangles final : public MeshTriangleSink {
 public:
  void BeginTranslucent(int n) override { gRasteriser.BeginTranslucent(n); }
  void DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                    int texture) override {
    gRasteriser.DrawTriangle(a, b, c, texture);
  }
  void DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                               const RasterVertex* c, int texture) override {
    gRasteriser.DrawTranslucentTriangle(a, b, c, texture);
  }
};

Vec3 ToCamera(const Vec3& model, const Camera& camera) {
  Vec3 p = model;
  p.TransformViewToFrame(gViewMatrix, camera.matrix, camera.drawPosition);
  return p;
}

// Copies of the face's three vertices moved into camera space.
void CameraCopies(const Mesh& mesh, const MeshFace& face, const Camera& camera,
                  RasterVertex copies[3]) {
  for (int k = 0; k < 3; ++k) {
    copies[k].Assign(mesh.vertices[face.vertex[k]]);
    const Vec3 p = ToCamera(Vec3{copies[k].x, copies[k].y, copies[k].z}, camera);
    copies[k].x = p.x;
    copies[k].y = p.y;
    copies[k].z = p.z;
  }
}

// Sets mesh.inView from the box corners' clip codes; false when the whole box
// lies beyond one clip plane.
bool BoxInView(Mesh& mesh, const Camera& camera) {
  int anyCode = 0;
  int allCodes = ~0;
  for (const Vec3& corner : mesh.box) {
    const Vec3 p = ToCamera(corner, camera);
    const int code = ClipCodeOfPoint(p.x, p.y, p.z);
    anyCode |= code;
    allCodes &= code;
  }
  if (allCodes != 0) {
    mesh.inView = 0;
    return false;
  }
  if (anyCode == 0) mesh.inView = 1;
  return true;
}

// What lights every corner of one draw.
struct MeshLighting {
  Vec3 light;          // unit, model space, the way the light travels
  float placeLevel;    // Mesh.light / 255 x gLightIntensity
  float headlightAdd;  // added to the level before its limit of 255
  float tintFactor[3]; // 0.3 x tint + 0.7 per channel
};

MeshLighting LightingOf(const Mesh& mesh, const Vec3& light, int headlights) {
  MeshLighting lighting;
  lighting.light = light;
  lighting.light.RotateByViewInverse(gViewMatrixInverse);
  lighting.light.Normalize();
  lighting.placeLevel = static_cast<float>(mesh.light) / 255.0f * gLightIntensity;
  const bool lampsOn = gCarLightLevels[0] + gCarLightLevels[1] > kHeadlightThreshold;
  lighting.headlightAdd = headlights != 0 && lampsOn ? kHeadlightBoost : 0.0f;
  for (int c = 0; c < 3; ++c) lighting.tintFactor[c] = 0.3f * mesh.tint[c] + 0.7f;
  return lighting;
}

// 0.8 x the light level (at most 255) of a corner with that normal.
float CornerLevel(const MeshLighting& lighting, const Vec3& normal) {
  const float w = std::clamp(lighting.light.Dot(normal), 0.0f, 1.0f);
  const float w2 = w * w;
  const float a = (455.0f * w2 + 200.0f) * w2 + 80.0f * w + 90.0f;
  float level = lighting.placeLevel * a + kAmbient;
  level += lighting.headlightAdd;
  return kOpenglLevel * std::min(level, 255.0f);
}

// Lights the vertex of the face's corner and gives it the corner's texture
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

void DrawLitFace(Mesh& mesh, int f, const MeshLighting& lighting, const Vec3& eye,
                 const Camera& camera, MeshTriangleSink& sink) {
  const MeshFace& face = mesh.faces[f];
  const int word = face.texture;
  if ((word & MESH_TEXTURE_HIDDEN) != 0) return;
  const bool translucent = (word & MESH_TEXTURE_TRANSLUCENT) != 0;
  if (!translucent && FacesAway(mesh, f, eye)) return;
  for (int k = 0; k < 3; ++k) LightCorner(mesh, lighting, f, k);
  const bool environment = word == MESH_ENVMAP_WORD;
  if (environment) {
    for (int vertex : face.vertex) {
      mesh.vertices[vertex].u = mesh.vertices[vertex].v = kEnvMapCoordinate;
    }
  }
  RasterVertex copies[3];
  CameraCopies(mesh, face, camera, copies);
  if (environment) {
    sink.DrawTriangle(&copies[0], &copies[1], &copies[2], gEnvMapTexture);
  } else if (translucent) {
    sink.BeginTranslucent(kTranslucentRun);
    for (RasterVertex& copy : copies) copy.a = kTranslucentAlpha;
    sink.DrawTranslucentTriangle(&copies[0], &copies[1], &copies[2],
                                 word & ~MESH_TEXTURE_TRANSLUCENT);
  } else {
    sink.DrawTriangle(&copies[0], &copies[1], &copies[2], word);
  }
}

}  // namespace

void DrawMeshLit(Mesh& mesh, const Camera& camera, const Vec3& light, int headlights,
                 MeshTriangleSink& sink) {
  const MeshLighting lighting = LightingOf(mesh, light, headlights);
  // The caller has taken the object's position off the viewer's, so turning
  // the viewer by the rotation alone gives the eye in model space.
  Vec3 eye = camera.drawPosition;
  eye.RotateByViewInverse(gViewMatrixInverse);
  if (!BoxInView(mesh, camera)) return;
  const int faceCount = mesh.faceCount;
  for (int f = 0; f < faceCount; ++f) DrawLitFace(mesh, f, lighting, eye, camera, sink);
}

void DrawMeshFaces(Mesh& mesh, const Camera& camera, MeshTriangleSink& sink) {
  for (int f = 0; f < mesh.faceCount; ++f) {
    const MeshFace& face = mesh.faces[f];
    for (int k = 0; k < 3; ++k) {
      mesh.vertices[face.vertex[k]].u = face.u[k];
      mesh.vertices[face.vertex[k]].v = face.v[k];
    }
    RasterVertex copies[3];
    CameraCopies(mesh, face, camera, copies);
    if ((face.texture & MESH_TEXTURE_TRANSLUCENT) != 0) {
      sink.DrawTranslucentTriangle(&copies[0], &copies[1], &copies[2],
                                   face.texture & ~MESH_TEXTURE_TRANSLUCENT);
    } else {
      sink.DrawTriangle(&copies[0], &copies[1], &copies[2], face.texture);
    }
  }
}

void Mesh::Draw(const Camera& camera, const Vec3& light, int headlights) {
  RasteriserTriangles sink;
  DrawMeshLit(*this, camera, light, headlights, sink);
}

void Mesh::DrawFaces(const Camera& camera, const void* unused) {
  RasteriserTriangles sink;
  DrawMeshFaces(*this, camera, sink);
}
