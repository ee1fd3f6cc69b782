// A car's text setup: the input is the merged settings ("Key=value" lines,
// read by the configuration list as the setup files are), checked by the
// body, gearbox, differential and wheel readers for a four-wheeled car.
#include <string>

#include "core/CfgList.h"
#include "core/GameConfig.h"
#include "fuzz/FuzzSupport.h"
#include "physics/CarPhysics.h"
#include "physics/CarSetup.h"
#include "physics/Wheel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzWrite("setup.cfg", data, size);
  CfgList settings;
  if (settings.Load(path.c_str()) != 0) {
    SetupPaths paths;
    paths.carSetup = paths.engineSetup = paths.tyres = paths.modeTyres = path;
    const GameConfig config{};
    CarPhysics car;
    if (ReadBodySetup(settings, paths, config, &car) && ReadGearSetup(settings, paths, &car.gearbox)) {
      DiffLayout layout;
      if (ReadDiffLayout(settings, paths, 4, &layout)) {
        for (int32_t i = 0; i < 4; ++i) {
          WheelRecord wheel;
          ReadWheelSetup(settings, i, car, &wheel);
        }
      }
    }
  }
  settings.Free();
  FuzzDone();
  return 0;
}
