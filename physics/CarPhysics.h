// The physics of one car, embedded in its car object.
#pragma once

#include <cstdint>

class CarPhysics {
 public:
  // In a multi-car race: remembers another car for car-versus-car contact.
  void AddOtherCar(CarPhysics* other);

  int32_t isPlayerCar = 0;  // 1 for this machine's own car
  int32_t isLocal = 0;      // 1 for car 0 of the list
  int32_t isBot = 0;        // 1 for a computer-driven car
  int32_t frozen = 0;       // set when the car has left the race
  uint8_t netId = 0;        // player index of the car in a network race
};
