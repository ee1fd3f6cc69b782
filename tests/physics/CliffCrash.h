// A hard crash of the sample car: a cliff on a level ground and a drive into
// it at full throttle, for the tests of dents against a wall.
#pragma once

#include <cstdint>
#include <cstring>

#include "SampleCar.h"
#include "core/Controls.h"
#include "physics/CarPhysics.h"
#include "terrain/GroundMap.h"

namespace cliffcrash {

// The ground as one level field with a cliff east of world x 177 (it rises
// to the top height by x 180).
inline void BuildCliff() {
  std::memset(gGroundHeights, 58, GROUND_GRID_POINTS);
  std::memset(gGroundMaterials, 3, GROUND_GRID_POINTS);
  for (int j = 0; j < GROUND_GRID_SIZE; ++j) {
    for (int i = 60; i < GROUND_GRID_SIZE; ++i) gGroundHeights[j * GROUND_GRID_SIZE + i] = 255;
  }
}

// Placed `cellsBack` cells west of the cliff facing it, settled, then driven
// at it (250 steps of full throttle, 200 coasting); returns the top speed.
inline float CrashIntoCliff(CarPhysics& car, float cellsBack) {
  car.PlaceCar(-68.0f - cellsBack, 82.0f, 1.0f, 3.14159265f);  // the front toward +x
  for (int step = 0; step < 100; ++step) samplecar::StepCar(car, 0, 0, CONTROL_MAX);
  float top = 0.0f;
  for (int step = 0; step < 450; ++step) {
    samplecar::StepCar(car, 0, step < 250 ? CONTROL_MAX : 0, 0);
    if (car.velocity.Length() > top) top = car.velocity.Length();
  }
  return top;
}

}  // namespace cliffcrash
