// The sample terrain's object files and textures:
//   terrain/single/highmoor/draw.tre, phycoll.tre     the terrain's own objects
//   terrain/single/highmoor/draw2.tre, phycoll2.tre   the course of the event "quarry"
//   terrain/single/highmoor/textures/<name>.tex       the object textures
// The terrain's config.cfg names the textures ("TextNum", "Text<n>"), the
// event's .cfg the two course files ("DrawTrophy", "PhyTrophy").
#include <cstdio>
#include <map>
#include <string>

#include "gendata/Modules.h"
#include "gendata/ObjectGen.h"

namespace {

constexpr char kFolder[] = "terrain/single/highmoor/";

}  // namespace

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

bool WriteObjects(DataTree& tree) {
  const std::string folder = kFolder;
  for (int n = 0; n < object_gen::OBJECT_TEXTURE_COUNT; ++n) {
    int32_t format = 0;
    const TexPixels image = object_gen::PaintTexture(n, &format);
    const std::vector<uint8_t> bytes = EncodeTex(image, format);
    if (bytes.empty() ||
        !tree.WriteFile(folder + "textures/" + object_gen::TextureName(n) + ".tex", bytes)) {
      return false;
    }
  }
  const terrain_gen::Land& land = terrain_gen::SampleLand();
  const object_gen::Course course = object_gen::QuarryCourse(land);
  return WriteObjectSet(tree, kFolder, object_gen::TerrainObjects(land), "draw.tre", "phycoll.tre",
                        false, {}) &&
         WriteObjectSet(tree, kFolder, course.set, "draw2.tre", "phycoll2.tre", true, course.route);
}
