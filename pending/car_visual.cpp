// Placeholder for the car's visual configuration (CarManagger::LoadCarVisual):
// only the headlight fade of the terrain and the in-car camera from
// carvisual.cfg. No moving parts, dashboard light or needles; the light
// tables stay zero.

#include <cstdio>

#include "car/CarManagger.h"
#include "core/CfgList.h"
#include "terrain/TerrainManagger.h"

void CarManagger::LoadCarVisual(const char* carFolder) {
  gHeadlightFalloff = 0.04f;
  gHeadlightNear = 25.0f;
  char path[512];
  std::snprintf(path, sizeof path, "car\\%s\\carvisual.cfg", carFolder);
  CfgList config;
  config.Load(path);
  const float size = physics.carSize;
  cockpitCamera.Set(config.GetFloat("BCAM.X", 0.0f) * size, config.GetFloat("BCAM.Y", 0.0f) * size,
                    config.GetFloat("BCAM.Z", 0.0f) * size);
}
