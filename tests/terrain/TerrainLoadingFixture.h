// Hand-built terrains for the terrain tests: a scratch folder, made the
// current directory, holding a small event with its three settings files,
// grid files, cloud shadow and sky dome; and in-memory grids.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"
#include "terrain/TerrainManagger.h"

namespace terrain_test {

// Little-endian bytes, field by field.
class Bytes {
 public:
  Bytes& U8(uint8_t v) {
    text_.push_back(char(v));
    return *this;
  }
  Bytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
  Bytes& I32(int32_t v) {
    const uint32_t u = uint32_t(v);
    return U8(uint8_t(u)).U8(uint8_t(u >> 8)).U8(uint8_t(u >> 16)).U8(uint8_t(u >> 24));
  }
  Bytes& F32(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return I32(bits);
  }
  Bytes& Fill(size_t count, uint8_t v) {
    text_.append(count, char(v));
    return *this;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// A sky dome as its six files hold it.
struct DomeFace {
  uint16_t vertex[3];
  float uv[3][2];     // file order: corner 2, 1, 0
  Vec3 normals[3];    // corners 0, 1, 2
  Vec3 faceNormal;
};
struct DomeFiles {
  std::vector<Vec3> vertices;  // x, y, z as stored
  std::vector<DomeFace> faces;
};

// Four vertices spanning x -100..100 (the last raised) and two faces, both
// wound to agree with their face normals; face 1's corner normals differ.
inline DomeFiles SmallDome() {
  DomeFiles dome;
  dome.vertices = {{-100, 50, -100}, {100, 50, -100}, {100, 50, 100}, {-100, 1050, 100}};
  const Vec3 up = {0, 0, 1};
  dome.faces.push_back({{0, 1, 2}, {{0, 0}, {0, 1}, {1, 1}}, {up, up, up}, {0, -1, 0}});
  dome.faces.push_back(
      {{0, 2, 3}, {{0.5f, 0}, {0, 0.25f}, {1, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {-1, -1, 1}});
  return dome;
}

// The scratch folder, made the current directory, of one hand-built terrain.
class TerrainFolder {
 public:
  TerrainFolder() { gFatalPending = false; }
  ~TerrainFolder() { gFatalPending = false; }

  void Write(const std::string& relative, const std::string& bytes) { folder_.Write(relative, bytes); }
  void MakeFolder(const std::string& relative) {
    std::filesystem::create_directories(Full(relative));
    PlatformForgetDirectories();
  }
  void Remove(const std::string& relative) {
    std::filesystem::remove(Full(relative));
    PlatformForgetDirectories();
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Full(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void WriteDome(const DomeFiles& dome) {
    Bytes vertices, faces, textures, mapcoord, norms, fnorms;
    vertices.U16(uint16_t(dome.vertices.size()));
    for (const Vec3& v : dome.vertices) vertices.F32(v.x).F32(v.y).F32(v.z);
    faces.U16(uint16_t(dome.faces.size()));
    for (const DomeFace& f : dome.faces) {
      faces.U16(f.vertex[0]).U16(f.vertex[1]).U16(f.vertex[2]);
      textures.U16(7);
      for (const auto& pair : f.uv) mapcoord.F32(pair[0]).F32(pair[1]);
      for (const Vec3& n : f.normals) norms.F32(n.x).F32(n.y).F32(n.z);
      fnorms.F32(f.faceNormal.x).F32(f.faceNormal.y).F32(f.faceNormal.z);
    }
    Write("skydome/verticle.dat", vertices.Text());
    Write("skydome/faces.dat", faces.Text());
    Write("skydome/textures.dat", textures.Text());
    Write("skydome/mapcoord.dat", mapcoord.Text());
    Write("skydome/norms.dat", norms.Text());
    Write("skydome/fnorms.dat", fnorms.Text());
  }

  // A complete small event "event.cfg" with the terrain folder "flat": the
  // given heights (65536 bytes), ground colour (r, g, b) everywhere, texture
  // number 0, no cloud shadow, the small dome, and the three settings files
  // with the given extra lines.
  void WriteTerrain(const std::string& heights, const std::string& configLines = "",
                    uint8_t r = 200, uint8_t g = 100, uint8_t b = 50) {
    Write("event.cfg", "Dirname=flat\n");
    Write("terrain/flat/Config.cfg", configLines);
    Write("terrain/single/weather.cfg", "");
    Write("terrain/flat/demo1.height", heights);
    std::string rgb;
    for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) rgb += {char(r), char(g), char(b)};
    Write("terrain/flat/demo1.rgb", rgb);
    Write("terrain/flat/demo1.txt", std::string(TERRAIN_GRID_POINTS, '\0'));
    Write("textures/cloud/rain_shadow.dat", std::string(TERRAIN_GRID_POINTS, '\0'));
    WriteDome(SmallDome());
  }

 private:
  std::filesystem::path Full(const std::string& relative) const {
    return std::filesystem::path(folder_.Path()) / relative;
  }
  TempFolder folder_{"terrain", TempFolder::ENTER};
};

// Heights of a grid: the same byte everywhere.
inline std::string LevelHeights(uint8_t height) { return std::string(TERRAIN_GRID_POINTS, char(height)); }

// Heights of a grid from a function of (column, row).
template <typename Height>
std::string GridHeights(Height height) {
  std::string bytes(TERRAIN_GRID_POINTS, '\0');
  for (int r = 0; r < TERRAIN_GRID; ++r) {
    for (int c = 0; c < TERRAIN_GRID; ++c) bytes[r * TERRAIN_GRID + c] = char(height(c, r));
  }
  return bytes;
}

// An in-memory terrain with every grid allocated (72 draw units per cell,
// 5.25 per height step), the heights given by height(c, r), positions set and
// every ground colour (r, g, b).
template <typename Height>
std::unique_ptr<TerrainManagger> GridTerrain(Height height, float r = 200, float g = 100,
                                             float b = 50) {
  auto terrain = std::make_unique<TerrainManagger>();
  terrain->sizeX = TERRAIN_GRID;
  terrain->sizeZ = TERRAIN_GRID;
  terrain->AllocateGrid();
  for (int row = 0; row < TERRAIN_GRID; ++row) {
    for (int c = 0; c < TERRAIN_GRID; ++c) {
      TerrainVertex& v = terrain->vertices[TerrainGridIndex(c, row)];
      v.height = uint8_t(height(c, row));
      v.raster.Set(float(terrain->columnX[c]), v.height * terrain->heightScale,
                   float(terrain->rowZ[row]), 0, 0, r, g, b, 255);
    }
  }
  return terrain;
}

// The view and draw range for cell (c, r) alone, seen from eye through the
// identity view matrix: camera space is the draw position minus eye.
inline void AimAtCell(TerrainManagger& terrain, int c, int r, const Vec3& eye) {
  gTerrainViewPosition = eye;
  gTerrainViewMatrix = Matrix4{};
  terrain.drawColEnd = c + 1;
  terrain.drawRowEnd = r + 1;
  terrain.drawColStep = 1;
  terrain.drawRowStep = 1;
}

}  // namespace terrain_test
