// The ghost car: the ghost file's reader and writer side by side, the ghost
// mesh of the run's car, the run played back in real time and the recorder
// of the local car's drawn poses. Ghost files are the player's own saves and
// may be broken or foreign: every count, size, value and name is checked
// before use, and a refused file or mesh means no ghost.
#include "car/GosthCar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "car/CarManagger.h"
#include "core/Bytes.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/MeshDirectory.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

namespace {

const char* const kGhostTexture = "car/gosthcar/gc.tex";
constexpr float kGhostColour = 250.0f;
constexpr float kGhostAlpha = 20.0f;
constexpr float kFadeNear = 5.0f;   // terrain cells: invisible closer than this
constexpr float kFadeFar = 20.0f;   // fully drawn from here on
constexpr float kFadeSlope = 17.0f; // alpha per cell between the two

// A GhostSample in the file: time, position, then the 16 matrix elements.
enum : int32_t { SAMPLE_TIME = 0, SAMPLE_POSITION = 4, SAMPLE_MATRIX = 16 };

void EncodeSample(const GhostSample& sample, uint8_t* out) {
  WriteLe32(out + SAMPLE_TIME, static_cast<uint32_t>(sample.time));
  const float position[3] = {sample.position.x, sample.position.y, sample.position.z};
  for (int k = 0; k < 3; ++k) WriteLeFloat(out + SAMPLE_POSITION + 4 * k, position[k]);
  for (int k = 0; k < 16; ++k) WriteLeFloat(out + SAMPLE_MATRIX + 4 * k, sample.matrix.m[k]);
}

// False when a value is not finite.
bool DecodeSample(const uint8_t* in, GhostSample* sample) {
  sample->time = ReadLeI32(in + SAMPLE_TIME);
  float values[19];
  for (int k = 0; k < 19; ++k) {
    values[k] = ReadLeFloat(in + SAMPLE_POSITION + 4 * k);
    if (!std::isfinite(values[k])) return false;
  }
  sample->position.Set(values[0], values[1], values[2]);
  std::copy(values + 3, values + 19, sample->matrix.m);
  return true;
}

// The car folder a ghost file names: terminated inside its field, not empty,
// relative and without "..", so the mesh path stays under car\.
const char* CarNameProblem(const uint8_t* field) {
  const void* end = std::memchr(field, '\0', GHOST_NAME_BYTES);
  if (end == nullptr) return "car name not terminated";
  const char* name = reinterpret_cast<const char*>(field);
  if (name[0] == '\0') return "no car name";
  if (DataNameProblem(name) != nullptr) return "car name not a plain name inside the data folder";
  return nullptr;
}

// A whole ghost file held in memory, checked.
struct GhostFileImage {
  std::unique_ptr<char[]> bytes;
  int32_t size = 0;
  char carName[GHOST_NAME_BYTES] = {};
  int32_t count = 0;

  // False (logged with the file's name) when the file is missing or broken.
  bool Read(const char* path) {
    DataFile* file = TryOpenFile(path, FILE_READ);
    if (file == nullptr) return false;
    bytes.reset(ReadWholeFile(file, &size));
    CloseFile(file);
    const char* problem = Problem();
    if (problem != nullptr) {
      LogPrint("GosthCar: %s refused: %s\n", path, problem);
      return false;
    }
    return true;
  }

  const uint8_t* Sample(int32_t i) const {
    return reinterpret_cast<const uint8_t*>(bytes.get()) + GHOST_HEAD_BYTES +
           static_cast<int64_t>(i) * GHOST_SAMPLE_BYTES;
  }

 private:
  const char* Problem() {
    if (bytes == nullptr || size < GHOST_HEAD_BYTES) return "shorter than its head";
    const uint8_t* head = reinterpret_cast<const uint8_t*>(bytes.get());
    const char* nameProblem = CarNameProblem(head);
    if (nameProblem != nullptr) return nameProblem;
    std::memcpy(carName, head, sizeof carName);
    const uint32_t stored = ReadLe32(head + GHOST_NAME_BYTES);
    if (stored > GHOST_SAMPLE_LIMIT) return "more samples than a run holds";
    count = static_cast<int32_t>(stored);
    if (size != GHOST_HEAD_BYTES + static_cast<int64_t>(count) * GHOST_SAMPLE_BYTES) {
      return "size does not match the sample count";
    }
    GhostSample sample;
    for (int32_t i = 0; i < count; ++i) {
      if (!DecodeSample(Sample(i), &sample)) return "a sample value is not finite";
    }
    return nullptr;
  }
};

// One file of the ghost mesh folder, whole; nullptr when missing.
std::unique_ptr<uint8_t[]> ReadMeshFile(const char* folder, const char* name, int32_t* size) {
  char path[512];
  if (!MeshDirectory::BuildPath(path, sizeof path, folder, name)) return nullptr;
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return nullptr;
  std::unique_ptr<uint8_t[]> bytes(reinterpret_cast<uint8_t*>(ReadWholeFile(file, size)));
  CloseFile(file);
  return bytes;
}

// The ghost mesh as stored: vertices (x, z, y per the file) and faces.
struct GhostMeshFiles {
  std::vector<Vec3> vertices;
  std::vector<uint16_t> corners;  // three per face

  const char* Read(const char* folder) {
    int32_t vertexBytes = 0, faceBytes = 0;
    const std::unique_ptr<uint8_t[]> v = ReadMeshFile(folder, MESH_VERTEX_FILE, &vertexBytes);
    const std::unique_ptr<uint8_t[]> f = ReadMeshFile(folder, MESH_FACE_FILE, &faceBytes);
    if (v == nullptr || f == nullptr) return "mesh file missing";
    if (vertexBytes < 2 || faceBytes < 2) return "mesh file without its count";
    const int32_t vertexCount = ReadLe16(v.get());
    const int32_t faceCount = ReadLe16(f.get());
    if (vertexCount == 0) return "mesh without vertices";
    if (vertexCount > GHOST_MESH_LIMIT || faceCount > GHOST_MESH_LIMIT) {
      return "mesh over 1000 vertices or faces";
    }
    if (vertexBytes < 2 + 12 * vertexCount || faceBytes < 2 + 6 * faceCount) {
      return "mesh file shorter than its count";
    }
    for (int32_t i = 0; i < vertexCount; ++i) {
      const uint8_t* at = v.get() + 2 + 12 * i;
      const Vec3 p{ReadLeFloat(at), ReadLeFloat(at + 4), ReadLeFloat(at + 8)};
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        return "mesh vertex not finite";
      }
      vertices.push_back(p);
    }
    for (int32_t i = 0; i < 3 * faceCount; ++i) {
      const uint16_t corner = ReadLe16(f.get() + 2 + 2 * i);
      if (corner >= vertexCount) return "mesh face index out of range";
      corners.push_back(corner);
    }
    return nullptr;
  }
};

// Fills the mesh centred on its mean vertex, every face on the ghost texture.
void BuildGhostMesh(const GhostMeshFiles& files, int textureWord, Mesh* mesh) {
  // The file's second value is the mesh's z, its third the mesh's y.
  const Vec3 first{files.vertices[0].x, files.vertices[0].z, files.vertices[0].y};
  Vec3 sum, low = first, high = first;
  for (const Vec3& file : files.vertices) {
    const Vec3 p{file.x, file.z, file.y};
    const int i = mesh->AddVertex(p.x, p.y, p.z) - 1;
    RasterVertex& vertex = mesh->vertices[i];
    vertex.r = vertex.g = vertex.b = kGhostColour;
    vertex.a = kGhostAlpha;
    sum.Add(p);
    low.Set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high.Set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
  }
  Vec3 mean;
  sum.DividedTo(&mean, static_cast<float>(mesh->vertexCount));
  for (int i = 0; i < mesh->vertexCount; ++i) {
    RasterVertex& vertex = mesh->vertices[i];
    vertex.x -= mean.x;
    vertex.y -= mean.y;
    vertex.z -= mean.z;
  }
  LogPrint("GosthCar: centering object\n");
  for (size_t c = 0; c + 2 < files.corners.size(); c += 3) {
    const int f = mesh->AddFace(files.corners[c], files.corners[c + 1], files.corners[c + 2]) - 1;
    mesh->faces[f].texture = textureWord;
  }
  mesh->SetBoundingBox(low.x - mean.x, high.x - mean.x, low.y - mean.y, high.y - mean.y,
                       low.z - mean.z, high.z - mean.z);
  mesh->ComputeNormals();
}

// gGhostFileName's folder, for making it before the first save.
void MakeGhostFolder() {
  char folder[sizeof gGhostFileName];
  std::memcpy(folder, gGhostFileName, sizeof folder);
  folder[sizeof folder - 1] = '\0';
  char* cut = std::max(std::strrchr(folder, '\\'), std::strrchr(folder, '/'));
  if (cut == nullptr) return;
  *cut = '\0';
  PlatformMakeFolders(folder);
}

GhostSample* AllocateSamples(int32_t count) {
  return count > 0 ? new (std::nothrow) GhostSample[count] : nullptr;
}

// |a - b| without overflow.
int64_t Distance(int32_t a, int32_t b) {
  return std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

}  // namespace

void GosthCar::Load(int enabled) {
  Free();
  if (enabled == 0) return;
  GhostFileImage file;
  if (!file.Read(gGhostFileName)) return;
  if (textureWord == GHOST_NO_TEXTURE) {
    textureWord = gRasteriser.GetTextureCount() | MESH_TEXTURE_TRANSLUCENT;
    gRasteriser.LoadTexture(kGhostTexture);
    LogPrint("GosthCar: load texture\n");
  } else {
    LogPrint("GoshtCar: Texture not needed!\n");
  }
  char folder[GHOST_NAME_BYTES + 16];
  std::snprintf(folder, sizeof folder, "car\\%s\\ghost", file.carName);
  GhostMeshFiles meshFiles;
  const char* problem = meshFiles.Read(folder);
  if (problem != nullptr) {
    LogPrint("GosthCar: no ghost, %s: %s\n", folder, problem);
    return;
  }
  LogPrint("GosthCar: load object\n");
  BuildGhostMesh(meshFiles, textureWord, &mesh);
  LogPrint("GosthCar: gosthcar datas loaded\n");
  samples = AllocateSamples(file.count);
  if (file.count > 0 && samples == nullptr) {
    Free();
    return;
  }
  for (int32_t i = 0; i < file.count; ++i) DecodeSample(file.Sample(i), &samples[i]);
  sampleCount = file.count;
  index = 0;
}

void GosthCar::InitRecorder() {
  Free();
  referenceTime = 0;
  samples = AllocateSamples(GHOST_SAMPLE_LIMIT);
  sampleCount = GHOST_SAMPLE_LIMIT;
  index = 0;
}

void GosthCar::Rewind() { playState = -1; }

void GosthCar::Play(int32_t time, Vec3* position, Matrix4* matrix) {
  if (time == 0) time = lastTime;
  lastTime = time;
  if (samples == nullptr || index >= sampleCount - 1) {
    *position = samples != nullptr && sampleCount > 0 ? samples[sampleCount - 1].position : Vec3{};
    return;
  }
  if (playState == -1) {
    playState = 0;
    playStartTime = time;
  }
  const int64_t elapsed = Distance(time, playStartTime);
  const int32_t start = samples[0].time;
  while (index < sampleCount - 1 && Distance(samples[index + 1].time, start) <= elapsed) ++index;
  if (index >= sampleCount - 1) {
    const GhostSample& last = samples[sampleCount - 1];
    *position = last.position;
    *matrix = last.matrix;
    lastPosition = last.position;
    return;
  }
  const GhostSample& a = samples[index];
  const GhostSample& b = samples[index + 1];
  const int64_t span = Distance(b.time, a.time);
  // Two samples at one time (two frames at one physics time) start the next.
  float t = span > 0 ? static_cast<float>(elapsed - Distance(a.time, start)) /
                           static_cast<float>(span)
                     : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  position->Set(a.position.x + t * (b.position.x - a.position.x),
                a.position.y + t * (b.position.y - a.position.y),
                a.position.z + t * (b.position.z - a.position.z));
  for (int k = 0; k < 16; ++k) matrix->m[k] = a.matrix.m[k] + t * (b.matrix.m[k] - a.matrix.m[k]);
  lastPosition = *position;
}

void GosthCar::UpdateFade() {
  if (sampleCount <= 0) return;
  Vec3 apart = gCamera.drawPosition;
  apart.Sub(PhysicsToDraw(lastPosition));
  const float cells = apart.Length() / static_cast<float>(gTerrainManagger.cellSize);
  const float alpha = (std::clamp(cells, kFadeNear, kFadeFar) - kFadeNear) * kFadeSlope;
  for (int i = 0; i < mesh.vertexCount; ++i) mesh.vertices[i].a = alpha;
}

void GosthCar::Record(int32_t time, const Vec3& position, const Matrix4& matrix) {
  if (samples == nullptr || index >= std::min(sampleCount, int32_t{GHOST_SAMPLE_LIMIT}) ||
      Distance(time, referenceTime) <= GHOST_MIN_GAP_MS) {
    return;
  }
  GhostSample& sample = samples[index++];
  sample.time = time;
  sample.position = position;
  sample.matrix = matrix;
}

void GosthCar::Save() {
  if (samples == nullptr || index <= 0) return;
  const int32_t count = std::min(index, int32_t{GHOST_SAMPLE_LIMIT});
  std::vector<uint8_t> bytes(GHOST_HEAD_BYTES + static_cast<size_t>(count) * GHOST_SAMPLE_BYTES);
  static_assert(sizeof gGameConfig.carName == GHOST_NAME_BYTES, "the car folder field");
  std::memcpy(bytes.data(), gGameConfig.carName, GHOST_NAME_BYTES);
  WriteLe32(bytes.data() + GHOST_NAME_BYTES, static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    EncodeSample(samples[i], bytes.data() + GHOST_HEAD_BYTES + static_cast<size_t>(i) * GHOST_SAMPLE_BYTES);
  }
  MakeGhostFolder();
  if (PlatformSaveFile(gGhostFileName, bytes.data(), bytes.size())) {
    LogPrint("GosthCar: saved %s\n", gGhostFileName);
  } else {
    LogPrint("GosthCar: %s not saved, the old file is kept\n", gGhostFileName);
  }
}

void GosthCar::Free() {
  delete[] samples;
  samples = nullptr;
  sampleCount = 0;
  index = 0;
  mesh.Free();
}
