// Ghost files: the input's FuzzParts are the ghost file, then the ghost
// mesh's "verticle.dat" and "faces.dat" of the car "Fox/single" (the name
// the seeds' ghost files carry). The ghost is loaded as a race starts and
// played over its run.
#include <cstdio>
#include <cstring>

#include "car/GosthCar.h"
#include "fuzz/FuzzSupport.h"
#include "race/GameLogic.h"
#include "terrain/TerrainManagger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = FuzzParts(data, size, 3);
  const std::string empty;
  FuzzWrite("Saved/data/quarryGhost.dat", parts.size() > 0 ? parts[0] : empty);
  FuzzWrite("car/Fox/single/ghost/verticle.dat", parts.size() > 1 ? parts[1] : empty);
  FuzzWrite("car/Fox/single/ghost/faces.dat", parts.size() > 2 ? parts[2] : empty);
  char previousName[sizeof gGhostFileName];
  std::memcpy(previousName, gGhostFileName, sizeof previousName);
  const auto previousCellSize = gTerrainManagger.cellSize;
  std::snprintf(gGhostFileName, sizeof gGhostFileName, "Saved\\data\\quarryGhost.dat");
  gTerrainManagger.cellSize = 72;
  {
    FuzzInFolder inFolder;
    GosthCar ghost;
    ghost.Load(1);
    Vec3 position;
    Matrix4 matrix;
    for (int32_t time : {0, 40, 1000, 60000, -5}) ghost.Play(time, &position, &matrix);
    ghost.UpdateFade();
    ghost.Free();
  }
  gTerrainManagger.cellSize = previousCellSize;
  std::memcpy(gGhostFileName, previousName, sizeof previousName);
  FuzzDone();
  return 0;
}
