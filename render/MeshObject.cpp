// The menus' rotating previews: loading a mesh folder with the menu's texture
// rule, the car preview textures, and drawing in a viewport of their own.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/GameConfig.h"
#include "render/Camera.h"
#include "render/MeshDirectory.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr size_t kPathBytes = 512;
constexpr int kTranslucentValue = 1;  // texture value of the translucent (or shiny) faces
constexpr int kCarTextureCount = 5;
constexpr uint8_t kPreviewLight = 200;
constexpr float kPreviewTint = 0.8f;

// Sets the faces' words from their texture values: value 1 is the
// translucent texture base + 1, or in a multi-car game environment-mapped
// (and its corners go into the mesh's environment centre); any other value
// t is the index base + t. Faces before firstFace are left alone.
void ApplyTextureRule(Mesh* mesh, int firstFace, int base) {
  Vec3 sum;
  int corners = 0;
  for (int f = firstFace; f < mesh->faceCount; ++f) {
    MeshFace& face = mesh->faces[f];
    const int value = face.texture;
    if (value != kTranslucentValue) {
      face.texture = (base + value) & 0xFFFF;
    } else if (gGameConfig.multiCar != 0) {
      face.texture = MESH_ENVMAP_WORD;
      for (int vertex : face.vertex) {
        const RasterVertex& v = mesh->vertices[vertex];
        sum.Add(Vec3{v.x, v.y, v.z});
      }
      corners += 3;
    } else {
      face.texture = (base + 1) + MESH_TEXTURE_TRANSLUCENT;
    }
  }
  if (corners > 0) sum.DivideBy(static_cast<float>(corners));
  mesh->envCentre = sum;
}

void RecordName(char* name, size_t size, const char* carName) {
  std::snprintf(name, size, "%s", carName);
}

// The car preview's five textures, in index order from the base.
void CarTexturePaths(const char* carName, const char* colourName,
                     char paths[kCarTextureCount][kPathBytes]) {
  std::snprintf(paths[0], kPathBytes, "car/%s/txt/%s/t9.tex", carName, colourName);
  std::snprintf(paths[1], kPathBytes, "car/%s/txt/t4.tex", carName);
  std::snprintf(paths[2], kPathBytes, "car/%s/txt/%s/t10.tex", carName, colourName);
  std::snprintf(paths[3], kPathBytes, "car/textures/terrain.tex");
  std::snprintf(paths[4], kPathBytes, "car/textures/bokrok_256_01.tex");
}

// The four screen globals, kept while a preview draws in its own viewport.
struct ScreenSize {
  float width, height, halfWidth, halfHeight;
};

ScreenSize SaveScreen() {
  return {gScreenWidth, gScreenHeight, gScreenHalfWidth, gScreenHalfHeight};
}

void RestoreScreen(const ScreenSize& saved) {
  gScreenWidth = saved.width;
  gScreenHeight = saved.height;
  gScreenHalfWidth = saved.halfWidth;
  gScreenHalfHeight = saved.halfHeight;
}

// Turns the last `quads` marker quads of the mesh by the transpose of the
// preview's turn, so that they keep facing the viewer.
void TurnMarkers(Mesh* mesh, int quads, const Matrix4& turn) {
  const int first = quads > 0 ? std::max(mesh->vertexCount - 4 * quads, 0) : mesh->vertexCount;
  for (int i = first; i < mesh->vertexCount; ++i) {
    RasterVertex& vertex = mesh->vertices[i];
    Vec3 p{vertex.x, vertex.y, vertex.z};
    p.RotateByTranspose(turn);
    vertex.x = p.x;
    vertex.y = p.y;
    vertex.z = p.z;
  }
}

}  // namespace

bool MeshObject::Load(const char* folder, int base) {
  MeshDirectory directory;
  if (!directory.Read(folder)) return false;
  const int firstFace = mesh.faceCount;
  directory.FillMesh(&mesh, MESH_ORDER_XZY);
  ApplyTextureRule(&mesh, firstFace, base);
  std::memset(gVertexColourAdd, 0, sizeof gVertexColourAdd);
  return true;
}

bool MeshObject::LoadMenuCar(const char* carName, int base) {
  char folder[kPathBytes];
  std::snprintf(folder, sizeof folder, "car/%s/menuobj/", carName);
  return Load(folder, base);
}

void MeshObject::LoadTextures(const char* folder, int8_t count, int base) {
  // txt/0 into base, txt/1 into base + 2, txt/2 into base + 3: base + 1 is
  // the translucent faces' texture.
  const int targets[3] = {base, base + 2, base + 3};
  for (int i = 0; i < 3 && i < count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "txt/%d.tex", i);
    char path[kPathBytes];
    if (MeshDirectory::BuildPath(path, sizeof path, folder, name)) {
      gRasteriser.ReloadTexture(path, targets[i]);
    }
  }
}

void MeshObject::ReloadCarTextures(const char* carName, const char* colourName, int base) {
  RecordName(name, sizeof name, carName);
  char paths[kCarTextureCount][kPathBytes];
  CarTexturePaths(carName, colourName, paths);
  for (int i = 0; i < kCarTextureCount; ++i) gRasteriser.ReloadTexture(paths[i], base + i);
}

void MeshObject::LoadCarTextures(const char* carName, const char* colourName, int* first) {
  *first = gRasteriser.GetTextureCount();
  RecordName(name, sizeof name, carName);
  char paths[kCarTextureCount][kPathBytes];
  CarTexturePaths(carName, colourName, paths);
  for (const char* path : paths) gRasteriser.LoadTexture(path);
  gEnvMapTexture = gRasteriser.GetTextureCount();
  gRasteriser.LoadTexture("effects\\txt\\envmap.tex");
}

void MeshObject::Free() { mesh.Free(); }

void MeshObject::DrawPreview(float angle, float centreX, float centreY, uint8_t large,
                             float depth) {
  Camera camera;
  Matrix4 turn;
  turn.SetRotation(angle, 270.0f, 90.0f);
  Matrix4 tilt;
  tilt.SetRotation(large != 0 ? -25.0f : -20.0f, 0.0f, 0.0f);
  Vec3 light{0.0f, 0.7f, 0.5f};
  light.Normalize();

  gLightIntensity = 1.0f;
  gGlobalIllum = 1.0f;
  mesh.light = kPreviewLight;
  for (float& factor : mesh.tint) factor = kPreviewTint;

  const ScreenSize saved = SaveScreen();
  gScreenHalfWidth = centreX;
  gScreenWidth = 2.0f * centreX;
  gScreenHalfHeight = centreY;
  gScreenHeight = 2.0f * centreY;

  TurnMarkers(&mesh, partCount, turn);
  camera.SetMatrices(turn, tilt);  // the turn is the view matrix too
  camera.drawPosition.Set(0.0f, large != 0 ? -50.0f : -36.0f,
                          large != 0 ? depth - 80.0f : depth - 78.0f);
  gRasteriser.SetMipMapping(0);
  mesh.Draw(camera, light, 0);
  gRasteriser.SetMipMapping(1);
  RestoreScreen(saved);
}
