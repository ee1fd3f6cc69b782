// The ghost car: the player replays the stored best run of the terrain as a
// translucent car, the recorder stores the local car's pose every frame.
#pragma once

#include <cstdint>

#include "core/Matrix4.h"
#include "core/Vec3.h"
#include "render/Mesh.h"

// GosthCar::textureWord while the ghost texture is not loaded.
enum : int32_t { GHOST_NO_TEXTURE = 99999 };

struct GhostSample;

struct GosthCar {
  // Player: frees a previous run; loads the terrain's ghost file when enabled.
  void Load(int enabled);
  void InitRecorder();
  void Rewind();
  // The run's pose at `time`.
  void Play(int32_t time, Vec3* position, Matrix4* matrix);
  void UpdateFade();
  void Record(int32_t time, const Vec3& position, const Matrix4& matrix);
  void Save();
  // Frees the samples and the mesh; safe to call twice.
  void Free();

  int32_t referenceTime = 0;
  int32_t sampleCount = 0;
  int32_t playStartTime = 0;
  int32_t playState = -1;
  int32_t textureWord = GHOST_NO_TEXTURE;
  Mesh mesh;
  GhostSample* samples = nullptr;
  int32_t index = 0;
  Vec3 lastPosition;
  int32_t lastTime = 0;
};
