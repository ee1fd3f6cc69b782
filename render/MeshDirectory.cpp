// The mesh folder reader and the menus' preview objects.
#include "render/MeshDirectory.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/Bytes.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

const char* const MESH_VERTEX_FILE = "verticle.dat";
const char* const MESH_FACE_FILE = "faces.dat";
const char* const MESH_TEXTURE_FILE = "textures.dat";
const char* const MESH_MAPCOORD_FILE = "mapcoord.dat";
const char* const MESH_NORMAL_FILE = "norms.dat";
const char* const MESH_FACENORMAL_FILE = "fnorms.dat";

namespace {

constexpr size_t kPathBytes = 512;
constexpr float kBoxHalfSize = 10000.0f;  // every loaded mesh gets the same large box
constexpr size_t kVertexRecordBytes = 12;  // "verticle.dat": three float32
constexpr size_t kFaceRecordBytes = 6;     // "faces.dat": three uint16

// One whole file, read field by field in little-endian order. Fields past
// the end of the file read as zero and mark the read short.
class FileFields {
 public:
  // Reads the folder's file; false when it is missing (the file layer's
  // fatal path) or its path does not fit.
  bool Open(const char* folder, const char* name) {
    char path[kPathBytes];
    if (!MeshDirectory::BuildPath(path, sizeof path, folder, name)) {
      LogPrint("mesh path too long: %s\n", folder);
      return false;
    }
    path_ = path;
    DataFile* file = OpenFile(path, FILE_READ);
    if (file == nullptr) return false;
    int32_t size = 0;
    bytes_.reset(reinterpret_cast<uint8_t*>(ReadWholeFile(file, &size)));
    CloseFile(file);
    size_ = bytes_ && size > 0 ? static_cast<size_t>(size) : 0;
    return bytes_ != nullptr;
  }

  uint16_t U16() {
    uint8_t field[2];
    Take(field, sizeof field);
    return ReadLe16(field);
  }
  float F32() {
    uint8_t field[4];
    Take(field, sizeof field);
    return ReadLeFloat(field);
  }
  Vec3 Triple() {
    Vec3 v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
  }
  // Reads a record count and checks that the rest of the file holds that
  // many records of recordBytes; otherwise the fatal path names the file
  // (a damaged count would make a mesh of thousands of empty records). An
  // empty file is a count of 0.
  bool Count(size_t recordBytes, uint16_t* count) {
    *count = U16();
    if (*count == 0 || (!short_ && size_t(*count) * recordBytes <= size_ - at_)) return true;
    const std::string text = "Bad mesh file " + path_ + ": fewer records than its count";
    FatalError(text.c_str());
    return false;
  }

 private:
  void Take(uint8_t* field, size_t count) {
    for (size_t i = 0; i < count; ++i, ++at_) field[i] = at_ < size_ ? bytes_[at_] : 0;
    if (at_ > size_) short_ = true;
  }

  std::string path_;
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  size_t at_ = 0;
  bool short_ = false;
};

bool ReadVertices(const char* folder, std::vector<Vec3>* vertices) {
  FileFields file;
  uint16_t count = 0;
  if (!file.Open(folder, MESH_VERTEX_FILE) || !file.Count(kVertexRecordBytes, &count)) return false;
  vertices->resize(count);
  for (Vec3& vertex : *vertices) vertex = file.Triple();
  return true;
}

bool ReadFaces(const char* folder, std::vector<MeshDirectoryFace>* faces) {
  FileFields file;
  uint16_t count = 0;
  if (!file.Open(folder, MESH_FACE_FILE) || !file.Count(kFaceRecordBytes, &count)) return false;
  faces->resize(count);
  for (MeshDirectoryFace& face : *faces) {
    for (uint16_t& vertex : face.vertex) vertex = file.U16();
  }
  return true;
}

// The four files of per-face records, read for exactly the faces' count.
bool ReadFaceRecords(const char* folder, std::vector<MeshDirectoryFace>* faces) {
  FileFields textures, mapcoords, normals, faceNormals;
  if (!textures.Open(folder, MESH_TEXTURE_FILE) || !mapcoords.Open(folder, MESH_MAPCOORD_FILE) ||
      !normals.Open(folder, MESH_NORMAL_FILE) ||
      !faceNormals.Open(folder, MESH_FACENORMAL_FILE)) {
    return false;
  }
  for (MeshDirectoryFace& face : *faces) {
    face.textureValue = textures.U16();
    for (float* pair : face.uv) {
      pair[0] = mapcoords.F32();
      pair[1] = mapcoords.F32();
    }
    for (Vec3& normal : face.normals) normal = normals.Triple();
    face.faceNormal = faceNormals.Triple();
  }
  return true;
}

// The normal made unit length; (0, 0, 1) when it has no direction.
Vec3 UnitNormal(Vec3 normal) {
  const float length = normal.Length();
  if (!(length > 0.0f) || !std::isfinite(length)) return Vec3{0.0f, 0.0f, 1.0f};
  normal.Normalize();
  return normal;
}

bool InRange(const MeshDirectoryFace& face, int vertexCount) {
  for (uint16_t vertex : face.vertex) {
    if (vertex >= vertexCount) return false;
  }
  return true;
}

void AddFace(Mesh* mesh, const MeshDirectoryFace& record) {
  const int f = mesh->AddFace(record.vertex[0], record.vertex[1], record.vertex[2]) - 1;
  MeshFace& face = mesh->faces[f];
  face.texture = record.textureValue;
  for (int pair = 0; pair < 3; ++pair) {  // the file's pairs run corner 2, 1, 0
    face.u[2 - pair] = record.uv[pair][0];
    face.v[2 - pair] = record.uv[pair][1];
  }
  for (int k = 0; k < 3; ++k) mesh->CornerNormal(f, k) = UnitNormal(record.normals[k]);
  mesh->faceNormals[f] = UnitNormal(record.faceNormal);
}

}  // namespace

bool MeshDirectory::BuildPath(char* out, size_t size, const char* folder, const char* file) {
  const size_t length = std::strlen(folder);
  const bool hasSeparator = length > 0 && (folder[length - 1] == '/' || folder[length - 1] == '\\');
  const int written = std::snprintf(out, size, hasSeparator ? "%s%s" : "%s/%s", folder, file);
  if (written < 0 || static_cast<size_t>(written) >= size) {
    if (size > 0) out[0] = '\0';
    return false;
  }
  return true;
}

bool MeshDirectory::ReadGeometry(const char* folder) {
  vertices.clear();
  faces.clear();
  return ReadVertices(folder, &vertices) && ReadFaces(folder, &faces);
}

bool MeshDirectory::Read(const char* folder) {
  return ReadGeometry(folder) && ReadFaceRecords(folder, &faces);
}

void MeshDirectory::FillMesh(Mesh* mesh, MeshVertexOrder order) const {
  mesh->Reserve(mesh->vertexCount + static_cast<int>(vertices.size()),
                mesh->faceCount + static_cast<int>(faces.size()));
  for (const Vec3& v : vertices) {
    if (order == MESH_ORDER_XZY) {
      mesh->AddVertex(v.x, v.z, v.y);
    } else {
      mesh->AddVertex(v.x, v.y, v.z);
    }
  }
  for (size_t i = 0; i < faces.size(); ++i) {
    if (InRange(faces[i], mesh->vertexCount)) {
      AddFace(mesh, faces[i]);
    } else {
      LogPrint("mesh face %zu dropped: a vertex index is not below %d\n", i, mesh->vertexCount);
    }
  }
  mesh->SetBoundingBox(-kBoxHalfSize, kBoxHalfSize, -kBoxHalfSize, kBoxHalfSize, -kBoxHalfSize,
                       kBoxHalfSize);
}
