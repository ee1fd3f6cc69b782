// The car's soft shadow: the body and wheels projected along the sun into a
// square buffer that becomes the shadow texture's alpha.
#pragma once

#include <cstdint>

class CarShadow {
 public:
  // size x size texels.
  explicit CarShadow(int size);
  ~CarShadow();
  CarShadow(const CarShadow&) = delete;
  CarShadow& operator=(const CarShadow&) = delete;

  void Clear();

  uint16_t* shadow = nullptr;
  int16_t* coverage = nullptr;
  int32_t* spanLeft = nullptr;
  int32_t* spanRight = nullptr;
  int size = 0;
};
