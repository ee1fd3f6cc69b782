// "terrain/single/<name>/demo1.min": the physics ground materials of each
// single-player terrain, one byte per grid point over the land of the drawn
// terrain (its "demo1.height" is the physics height grid too).
//   5  grass          12  dirt track (dusty when dry, muddy in rain)
//   15 rock           11  shallow water where the track fords the river
//   6  mud on the river's banks
//   0  the deep water of the river bed: the only hazard
#include <cstdint>
#include <string>
#include <vector>

#include "gendata/Modules.h"
#include "gendata/TerrainGen.h"

namespace {

enum Material : uint8_t {
  MATERIAL_DEEP_WATER = 0,
  MATERIAL_GRASS = 5,
  MATERIAL_MUD = 6,
  MATERIAL_SHALLOW_WATER = 11,
  MATERIAL_DIRT_TRACK = 12,
  MATERIAL_ROCK = 15,
};

// Height bytes of the river bed's middle: the bed lies at 6 and the banks
// climb 2.2 per cell from the river's middle line.
constexpr uint8_t kDeepWaterTop = 8;

uint8_t MaterialAt(terrain_gen::Ground ground, uint8_t height) {
  switch (ground) {
    case terrain_gen::GROUND_TRACK:
      return height <= kDeepWaterTop ? MATERIAL_SHALLOW_WATER : MATERIAL_DIRT_TRACK;
    case terrain_gen::GROUND_GRAVEL:
      return height <= kDeepWaterTop ? MATERIAL_DEEP_WATER : MATERIAL_MUD;
    case terrain_gen::GROUND_ROCK:
      return MATERIAL_ROCK;
    default:
      return MATERIAL_GRASS;
  }
}

}  // namespace

bool WriteGroundMap(DataTree& tree) {
  for (const terrain_gen::Site& site : terrain_gen::Sites()) {
    const terrain_gen::Land& land = terrain_gen::LandOf(*site.layout);
    std::vector<uint8_t> materials(land.heights.size());
    for (size_t n = 0; n < materials.size(); ++n) {
      materials[n] = MaterialAt(terrain_gen::Ground(land.textures[n]), land.heights[n]);
    }
    if (!tree.WriteFile(std::string(site.folder) + "demo1.min", materials)) return false;
  }
  return true;
}
