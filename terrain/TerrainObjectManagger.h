// The placed objects of the terrain.
#pragma once

#include <cstdint>

class TerrainObjectManagger {
 public:
  TerrainObjectManagger();

  void Load(const char* cfgPath, uint8_t weather, uint8_t timeOfDay);
  void GenerateShadowVolumes();
  void Unload();
  void Draw();
  void Animate(float dt);

  float sineTable[512];  // entry i = 32 x sin(i x 2 pi / 512)
  uint32_t stateWord = 0x7FFF0000u;
  int32_t counters[6] = {};
};

extern TerrainObjectManagger gTerrainObjectManagger;
