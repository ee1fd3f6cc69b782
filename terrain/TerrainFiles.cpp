// Reading the terrain's settings and files, and the cache records.
#include "terrain/TerrainFiles.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/CfgList.h"
#include "core/Files.h"
#include "core/Log.h"

namespace {

constexpr float kMaxCellSize = 65536.0f;  // keeps 256 cells of draw x inside int32

// ---------------------------------------------------------------------------
// Settings

// Settings keys: "<T>_<suffix>" for the time of day, "<W>_<T>_<suffix>" for
// weather and time of day.
struct KeyNames {
  KeyNames(uint8_t weather, uint8_t timeOfDay) : w(weather), t(timeOfDay) {}
  const char* Time(const char* suffix) {
    std::snprintf(text, sizeof text, "%d_%s", t, suffix);
    return text;
  }
  const char* Both(const char* suffix) {
    std::snprintf(text, sizeof text, "%d_%d_%s", w, t, suffix);
    return text;
  }
  int w;
  int t;
  char text[128] = {};
};

// A setting with both forms: the weather key, defaulting to the time key,
// defaulting to `def`.
float TimeThenWeather(const CfgList& list, KeyNames* keys, const char* suffix, float def) {
  const float timeValue = list.GetFloat(keys->Time(suffix), def);
  return list.GetFloat(keys->Both(suffix), timeValue);
}

void ReadColour(const CfgList& list, KeyNames* keys, const char* name, float colour[3]) {
  const char* const channels[3] = {"r", "g", "b"};
  for (int i = 0; i < 3; ++i) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%s.%s", name, channels[i]);
    colour[i] = TimeThenWeather(list, keys, suffix, colour[i]);
  }
}

uint32_t ChannelByte(int16_t value) { return value < 0 ? 0u : value > 255 ? 255u : uint32_t(value); }

// (blue x 256 + green) x 256 + red from the weather keys "<name>.b", ".g",
// ".r" (16-bit, default 0), each kept to 0..255 so it stays in its byte.
uint32_t ReadPackedColour(const CfgList& list, KeyNames* keys, const char* name) {
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "%s.b", name);
  const uint32_t blue = ChannelByte(list.GetInt(keys->Both(suffix), 0));
  std::snprintf(suffix, sizeof suffix, "%s.g", name);
  const uint32_t green = ChannelByte(list.GetInt(keys->Both(suffix), 0));
  std::snprintf(suffix, sizeof suffix, "%s.r", name);
  const uint32_t red = ChannelByte(list.GetInt(keys->Both(suffix), 0));
  return (blue * 256 + green) * 256 + red;
}

void Fatal(const char* format, const char* detail) {
  char text[600];
  std::snprintf(text, sizeof text, format, detail);
  FatalError(text);
}

// Copies a name read from the settings; fatal when it does not fit.
bool CopyName(const char* name, char* out, size_t size) {
  if (std::strlen(name) >= size) {
    Fatal("Terrain: name too long: %.200s", name);
    return false;
  }
  std::memcpy(out, name, std::strlen(name) + 1);
  return true;
}

bool ReadNames(const CfgList& list, KeyNames* keys, TerrainSettings* s) {
  const char* cloudKey = keys->Both("cloud_texture");
  return CopyName(list.GetString(cloudKey, "rain"), s->cloudShadowName,
                  sizeof s->cloudShadowName) &&
         CopyName(list.GetString(cloudKey, "borus"), s->cloudTextureName,
                  sizeof s->cloudTextureName) &&
         CopyName(list.GetString(keys->Both("suntex"), "sun"), s->sunTextureName,
                  sizeof s->sunTextureName);
}

// The grid is fixed at 256 x 256, and the cell size must make a grid.
bool CheckGeometry(const TerrainSettings& s, const char* cfgPath) {
  if (s.sizeX != TERRAIN_GRID || s.sizeZ != TERRAIN_GRID) {
    Fatal("Terrain: Xsize and Ysize must be 256 (%.400s)", cfgPath);
    return false;
  }
  if (!(s.multiply1 >= 1.0f && s.multiply1 < kMaxCellSize) || !std::isfinite(s.multiply2)) {
    Fatal("Terrain: Multiply1 must be 1 or more and Multiply2 a number (%.400s)", cfgPath);
    return false;
  }
  return true;
}

bool ReadKeys(const CfgList& list, uint8_t weather, uint8_t timeOfDay, TerrainSettings* s) {
  KeyNames keys(weather, timeOfDay);
  s->sizeX = list.GetInt("Xsize", 256);
  s->sizeZ = list.GetInt("Ysize", 256);
  s->multiply1 = list.GetFloat("Multiply1", 72.0f);
  s->multiply2 = list.GetFloat("Multiply2", 5.25f);
  s->sunSize = TimeThenWeather(list, &keys, "sunsize", 6.0f);
  ReadColour(list, &keys, "suncolor", s->sunColour);
  ReadColour(list, &keys, "gradhatul", s->skyAway);
  ReadColour(list, &keys, "gradelol", s->skyToward);
  s->texMul = TimeThenWeather(list, &keys, "texmul", 1.0f);
  s->sunDegree = list.GetFloat(keys.Time("sundegree"), 10.0f);
  s->lightIntensity = list.GetFloat(keys.Both("lightintensity"), 1.0f);
  s->globalIllum = list.GetFloat(keys.Both("globalillum"), 1.0f);
  s->fogColour = ReadPackedColour(list, &keys, "fog");
  s->clearColour = ReadPackedColour(list, &keys, "bg");
  s->cloudSpeed = list.GetInt(keys.Both("Speed"), 1);
  return ReadNames(list, &keys, s);
}

// ---------------------------------------------------------------------------
// Cache records: one table of fields per record drives both directions.

enum FieldKind : int { FIELD_U8, FIELD_I16, FIELD_I32, FIELD_F32 };

struct Field {
  int fileOffset;
  FieldKind kind;
  size_t memoryOffset;
};

constexpr size_t RasterAt(size_t member) { return offsetof(TerrainVertex, raster) + member; }

// Bytes not listed are padding, written as 0.
const Field kVertexFields[] = {
    {0, FIELD_I32, offsetof(TerrainVertex, unused)},
    {4, FIELD_I16, RasterAt(offsetof(RasterVertex, clipCode))},
    {8, FIELD_F32, RasterAt(offsetof(RasterVertex, x))},
    {12, FIELD_F32, RasterAt(offsetof(RasterVertex, y))},
    {16, FIELD_F32, RasterAt(offsetof(RasterVertex, z))},
    {20, FIELD_F32, RasterAt(offsetof(RasterVertex, sx))},
    {24, FIELD_F32, RasterAt(offsetof(RasterVertex, sy))},
    {28, FIELD_F32, RasterAt(offsetof(RasterVertex, u))},
    {32, FIELD_F32, RasterAt(offsetof(RasterVertex, v))},
    {36, FIELD_F32, RasterAt(offsetof(RasterVertex, invZ))},
    {40, FIELD_F32, RasterAt(offsetof(RasterVertex, r))},
    {44, FIELD_F32, RasterAt(offsetof(RasterVertex, g))},
    {48, FIELD_F32, RasterAt(offsetof(RasterVertex, b))},
    {52, FIELD_F32, RasterAt(offsetof(RasterVertex, a))},
    {56, FIELD_U8, offsetof(TerrainVertex, height)},
    {60, FIELD_I32, offsetof(TerrainVertex, frameStamp)},
};

const Field kNodeFields[] = {
    {0, FIELD_I32, offsetof(QuadNode, corner) + 0},
    {4, FIELD_I32, offsetof(QuadNode, corner) + 4},
    {8, FIELD_I32, offsetof(QuadNode, corner) + 8},
    {12, FIELD_I32, offsetof(QuadNode, corner) + 12},
    {16, FIELD_I32, offsetof(QuadNode, corner) + 16},
    {20, FIELD_I32, offsetof(QuadNode, corner) + 20},
    {24, FIELD_I32, offsetof(QuadNode, corner) + 24},
    {28, FIELD_I32, offsetof(QuadNode, corner) + 28},
    {32, FIELD_I32, offsetof(QuadNode, colBegin)},
    {36, FIELD_I32, offsetof(QuadNode, colEnd)},
    {40, FIELD_I32, offsetof(QuadNode, rowBegin)},
    {44, FIELD_I32, offsetof(QuadNode, rowEnd)},
    {48, FIELD_I32, offsetof(QuadNode, next)},
    {52, FIELD_I32, offsetof(QuadNode, firstChild)},
    {56, FIELD_F32, offsetof(QuadNode, roughness)},
};

const Field kPointFields[] = {
    {0, FIELD_F32, offsetof(Vec3, x)},
    {4, FIELD_F32, offsetof(Vec3, y)},
    {8, FIELD_F32, offsetof(Vec3, z)},
};

// Member of triangle k (0 = A, 1 = B) of a cell.
constexpr size_t TriangleAt(int k, size_t member) {
  return offsetof(TerrainCell, triangle) + size_t(k) * sizeof(TerrainTriangle) + member;
}
constexpr size_t kNormal = offsetof(TerrainTriangle, normal);

const Field kCellFields[] = {
    {0, FIELD_F32, TriangleAt(0, kNormal + offsetof(Vec3, x))},
    {4, FIELD_F32, TriangleAt(0, kNormal + offsetof(Vec3, y))},
    {8, FIELD_F32, TriangleAt(0, kNormal + offsetof(Vec3, z))},
    {12, FIELD_I32, TriangleAt(0, offsetof(TerrainTriangle, texture))},
    {16, FIELD_I32, TriangleAt(0, offsetof(TerrainTriangle, spare))},
    {20, FIELD_F32, TriangleAt(1, kNormal + offsetof(Vec3, x))},
    {24, FIELD_F32, TriangleAt(1, kNormal + offsetof(Vec3, y))},
    {28, FIELD_F32, TriangleAt(1, kNormal + offsetof(Vec3, z))},
    {32, FIELD_I32, TriangleAt(1, offsetof(TerrainTriangle, texture))},
    {36, FIELD_I32, TriangleAt(1, offsetof(TerrainTriangle, spare))},
};

int FieldBytes(FieldKind kind) {
  return kind == FIELD_U8 ? 1 : kind == FIELD_I16 ? 2 : 4;
}

// The field's value as an unsigned number of its width (a float's bit
// pattern unchanged).
uint32_t FieldBits(FieldKind kind, const uint8_t* from) {
  if (kind == FIELD_U8) return *from;
  if (kind == FIELD_I16) {
    int16_t value;
    std::memcpy(&value, from, sizeof value);
    return uint16_t(value);
  }
  uint32_t bits;
  std::memcpy(&bits, from, sizeof bits);
  return bits;
}

void SetFieldBits(FieldKind kind, uint32_t bits, uint8_t* to) {
  if (kind == FIELD_U8) {
    *to = uint8_t(bits);
  } else if (kind == FIELD_I16) {
    const int16_t value = int16_t(uint16_t(bits));
    std::memcpy(to, &value, sizeof value);
  } else {
    std::memcpy(to, &bits, sizeof bits);
  }
}

template <size_t N>
void Encode(const Field (&fields)[N], int recordBytes, const void* record, uint8_t* out) {
  std::memset(out, 0, size_t(recordBytes));
  const uint8_t* from = static_cast<const uint8_t*>(record);
  for (const Field& field : fields) {
    const uint32_t bits = FieldBits(field.kind, from + field.memoryOffset);
    for (int i = 0; i < FieldBytes(field.kind); ++i) {
      out[field.fileOffset + i] = uint8_t(bits >> (8 * i));
    }
  }
}

template <size_t N>
void Decode(const Field (&fields)[N], const uint8_t* in, void* record) {
  uint8_t* to = static_cast<uint8_t*>(record);
  for (const Field& field : fields) {
    uint32_t bits = 0;
    for (int i = FieldBytes(field.kind) - 1; i >= 0; --i) {
      bits = bits << 8 | in[field.fileOffset + i];
    }
    SetFieldBits(field.kind, bits, to + field.memoryOffset);
  }
}

// ---------------------------------------------------------------------------
// Cache validation

void CachePath(char* out, size_t size, const char* dirName, const char* file) {
  std::snprintf(out, size, "cache\\%s\\%s", dirName, file);
}

bool InRange(float value, float low, float high) { return value >= low && value <= high; }

// Only position, height and alpha are taken from the cache; the vertex must
// lie on its grid column and row, within the heights a byte gives.
bool SoundCachedVertex(const TerrainManagger& t, const TerrainVertex& v, int column, int row) {
  const float top = 254.0f * std::fabs(t.heightScale);
  return v.height <= 254 && v.raster.x == float(t.columnX[column]) &&
         v.raster.z == float(t.rowZ[row]) && InRange(std::fabs(v.raster.y), 0.0f, top) &&
         InRange(v.raster.a, 0.0f, 255.0f);
}

// The eight corner points of a node are the corners of one box: x at its
// first or last column, z at its first or last row, y at the lowest or
// highest corner height, every combination present (four when the box is
// flat); and the heights of all its vertices lie inside it.
bool SoundBox(const TerrainManagger& t, const QuadNode& node) {
  float low = INFINITY, high = -INFINITY;
  for (int32_t corner : node.corner) {
    low = std::fmin(low, t.boxPoints[corner].y);
    high = std::fmax(high, t.boxPoints[corner].y);
  }
  if (!std::isfinite(low) || !std::isfinite(high)) return false;
  const float x0 = float(t.columnX[node.colBegin]), x1 = float(t.columnX[node.colEnd]);
  const float z0 = float(t.rowZ[node.rowBegin]), z1 = float(t.rowZ[node.rowEnd]);
  unsigned present = 0;
  for (int32_t corner : node.corner) {
    const Vec3& p = t.boxPoints[corner];
    if ((p.x != x0 && p.x != x1) || (p.z != z0 && p.z != z1)) return false;
    present |= 1u << ((p.x == x1) | (p.z == z1) << 1 | (p.y == high && high != low) << 2);
  }
  if (present != (high != low ? 0xFFu : 0x0Fu)) return false;
  for (int row = node.rowBegin; row <= node.rowEnd; ++row) {
    for (int column = node.colBegin; column <= node.colEnd; ++column) {
      const float y = t.vertices[TerrainGridIndex(column, row)].height * t.heightScale;
      if (y < low || y > high) return false;
    }
  }
  return true;
}

bool SoundNodeFields(const QuadNode& node, int32_t pointCount) {
  for (int32_t corner : node.corner) {
    if (corner < 0 || corner >= pointCount) return false;
  }
  const auto linkOk = [](int32_t link) { return link == -1 || (link >= 0 && link < QUAD_NODE_COUNT); };
  return node.colBegin >= 0 && node.colBegin < node.colEnd && node.colEnd <= TERRAIN_GRID &&
         node.rowBegin >= 0 && node.rowBegin < node.rowEnd && node.rowEnd <= TERRAIN_GRID &&
         linkOk(node.next) && linkOk(node.firstChild);
}

// Walks the tree from node 0 as the drawing does: every node reached at most
// once, no deeper than the depths there are, every node sound.
bool SoundTree(const TerrainManagger& t) {
  std::unique_ptr<bool[]> seen(new bool[QUAD_NODE_COUNT]());
  struct Pending {
    int32_t node;
    int depth;
  };
  std::unique_ptr<Pending[]> stack(new Pending[QUAD_NODE_COUNT + 1]);
  int top = 0;
  stack[top++] = {0, 0};
  while (top > 0) {
    const Pending item = stack[--top];
    for (int32_t n = item.node; n != -1; n = t.nodes[n].next) {
      if (item.depth >= QUAD_DEPTHS || seen[n]) return false;
      seen[n] = true;
      const QuadNode& node = t.nodes[n];
      if (!SoundNodeFields(node, QUAD_BOX_POINTS) || !SoundBox(t, node)) return false;
      if (node.firstChild != -1) stack[top++] = {node.firstChild, item.depth + 1};
    }
  }
  return true;
}

// Reads `bytes` bytes from the start of the open file and closes it; false
// when the file is shorter.
bool ReadAndClose(DataFile* file, void* buffer, size_t bytes) {
  const size_t got = file->Read(buffer, bytes);
  CloseFile(file);
  return got == bytes;
}

// "Dirname" of the event file (default "demo1"); fatal when it does not fit.
bool TakeDirName(const CfgList& event, char* dirName, size_t size) {
  return CopyName(event.GetString("Dirname", "demo1"), dirName, size);
}

// Index past the highest box point the nodes use.
int32_t UsedBoxPoints(const TerrainManagger& t) {
  int32_t used = 0;
  for (int n = 0; n < QUAD_NODE_COUNT; ++n) {
    for (int32_t corner : t.nodes[n].corner) used = corner + 1 > used ? corner + 1 : used;
  }
  return used;
}

}  // namespace

// ---------------------------------------------------------------------------

int ReadTerrainDirName(const char* cfgPath, char* dirName, size_t size) {
  CfgList event;
  return event.Load(cfgPath) && TakeDirName(event, dirName, size) ? 1 : 0;
}

int ReadTerrainSettings(const char* cfgPath, uint8_t weather, uint8_t timeOfDay,
                        TerrainSettings* settings) {
  CfgList list;
  if (!list.Load(cfgPath) || !TakeDirName(list, settings->dirName, sizeof settings->dirName)) {
    return 0;
  }
  char path[512];
  std::snprintf(path, sizeof path, "terrain/%s/Config.cfg", settings->dirName);
  if (!list.Load(path) || !list.Load("terrain\\single/weather.cfg")) return 0;
  if (!ReadKeys(list, weather, timeOfDay, settings)) return 0;
  return CheckGeometry(*settings, cfgPath) ? 1 : 0;
}

int ReadMandatoryFile(const char* path, void* buffer, size_t bytes) {
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return 0;
  if (ReadAndClose(file, buffer, bytes)) return 1;
  Fatal("File too short: %.500s", path);
  return 0;
}

int ReadOptionalFile(const char* path, void* buffer, size_t bytes) {
  DataFile* file = TryOpenFile(path, FILE_READ);
  return file != nullptr && ReadAndClose(file, buffer, bytes) ? 1 : 0;
}

void EncodeTerrainVertex(const TerrainVertex& vertex, uint8_t* out) {
  Encode(kVertexFields, TERRAIN_VERTEX_BYTES, &vertex, out);
}
void DecodeTerrainVertex(const uint8_t* in, TerrainVertex* vertex) {
  Decode(kVertexFields, in, vertex);
}
void EncodeQuadNode(const QuadNode& node, uint8_t* out) {
  Encode(kNodeFields, QUAD_NODE_BYTES, &node, out);
}
void DecodeQuadNode(const uint8_t* in, QuadNode* node) { Decode(kNodeFields, in, node); }
void EncodeBoxPoint(const Vec3& point, uint8_t* out) {
  Encode(kPointFields, BOX_POINT_BYTES, &point, out);
}
void DecodeBoxPoint(const uint8_t* in, Vec3* point) { Decode(kPointFields, in, point); }
void EncodeTerrainCell(const TerrainCell& cell, uint8_t* out) {
  Encode(kCellFields, TERRAIN_CELL_BYTES, &cell, out);
}

int ReadVertexCache(TerrainManagger* terrain, const char* dirName) {
  char path[512];
  CachePath(path, sizeof path, dirName, "demo1.vert");
  const size_t bytes = size_t(TERRAIN_GRID_POINTS) * TERRAIN_VERTEX_BYTES;
  std::unique_ptr<uint8_t[]> data(new uint8_t[bytes]);
  if (!ReadOptionalFile(path, data.get(), bytes)) return 0;
  for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) {
    TerrainVertex cached;
    DecodeTerrainVertex(&data[size_t(i) * TERRAIN_VERTEX_BYTES], &cached);
    if (!SoundCachedVertex(*terrain, cached, i & TERRAIN_GRID_MASK, i >> 8)) {
      LogPrint("terrain: bad vertex %d in %s, cache not used\n", i, path);
      return 0;
    }
    TerrainVertex& v = terrain->vertices[i];
    v.raster.Set(cached.raster.x, cached.raster.y, cached.raster.z, 0.0f, 0.0f, 100.0f, 100.0f,
                 100.0f, cached.raster.a);
    v.height = cached.height;
    v.frameStamp = 0;
  }
  return 1;
}

int ReadQuadtreeCache(TerrainManagger* terrain, const char* dirName) {
  char path[512];
  CachePath(path, sizeof path, dirName, "demo1.bbox");
  const size_t nodeBytes = size_t(QUAD_NODE_COUNT) * QUAD_NODE_BYTES;
  std::unique_ptr<uint8_t[]> data(new uint8_t[size_t(QUAD_BOX_POINTS) * BOX_POINT_BYTES]);
  if (!ReadOptionalFile(path, data.get(), nodeBytes)) return 0;
  for (int n = 0; n < QUAD_NODE_COUNT; ++n) {
    DecodeQuadNode(&data[size_t(n) * QUAD_NODE_BYTES], &terrain->nodes[n]);
  }
  CachePath(path, sizeof path, dirName, "demo1.bp");
  DataFile* file = OpenFile(path, FILE_READ);  // must come with "demo1.bbox"
  if (file == nullptr) return -1;
  if (!ReadAndClose(file, data.get(), size_t(QUAD_BOX_POINTS) * BOX_POINT_BYTES)) return 0;
  for (int k = 0; k < QUAD_BOX_POINTS; ++k) {
    DecodeBoxPoint(&data[size_t(k) * BOX_POINT_BYTES], &terrain->boxPoints[k]);
  }
  if (!SoundTree(*terrain)) {
    LogPrint("terrain: bad quadtree cache in cache\\%s, rebuilt\n", dirName);
    return 0;
  }
  terrain->boxPointCount = UsedBoxPoints(*terrain);
  return 1;
}

namespace {

// Encodes `count` records into one buffer and saves it whole; false when the
// file could not be saved, which leaves any earlier file as it was.
template <typename Record>
bool WriteRecords(const char* path, const Record* records, int count, int recordBytes,
                  void (*encode)(const Record&, uint8_t*)) {
  const size_t bytes = size_t(count) * size_t(recordBytes);
  std::unique_ptr<uint8_t[]> data(new uint8_t[bytes]);
  for (int i = 0; i < count; ++i) encode(records[i], &data[size_t(i) * recordBytes]);
  DataFile* file = OpenFile(path, FILE_WRITE);
  if (file == nullptr) return false;
  // A short write makes the save fail as well: CloseFile's answer is the one.
  file->Write(data.get(), bytes);
  return CloseFile(file);
}

}  // namespace

int TerrainManagger::WriteCaches(const char* cfgPath) {
  char dirName[TERRAIN_NAME_CHARS];
  if (vertices == nullptr || !ReadTerrainDirName(cfgPath, dirName, sizeof dirName)) return 0;
  char path[512];
  CachePath(path, sizeof path, dirName, "demo1.vert");
  if (!WriteRecords(path, vertices.get(), TERRAIN_GRID_POINTS, TERRAIN_VERTEX_BYTES,
                    EncodeTerrainVertex)) {
    return 0;
  }
  CachePath(path, sizeof path, dirName, "demo1.bbox");
  if (!WriteRecords(path, nodes.get(), QUAD_NODE_COUNT, QUAD_NODE_BYTES, EncodeQuadNode)) return 0;
  CachePath(path, sizeof path, dirName, "demo1.bp");
  if (!WriteRecords(path, boxPoints.get(), QUAD_BOX_POINTS, BOX_POINT_BYTES, EncodeBoxPoint)) {
    return 0;
  }
  CachePath(path, sizeof path, dirName, "demo1.cell");
  return WriteRecords(path, cells.get(), TERRAIN_GRID_POINTS, TERRAIN_CELL_BYTES,
                      EncodeTerrainCell)
             ? 1
             : 0;
}
