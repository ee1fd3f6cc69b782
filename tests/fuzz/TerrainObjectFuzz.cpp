// Terrain object files: the input's FuzzParts are the terrain's "draw.tre"
// and "phycoll.tre", then the event's "draw2.tre" and "phycoll2.tre" (a
// missing part is an empty file), read in the loader's order and freed.
// The textures and the settings are the loader's own, not read here.
#include "core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "race/GameLogic.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kFiles[] = {"draw.tre", "phycoll.tre", "draw2.tre", "phycoll2.tre"};
  const std::vector<std::string> parts = FuzzParts(data, size, 4);
  std::string paths[4];
  for (size_t i = 0; i < 4; ++i) {
    paths[i] = FuzzWrite(std::string("objects/") + kFiles[i], i < parts.size() ? parts[i] : std::string());
  }
  {
    // What the manager's Load makes before it reads the files.
    TerrainObjectManagger manager;
    gObjectShadowMap = new float[TERRAIN_GRID_POINTS]();
    manager.visibleList = new int32_t[VISIBLE_LIMIT]();
    manager.drawLists = new IndexList*[TERRAIN_LIST_LIMIT]();
    manager.eventDrawLists = new IndexList*[EVENT_LIST_LIMIT]();
    manager.collisionLists = new IndexList*[TERRAIN_LIST_LIMIT]();
    manager.eventCollisionLists = new IndexList*[EVENT_LIST_LIMIT]();
    manager.scratchBlock = new ObjectBlock();
    gCheckpointTable.count = 0;
    for (size_t i = 0; i < 4 && !gFatalPending; ++i) {
      const bool event = i >= 2;
      if (i % 2 == 0) {
        LoadDrawFile(&manager, paths[i].c_str(), event);
      } else {
        LoadCollisionFile(&manager, paths[i].c_str(), event);
      }
    }
    manager.Unload();
  }
  gGameLogic.checkpointTable = {};
  FuzzDone();
  return 0;
}
