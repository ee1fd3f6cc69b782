// Each single-player terrain's map overview, "terrain/single/<name>/textures/
// <LongName>.map" (a 256 x 256 raw picture named after the terrain's long
// name, blanks as "_", "High_Moor.map"), and "terrain.cfg" with that long
// name and the terrain's catalogue.
//
// Texel (column c, row r) shows grid cell (c, r), the cell at world x = 3 c,
// z = 3 r: the route the game draws on the map uses the same cells, and the
// overview turns the map about the car's cell so that the view points up.
#include <algorithm>
#include <cmath>
#include <string>

#include "gendata/HudGen.h"
#include "gendata/Modules.h"
#include "gendata/TerrainGen.h"

namespace hud_gen {

namespace {

constexpr float kCellUnits = 72;    // draw units per cell
constexpr float kStepUnits = 5.25f; // draw units per height step
constexpr float kRelief = 2.5f;     // slopes exaggerated for the shading

float HeightAt(const terrain_gen::Land& land, int c, int r) {
  const int size = terrain_gen::kGrid;
  return land.heights[size_t((r + size) % size) * size + size_t((c + size) % size)];
}

// Ground colour lit from the north-west (the top left of the map), the
// river's bed as water.
paint::Colour MapColour(const terrain_gen::Land& land, int c, int r) {
  const size_t i = size_t(r) * terrain_gen::kGrid + c;
  paint::Colour colour = {land.colours[i * 3] * 0.92f, land.colours[i * 3 + 1] * 0.92f,
                          land.colours[i * 3 + 2] * 0.92f, 255};
  if (land.textures[i] == terrain_gen::GROUND_GRAVEL) {
    colour = paint::Mix(colour, {64, 112, 168}, 0.7f);
  }
  const float scale = kRelief * kStepUnits / kCellUnits * 0.5f;
  const float nx = -(HeightAt(land, c + 1, r) - HeightAt(land, c - 1, r)) * scale;
  const float nz = -(HeightAt(land, c, r + 1) - HeightAt(land, c, r - 1)) * scale;
  const float length = std::sqrt(nx * nx + 1 + nz * nz);
  const float lx = -0.577f, ly = 0.577f, lz = -0.577f;
  const float light = std::max(0.0f, (nx * lx + ly + nz * lz) / length);
  return paint::Shade(colour, 0.45f + 0.75f * light);
}

}  // namespace

std::vector<uint8_t> LandMapPicture(const terrain_gen::Land& land, const Rect* marker) {
  const int size = terrain_gen::kGrid;
  std::vector<uint8_t> rgba(size_t(size) * size * 4, 255);
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      const bool white = marker != nullptr && c >= marker->u - 1 && c <= marker->u + marker->w &&
                         r >= marker->v - 1 && r <= marker->v + marker->h;
      const paint::Colour colour = white ? paint::Colour{255, 255, 255} : MapColour(land, c, r);
      uint8_t* texel = &rgba[(size_t(r) * size + c) * 4];
      texel[0] = paint::Byte(colour.r), texel[1] = paint::Byte(colour.g);
      texel[2] = paint::Byte(colour.b), texel[3] = 255;
    }
  }
  return rgba;
}

bool WriteTerrainMap(DataTree& tree, const Rect& marker) {
  for (const terrain_gen::Site& site : terrain_gen::Sites()) {
    const std::vector<uint8_t> rgba = LandMapPicture(terrain_gen::LandOf(*site.layout), &marker);
    const std::string config = "[Terrain]\r\nTerrainLongName=" + std::string(site.longName) + "\r\n" +
                               terrain_gen::CatalogueKeys(site);
    const std::string folder = site.folder;
    if (!tree.WriteFile(folder + "textures/" + terrain_gen::PictureName(site) + ".map", rgba) ||
        !tree.WriteFile(folder + "terrain.cfg", std::vector<uint8_t>(config.begin(), config.end()))) {
      return false;
    }
  }
  return true;
}

}  // namespace hud_gen
