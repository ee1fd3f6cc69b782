// The car's three meshes and its textures, loaded once by Init: the body
// "Auto" (with the physics model files read in between), the interior view
// "Belsonezet" and the wheel "kerek", each a mesh folder placed in the body's
// frame, given one winding and smooth normals; then the textures and the
// editable images the dirt paints into. The physics asks for new normals
// whenever the body deforms.
//
// Mesh axes: a file vertex (x, y, z) is the mesh vertex (x, z, y); mesh x is
// the body's z, mesh y its y and mesh z its negated x, in draw units (the
// model files' 1/24 world unit).
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "car/DirtStamps.h"
#include "core/CfgList.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarModelFiles.h"
#include "render/MeshDirectory.h"
#include "render/Rasteriser.h"

namespace {

constexpr int kSmoothingFaceLimit = 8;     // faces a vertex normal is averaged over
constexpr int kBodyFaceLimit = INT16_MAX;  // the adjacency lists store face numbers in 16 bits
constexpr int kWindowNumber = 3;           // texture number of the windows
constexpr int kInteriorOwnNumber = 4;      // interior texture number that skips the shadow slot
constexpr float kExtremeStart = -1e10f;

std::string CarFile(const char* carFolder, const std::string& rest) {
  return std::string("car\\") + carFolder + "\\" + rest;
}

// "<carFolder>\<driver><codriver>\": a two-seater's figure-specific files.
std::string FigureFolder(const char* carFolder) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%d%d", gGameConfig.driverFemale != 0 ? 1 : 0,
                gGameConfig.coDriverFemale != 0 ? 1 : 0);
  return CarFile(carFolder, std::string(digits) + "\\");
}

// The jeep.tor the model reads: a two-seater's comes from its figure folder.
std::string TorPath(const char* carFolder, int twoSeater) {
  return twoSeater != 0 ? FigureFolder(carFolder) + "jeep.tor" : CarFile(carFolder, "jeep.tor");
}

bool Refuse(const std::string& file, const char* why) {
  FatalError(("Bad car mesh file " + file + ": " + why).c_str());
  return false;
}

// Reads a mesh folder; a folder whose mean or extremes cannot be taken is
// refused, as is a vertex that is not a finite number.
bool ReadMeshFolder(const std::string& folder, MeshDirectory* directory) {
  if (!directory->Read(folder.c_str())) return false;
  if (directory->vertices.empty()) return Refuse(folder + MESH_VERTEX_FILE, "no vertices");
  if (directory->faces.empty()) return Refuse(folder + MESH_FACE_FILE, "no faces");
  for (const Vec3& v : directory->vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      return Refuse(folder + MESH_VERTEX_FILE, "a vertex is not a finite number");
    }
  }
  return true;
}

struct Extent {
  Vec3 min{1e30f, 1e30f, 1e30f};
  Vec3 max{-1e30f, -1e30f, -1e30f};
  Vec3 mean;
};

Extent MeasureVertices(const Mesh& mesh) {
  Extent extent;
  Vec3 sum;
  for (int i = 0; i < mesh.vertexCount; ++i) {
    const RasterVertex& v = mesh.vertices[i];
    extent.min.Set(std::fmin(extent.min.x, v.x), std::fmin(extent.min.y, v.y),
                   std::fmin(extent.min.z, v.z));
    extent.max.Set(std::fmax(extent.max.x, v.x), std::fmax(extent.max.y, v.y),
                   std::fmax(extent.max.z, v.z));
    sum.Add(Vec3{v.x, v.y, v.z});
  }
  sum.DividedTo(&extent.mean, static_cast<float>(mesh.vertexCount));
  return extent;
}

// Every vertex v becomes (v - mean) x scale + offset; the box follows the
// moved extremes.
void PlaceVertices(Mesh* mesh, const Vec3& mean, float scale, const Vec3& offset) {
  Vec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
  for (int i = 0; i < mesh->vertexCount; ++i) {
    RasterVertex& v = mesh->vertices[i];
    Vec3 p{v.x, v.y, v.z};
    p.Sub(mean);
    p.ScaleInPlace(scale);
    p.Add(offset);
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    low.Set(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
    high.Set(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
  }
  mesh->SetBoundingBox(low.x, high.x, low.y, high.y, low.z, high.z);
}

Vec3 VertexAt(const Mesh& mesh, int index) {
  const RasterVertex& v = mesh.vertices[index];
  return Vec3{v.x, v.y, v.z};
}

// (P1 - P0) x (P2 - P0) of face f, not normalised.
Vec3 FaceCross(const Mesh& mesh, int f) {
  const MeshFace& face = mesh.faces[f];
  const Vec3 p0 = VertexAt(mesh, face.vertex[0]);
  Vec3 edge1 = VertexAt(mesh, face.vertex[1]);
  Vec3 edge2 = VertexAt(mesh, face.vertex[2]);
  edge1.Sub(p0);
  edge2.Sub(p0);
  edge1.Cross(edge2);
  return edge1;
}

// Faces whose corners turn against the normal stored for them get corners 1
// and 2 exchanged, with their texture coordinates and corner normals.
void FixWinding(Mesh* mesh) {
  for (int f = 0; f < mesh->faceCount; ++f) {
    if (FaceCross(*mesh, f).Dot(mesh->faceNormals[f]) >= 0.0f) continue;
    MeshFace& face = mesh->faces[f];
    std::swap(face.vertex[1], face.vertex[2]);
    std::swap(face.u[1], face.u[2]);
    std::swap(face.v[1], face.v[2]);
    std::swap(mesh->CornerNormal(f, 1), mesh->CornerNormal(f, 2));
  }
}

// Every corner normal becomes its vertex's normal: the mean (not normalised)
// of the normals of the first eight faces that use the vertex.
void SmoothCornerNormals(Mesh* mesh) {
  std::vector<Vec3> sums(mesh->vertexCount);
  std::vector<int> counts(mesh->vertexCount, 0);
  for (int f = 0; f < mesh->faceCount; ++f) {
    for (int vertex : mesh->faces[f].vertex) {
      if (counts[vertex] >= kSmoothingFaceLimit) continue;
      ++counts[vertex];
      sums[vertex].Add(mesh->faceNormals[f]);
    }
  }
  for (int i = 0; i < mesh->vertexCount; ++i) {
    if (counts[i] > 0) sums[i].DivideBy(static_cast<float>(counts[i]));
  }
  for (int f = 0; f < mesh->faceCount; ++f) {
    for (int k = 0; k < 3; ++k) mesh->CornerNormal(f, k) = sums[mesh->faces[f].vertex[k]];
  }
}

// Face normals from the current positions; a face without area gets the
// zero normal.
void FaceNormalsFromPositions(Mesh* mesh) {
  for (int f = 0; f < mesh->faceCount; ++f) {
    Vec3 normal = FaceCross(*mesh, f);
    normal.Normalize();
    mesh->faceNormals[f] = normal;
  }
}

// Scratch of RecomputeCarNormals: one normal per body vertex.
Vec3 gVertexNormalScratch[CAR_MESH_VERTEX_LIMIT];

}  // namespace

bool CarManagger::LoadCarModelFiles(const char* carFolder) {
  const std::string folder = std::string("car\\") + carFolder;
  const std::string tor = TorPath(carFolder, twoSeater);
  if (!ReadCarModelFiles(folder.c_str(), tor.c_str(), &physics, &bindings)) return false;
  physics.LoadCarSetup(folder.c_str());
  if (gFatalPending) return false;
  physics.ResetBodyMatrix();
  physics.modelFlags |= CAR_MODEL_FILES_LOADED;
  return true;
}

namespace {

// The checks that keep the physics' skin, the adjacency and the drawing
// inside the body mesh.
bool BodyFitsTheModel(const Mesh& body, const CarPhysics& physics, const CarBindings& bindings,
                      const std::string& folder, const std::string& torPath,
                      const std::string& tngPath) {
  const std::string vertexFile = folder + MESH_VERTEX_FILE;
  if (body.vertexCount > CAR_MESH_VERTEX_LIMIT) {
    return Refuse(vertexFile, "more than 3000 vertices");
  }
  if (body.faceCount > kBodyFaceLimit)
    return Refuse(folder + MESH_FACE_FILE, "more than 32767 faces");
  if (body.vertexCount != physics.skinVertexCount) {
    return Refuse(vertexFile, ("vertex count is not the entry count of " + torPath).c_str());
  }
  for (int r = 0; r < bindings.count; ++r) {
    for (int32_t vertex : bindings.records[r].vertices) {
      if (vertex < 0 || vertex >= body.vertexCount) {
        return Refuse(tngPath, "a vertex index is not below the body's vertex count");
      }
    }
  }
  return true;
}

// Texture numbers of the body: the windows (3) are translucent, or in a
// network race environment-mapped, their corners then making the
// environment map's centre; any other number n is the car's texture n.
void SetBodyTextureWords(Mesh* bodyMesh, int firstTexture) {
  int envCorners = 0;
  Vec3 envSum;
  for (int f = 0; f < bodyMesh->faceCount; ++f) {
    MeshFace& face = bodyMesh->faces[f];
    const int number = face.texture;
    if (number == kWindowNumber && gMultiCar != 0) {
      face.texture = MESH_ENVMAP_WORD;
      for (int vertex : face.vertex) envSum.Add(VertexAt(*bodyMesh, vertex));
      envCorners += 3;
    } else if (number == kWindowNumber) {
      face.texture = (firstTexture + kWindowNumber) | MESH_TEXTURE_TRANSLUCENT;
    } else {
      face.texture = firstTexture + number;
    }
  }
  if (envCorners > 0) envSum.DivideBy(static_cast<float>(envCorners));
  bodyMesh->envCentre = envSum;
}

// The interior view, placed with the body's transform; the physics keeps a
// copy of its vertices for the damage.
bool LoadInteriorMesh(CarManagger* car, Mesh* interiorMesh, const char* carFolder,
                      int bodyVertexCount) {
  const bool girl = car->twoSeater != 0 && gGameConfig.coDriverFemale != 0;
  const std::string folder = CarFile(carFolder, girl ? "belso_girl\\" : "belso\\");
  MeshDirectory directory;
  if (!ReadMeshFolder(folder, &directory)) return false;
  // The damage code reads one jeep.tor key per interior vertex.
  if (static_cast<int>(directory.vertices.size()) > bodyVertexCount) {
    return Refuse(folder + MESH_VERTEX_FILE, "more vertices than the body");
  }
  interiorMesh->Free();
  directory.FillMesh(interiorMesh, MESH_ORDER_XZY);
  PlaceVertices(interiorMesh, car->interiorMean, car->interiorScale, car->interiorOffset);
  const int firstTexture = car->firstTexture;
  for (int f = 0; f < interiorMesh->faceCount; ++f) {
    MeshFace& face = interiorMesh->faces[f];
    const int number = face.texture;
    if (number == kInteriorOwnNumber) {
      face.texture = firstTexture + kInteriorOwnNumber + 1;
    } else if (number == kWindowNumber) {
      face.texture = (firstTexture + kWindowNumber) | MESH_TEXTURE_TRANSLUCENT;
    } else {
      face.texture = firstTexture + number;
    }
  }
  FixWinding(interiorMesh);
  SmoothCornerNormals(interiorMesh);
  CarPhysics& physics = car->physics;
  delete[] physics.meshLoadedPositions;
  physics.meshLoadedPositions = new (std::nothrow) Vec3[interiorMesh->vertexCount];
  if (physics.meshLoadedPositions == nullptr) return Refuse(folder, "out of memory");
  for (int i = 0; i < interiorMesh->vertexCount; ++i) {
    physics.meshLoadedPositions[i] = VertexAt(*interiorMesh, i);
  }
  return true;
}

// The physics' three interior damage thresholds scale with the interior's
// extremes: the largest z, the highest y and the z of the highest vertex
// (taken while it rises).
void ScaleDamageFactors(const Mesh& interiorMesh, CarPhysics* physics) {
  float top = kExtremeStart, topZ = kExtremeStart, front = kExtremeStart;
  for (int i = 0; i < interiorMesh.vertexCount; ++i) {
    const Vec3 v = VertexAt(interiorMesh, i);
    if (v.y > top) {
      top = v.y;
      if (v.z > topZ) topZ = v.z;
    }
    front = std::fmax(front, v.z);
  }
  physics->damageFactors[0] *= front;
  physics->damageFactors[1] *= top;
  physics->damageFactors[2] *= topZ;
}

}  // namespace

void CarManagger::LoadCarMesh(Mesh* bodyMesh, Mesh* interiorMesh, const char* carFolder) {
  CfgList visual;
  if (visual.Load(CarFile(carFolder, "carvisual.cfg").c_str()) == 0) return;
  twoSeater = visual.GetInt("ketszemelyes", 0);
  bodyMesh->envCentre = Vec3{};
  LogPrint("SetProbaCar\n");
  if (!LoadCarModelFiles(carFolder)) return;
  LogPrint("PontLekepzes\n");
  physics.PontLekepzes();
  LogPrint("OBJ\n");

  const std::string bodyFolder = twoSeater != 0 ? FigureFolder(carFolder) : CarFile(carFolder, "");
  MeshDirectory directory;
  if (!ReadMeshFolder(bodyFolder, &directory)) return;
  LogPrint("vertload\n");
  LogPrint("vertn:%d\n", static_cast<int>(directory.vertices.size()));
  bodyMesh->Free();
  directory.FillMesh(bodyMesh, MESH_ORDER_XZY);
  if (!BodyFitsTheModel(*bodyMesh, physics, bindings, bodyFolder, TorPath(carFolder, twoSeater),
                        CarFile(carFolder, "jeep.tng"))) {
    return;
  }
  // The mesh's minimum corner goes to the box corner of jeep.box, in mesh axes.
  const Extent extent = MeasureVertices(*bodyMesh);
  const float scale = physics.carSize;
  Vec3 corner{physics.box[0], physics.box[2], physics.box[1]};
  corner.ScaleInPlace(kModelFileUnits);
  Vec3 lowFromMean = Difference(extent.min, extent.mean);
  lowFromMean.ScaleInPlace(scale);
  bodyMean = interiorMean = extent.mean;
  bodyScale = interiorScale = scale;
  bodyOffset = interiorOffset = Difference(corner, lowFromMean);
  PlaceVertices(bodyMesh, bodyMean, bodyScale, bodyOffset);
  LogPrint("faces\ntextures\n");
  SetBodyTextureWords(bodyMesh, firstTexture);
  LogPrint("mapcoord\nnorms\nfnoms\ncalcnorm\n");
  FixWinding(bodyMesh);
  SmoothCornerNormals(bodyMesh);

  LogPrint("OBJ2\n");
  if (!LoadInteriorMesh(this, interiorMesh, carFolder, bodyMesh->vertexCount)) return;

  LogPrint("Phy2\n");
  for (int32_t t = 0; t < physics.triangleCount; ++t) physics.triangles[t].dirty = 1;
  physics.BuildAdjacency(bodyMesh->vertexCount, bodyMesh->vertices.get(), bodyMesh->faceCount,
                         bodyMesh->faces.get());
  physics.RebuildSkin();
  FaceNormalsFromPositions(bodyMesh);
  ScaleDamageFactors(*interiorMesh, &physics);
}

void CarManagger::LoadWheelMesh(Mesh* wheelMesh, const char* carFolder) {
  const std::string folder = CarFile(carFolder, "kerek\\");
  MeshDirectory directory;
  if (!ReadMeshFolder(folder, &directory)) return;
  wheelMesh->Free();
  directory.FillMesh(wheelMesh, MESH_ORDER_XZY);
  PlaceVertices(wheelMesh, MeasureVertices(*wheelMesh).mean, physics.carSize, Vec3{});
  for (int f = 0; f < wheelMesh->faceCount; ++f) wheelMesh->faces[f].texture += firstTexture;
  FixWinding(wheelMesh);
}

namespace {

// The rasteriser reports a failed load itself (fatal). The OpenGL build
// returns 1 or 0; the Glide build returns the new slot, which is 0 for the
// first texture after a free, or -1.
bool LoadCarTexture(const std::string& path) {
  const int loaded = gRasteriser.LoadTexture(path.c_str());
  return gGlideBuild ? loaded >= 0 : loaded != 0;
}
bool LoadCarImage(const std::string& path) { return gRasteriser.LoadImage(path.c_str()) != 0; }
bool LoadCarTextureAndImage(const std::string& path) {
  return LoadCarTexture(path) && LoadCarImage(path);
}

// The dirt passes address the images of dynamic textures at fixed sizes: a
// loaded image of another size is fatal, naming its file.
bool DirtImageFits(const std::string& path, int relativeImage) {
  const int side = DirtImageSide(relativeImage);
  int width = 0;
  int height = 0;
  gRasteriser.GetImageSize(gRasteriser.GetImageCount() - 1, &width, &height);
  if (side == 0 || (width == side && height == side)) return true;
  char message[600];
  std::snprintf(message, sizeof message, "Bad car dirt image %s: %d x %d, needs %d x %d",
                path.c_str(), width, height, side, side);
  FatalError(message);
  return false;
}

const char* DashboardFile() { return gGameConfig.measure != 0 ? "txt\\t12_2.tex" : "txt\\t12.tex"; }

// "car\girl\txt\<cloth>\girl.tex" or "car\man\txt\<cloth>\boy.tex".
std::string FigureTexture(uint8_t female, const char* cloth) {
  return female != 0 ? std::string("car\\girl\\txt\\") + cloth + "\\girl.tex"
                     : std::string("car\\man\\txt\\") + cloth + "\\boy.tex";
}

const char* const kDirtImages[] = {"st9", "st10", "s9", "s10", "pt9", "pt10", "s4", "pt4", "st4"};

}  // namespace

void CarManagger::LoadCarTextures(const char* carFolder) {
  const std::string paint = std::string("txt\\") + gGameConfig.colourName + "\\";
  const bool network = gMultiCar != 0;
  // The image just loaded, checked when the dirt passes will paint it.
  const auto fits = [&](const std::string& path) {
    return dinamikustextura == 0 ||
           DirtImageFits(path, gRasteriser.GetImageCount() - 1 - firstImage);
  };
  const auto paintImage = [&](const std::string& path) {
    return LoadCarTextureAndImage(path) && fits(path);
  };
  if (!LoadCarTexture(CarFile(carFolder, "txt\\t1.tex")) ||
      !paintImage(CarFile(carFolder, paint + "t9.tex")) ||
      !paintImage(CarFile(carFolder, paint + "t10.tex")) ||
      !paintImage(CarFile(carFolder, "txt\\t4.tex")) ||
      !LoadCarImage(CarFile(carFolder, network ? "txt\\t1.tex" : "txt\\t4_2.tex")) ||
      !LoadCarImage(CarFile(carFolder, paint + "t11.tex")) ||
      !LoadCarImage(CarFile(carFolder, DashboardFile()))) {
    return;
  }
  for (int i = 0; dinamikustextura != 0 && i < static_cast<int>(std::size(kDirtImages)); ++i) {
    const std::string path = CarFile(carFolder, std::string("txt\\") + kDirtImages[i] + ".tex");
    if (!LoadCarImage(path) || !fits(path)) return;
  }
  if (twoSeater != 0 &&
      (!LoadCarTexture(FigureTexture(gGameConfig.driverFemale, gGameConfig.driverCloth)) ||
       !LoadCarTexture(FigureTexture(gGameConfig.coDriverFemale, gGameConfig.coDriverCloth)))) {
    return;
  }
  shadowTexture = gRasteriser.GetTextureCount();
  shadowImage = gRasteriser.GetImageCount();
  if (!LoadCarTextureAndImage(CarFile(carFolder, "txt\\shadow.tex"))) return;
  for (int k = 0; k < 3; ++k) dynamicTexture[k] = firstTexture + 1 + k;
  viewImageSet = 3;
}

void CarManagger::ReloadPaintTextures() {
  if (gMultiCar != 0 || dinamikustextura == 0) return;
  const char* carFolder = gGameConfig.carName;
  const std::string paint = std::string("txt\\") + gGameConfig.colourName + "\\";
  const std::string files[] = {paint + "t9.tex", paint + "t10.tex", "txt\\t4.tex",
                               "txt\\t4_2.tex",  paint + "t11.tex", DashboardFile()};
  for (int k = 0; k < 6; ++k) {
    if (gRasteriser.LoadImageToId(CarFile(carFolder, files[k]).c_str(), firstImage + k) == 0)
      return;
  }
}

void CarManagger::RecomputeCarNormals() {
  FaceNormalsFromPositions(&body);
  FaceNormalsFromPositions(&interior);
  // Without lists for exactly this body (a load that stopped early) the
  // corner normals keep their values.
  if (physics.vertexFaces == nullptr || physics.meshVertexCount != body.vertexCount ||
      body.vertexCount > CAR_MESH_VERTEX_LIMIT) {
    return;
  }
  for (int i = 0; i < body.vertexCount; ++i) {
    const int16_t* entry = physics.vertexFaces[i];
    Vec3 sum;
    int listed = 0;
    for (int k = 1; k <= entry[0]; ++k) {
      if (entry[k] < 0 || entry[k] >= body.faceCount) continue;
      sum.Add(body.faceNormals[entry[k]]);
      ++listed;
    }
    // A vertex in no face has no corner to give its normal to.
    if (listed > 0) sum.DivideBy(static_cast<float>(listed));
    gVertexNormalScratch[i] = sum;
  }
  for (int f = 0; f < body.faceCount; ++f) {
    for (int k = 0; k < 3; ++k)
      body.CornerNormal(f, k) = gVertexNormalScratch[body.faces[f].vertex[k]];
  }
}
