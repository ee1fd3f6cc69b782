// Placeholders for the ghost car (GosthCar): no run is loaded, recorded,
// played or saved.

#include "car/GosthCar.h"

void GosthCar::Load(int) { sampleCount = 0; }
void GosthCar::InitRecorder() {}
void GosthCar::Rewind() { playState = -1; }
void GosthCar::Play(int32_t, Vec3*, Matrix4*) {}
void GosthCar::UpdateFade() {}
void GosthCar::Record(int32_t, const Vec3&, const Matrix4&) {}
void GosthCar::Save() {}
void GosthCar::Free() {
  sampleCount = 0;
  index = 0;
  mesh.Free();
}
