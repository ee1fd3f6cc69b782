// The sample car's physics for the benchmarks that step it: model files and
// setup read from the generated data folder (the current directory), as the
// local player's car.
#pragma once

#include "core/Log.h"
#include "physics/CarModelFiles.h"
#include "physics/CarPhysics.h"

namespace bench {

constexpr char kSampleCarFolder[] = "car\\Desert_Fox/single";

// False when a file is missing or broken.
inline bool LoadSampleCar(CarPhysics& car) {
  CarBindings bindings;
  if (!ReadCarModelFiles(kSampleCarFolder, CarModelPath(kSampleCarFolder, "tor").c_str(), &car,
                         &bindings)) {
    return false;
  }
  if (car.LoadCarSetup(kSampleCarFolder) != 0) return false;
  car.ResetBodyMatrix();
  car.modelFlags |= CAR_MODEL_FILES_LOADED;
  car.isLocal = 1;
  car.isPlayerCar = 1;
  return !gFatalPending;
}

}  // namespace bench
