// Each single-player terrain's object files and textures:
//   terrain/single/<name>/draw.tre, phycoll.tre     the terrain's own objects
//   terrain/single/<name>/draw2.tre, phycoll2.tre   the course of its first event, and
//                                                   each further course's two files
//   terrain/single/<name>/textures/<name>.tex       the object textures
// The terrain's config.cfg names the textures ("TextNum", "Text<n>"), the
// event's .cfg the two course files ("DrawTrophy", "PhyTrophy").
#include <cstdio>
#include <map>
#include <string>

#include "gendata/Modules.h"
#include "gendata/ObjectGen.h"

bool WriteObjectSet(DataTree& tree, const std::string& folder, const objects::ObjectSet& set,
                    const char* drawName, const char* collisionName, bool event,
                    const std::vector<objects::RoutePoint>& route) {
  objects::WriteStats drawStats, collisionStats;
  const std::vector<uint8_t> draw = objects::EncodeDrawFile(set, &drawStats);
  const std::vector<uint8_t> collision =
      objects::EncodeCollisionFile(set, event, route, &collisionStats);
  if (draw.empty() || collision.empty()) return false;
  std::map<int, int> types;
  for (const objects::Object& object : set.objects) ++types[object.physType];
  std::string counts;
  for (const auto& type : types) {
    counts += " " + std::to_string(type.second) + "x" + std::to_string(type.first);
  }
  std::printf("grolvane_gendata: %s %zu objects (physics types%s), %zu blocks, box tree %d deep, "
              "plane tree %d deep, %d shape faces\n",
              drawName, set.objects.size(), counts.c_str(), set.blocks.size(), drawStats.treeDepth,
              collisionStats.treeDepth, collisionStats.shapeNodes);
  return tree.WriteFile(folder + drawName, draw) && tree.WriteFile(folder + collisionName, collision);
}

std::string ObjectConfigKeys() {
  std::string keys = "TextNum=" + std::to_string(int(object_gen::OBJECT_TEXTURE_COUNT)) + "\r\n";
  for (int n = 0; n < object_gen::OBJECT_TEXTURE_COUNT; ++n) {
    keys += "Text" + std::to_string(n) + "=" + object_gen::TextureName(n) + "\r\n";
  }
  return keys;
}

namespace {

bool WriteSiteObjects(DataTree& tree, const terrain_gen::Site& site,
                      const std::vector<std::vector<uint8_t>>& textures) {
  const std::string folder = site.folder;
  for (int n = 0; n < object_gen::OBJECT_TEXTURE_COUNT; ++n) {
    if (!tree.WriteFile(folder + "textures/" + object_gen::TextureName(n) + ".tex", textures[size_t(n)])) {
      return false;
    }
  }
  const terrain_gen::Land& land = terrain_gen::LandOf(*site.layout);
  if (!WriteObjectSet(tree, folder, object_gen::TerrainObjects(land), "draw.tre", "phycoll.tre", false, {})) {
    return false;
  }
  for (const terrain_gen::CourseSpec& spec : site.courses) {
    const object_gen::Course course = object_gen::BuildCourse(land, spec);
    if (!WriteObjectSet(tree, folder, course.set, spec.draw, spec.physics, true, course.route)) return false;
  }
  return true;
}

}  // namespace

bool WriteObjects(DataTree& tree) {
  std::vector<std::vector<uint8_t>> textures;
  for (int n = 0; n < object_gen::OBJECT_TEXTURE_COUNT; ++n) {
    int32_t format = 0;
    const TexPixels image = object_gen::PaintTexture(n, &format);
    textures.push_back(EncodeTex(image, format));
    if (textures.back().empty()) return false;
  }
  for (const terrain_gen::Site& site : terrain_gen::Sites()) {
    if (!WriteSiteObjects(tree, site, textures)) return false;
  }
  return true;
}
