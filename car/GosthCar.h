// The ghost car: the player replays the stored best run of the terrain as a
// translucent car, the recorder stores the local car's pose every frame.
//
// Ghost file (little-endian, no header), read and written by GosthCar.cpp:
//   0    256  car folder of the run, zero-terminated
//   256  4    uint32 sample count, at most GHOST_SAMPLE_LIMIT
//   260  80 x count  GhostSample records in recording order
// The file names its mesh: "car\<car folder>\ghost\verticle.dat" and
// "faces.dat", at most GHOST_MESH_LIMIT vertices and faces. A file or mesh
// that breaks any of these rules means no ghost, never a fatal error.
#pragma once

#include <cstdint>

#include "core/Matrix4.h"
#include "core/Vec3.h"
#include "render/Mesh.h"

enum : int32_t {
  GHOST_NO_TEXTURE = 99999,   // GosthCar::textureWord while the texture is not loaded
  GHOST_SAMPLE_LIMIT = 28800, // samples of a run: one per drawn frame
  GHOST_MESH_LIMIT = 1000,    // vertices and faces of the ghost mesh
  GHOST_NAME_BYTES = 256,
  GHOST_HEAD_BYTES = 260,     // name and count
  GHOST_SAMPLE_BYTES = 80,    // one GhostSample in the file
  GHOST_MIN_GAP_MS = 41,      // the recorder skips times this close to referenceTime
};

// One drawn frame of a run.
struct GhostSample {
  int32_t time = 0;  // ms, the car's physics clock ("now")
  Vec3 position;     // the car's drawn body position, physics units
  Matrix4 matrix;    // the car's draw matrix (orientation, no translation)
};

struct GosthCar {
  // Player: frees a previous run and mesh; when enabled and gGhostFileName
  // holds a sound ghost file whose mesh loads, takes its run and mesh.
  // Anything else leaves no ghost (sampleCount 0), logged.
  void Load(int enabled);
  // Recorder: an empty buffer of GHOST_SAMPLE_LIMIT samples (none when the
  // allocation fails: then Record does nothing).
  void InitRecorder();
  // The next Play starts the run again.
  void Rewind();
  // The run's pose at `time` (0: the last time given), replayed in real time
  // from the first Play after a rewind; t between two samples stays in 0..1.
  // With fewer than two samples left the matrix is not written.
  void Play(int32_t time, Vec3* position, Matrix4* matrix);
  // The ghost mesh's alpha from the camera's distance to the last played
  // position: 0 within 5 terrain cells, 255 from 20 cells on.
  void UpdateFade();
  // Stores a sample when there is room and time is more than
  // GHOST_MIN_GAP_MS from referenceTime.
  void Record(int32_t time, const Vec3& position, const Matrix4& matrix);
  // Saves the recorded run as gGhostFileName through the save helper; a run
  // without samples is not saved, so the previous ghost stays.
  void Save();
  // Frees the samples and the mesh; safe to call twice.
  void Free();

  int32_t referenceTime = 0;
  int32_t sampleCount = 0;  // player: samples of the run; recorder: capacity
  int32_t playStartTime = 0;
  int32_t playState = -1;   // -1 before the first Play after a rewind, 0 playing
  int32_t textureWord = GHOST_NO_TEXTURE;  // texture index | MESH_TEXTURE_TRANSLUCENT
  Mesh mesh;
  GhostSample* samples = nullptr;  // owned
  int32_t index = 0;        // player: current sample; recorder: samples stored
  Vec3 lastPosition;        // physics units
  int32_t lastTime = 0;
};

