// Placeholders for the physics ground map (LoadGroundMap, FreeTaj).

#include "pending/Pending.h"
#include "terrain/GroundMap.h"

int LoadGroundMap(const char* cfgPath) {
  PENDING_NOTICE("physics ground map");
  return 0;
}
void FreeTaj() {}
