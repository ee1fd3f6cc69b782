// The placed objects of the terrain.
#pragma once

#include <cstdint>

enum : int32_t {
  TERRAIN_ACTIVE_LIMIT = 1000,
  ACTIVE_LIST_END = 0x7fff0000,
  ACTIVE_LIST_HOLE = 0x7fff1111,
};

class TerrainObjectManagger {
 public:
  TerrainObjectManagger();

  void Load(const char* cfgPath, uint8_t weather, uint8_t timeOfDay);
  void GenerateShadowVolumes();
  void Unload();
  void Draw();
  void Animate(float dt);
  // Puts object `index` to rest; mode 0 and 1 in place, 2 and above also
  // back to its load pose. 1 when the object was awake, else 0.
  int RestObject(int32_t index, int mode);
  // One physics step of the awake object `index` (below the terrain objects'
  // count a terrain object, above it an event object); 255 when it came to
  // rest, else 0.
  int StepObject(int32_t index);

  // Indices of the awake objects, ended by ACTIVE_LIST_END; a slot of an
  // object that went back to rest holds ACTIVE_LIST_HOLE.
  int32_t activeList[TERRAIN_ACTIVE_LIMIT] = {ACTIVE_LIST_END};

  float sineTable[512];  // entry i = 32 x sin(i x 2 pi / 512)
  uint32_t stateWord = 0x7FFF0000u;
  int32_t counters[6] = {};
};

extern TerrainObjectManagger gTerrainObjectManagger;
