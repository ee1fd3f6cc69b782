// The car's state after a physics step as a replay promises to reproduce
// it, as bytes: tests compare a recorded run and its playback step by step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "physics/CarPhysics.h"
#include "physics/CarPhysicsImage.h"

namespace car_step {

using Image = std::vector<uint8_t>;

inline void Append(Image* image, const ImageLayout& layout, const void* record) {
  const size_t at = image->size();
  image->resize(at + static_cast<size_t>(layout.bytes));
  EncodeImage(layout, record, image->data() + at);
}

// The car's state after a step as the replay promises it: the record, the
// hull points and contacts, the triangles' normals and the wheels, without
// the fields the wall clock, the light bytes and the rules set.
inline Image StepImage(const CarPhysics& car) {
  CarPhysicsRecord record = car;
  record.now = 0;
  record.drawAxisX = record.drawAxisY = record.drawAxisZ = Vec3{};
  record.drawPosition = Vec3{};
  // The camera sway follows the drawn pose.
  record.swayUp = record.swayVelocity = record.swayRest = record.swayAccel = Vec3{};
  for (float& m : record.bodyMatrix) m = 0.0f;
  for (float& level : record.lampLevels) level = 0.0f;
  record.penaltyPoints = 0;
  Image image;
  Append(&image, CarRecordLayout(), &record);
  for (int32_t i = 0; i < car.pointCount; ++i) {
    Append(&image, Vec3Layout(), &car.bodyPoints[i]);
    Append(&image, Vec3Layout(), &car.rotatedPoints[i]);
    Append(&image, Vec3Layout(), &car.worldPoints[i]);
    Append(&image, PointInfoLayout(), &car.pointInfo[i]);
    Append(&image, PointContactLayout(), &car.pointContacts[i]);
  }
  // The triangles' dirty marks are the step's own (cleared at its start); a
  // restored snapshot marks every triangle.
  for (int32_t i = 0; i < car.triangleCount; ++i) {
    BodyTriangle triangle = car.triangles[i];
    triangle.dirty = 0;
    Append(&image, TriangleLayout(), &triangle);
  }
  for (int32_t i = 0; i < car.wheelCount; ++i) {
    WheelRecord wheel = car.wheels[i];
    wheel.drawPosition = wheel.prevDrawPosition = wheel.olderDrawPosition = Vec3{};
    wheel.drawAngle = 0.0f;
    wheel.drawAxle = Vec3{};
    wheel.prevAxle = Vec3{};  // read only by the drawn axle; the frame's pose normalises the axle
    Append(&image, WheelLayout(), &wheel);
  }
  return image;
}

// The record's first differing byte and the field it lies in, for a failure.
inline std::string FirstDifference(const Image& a, const Image& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  std::string where = "byte " + std::to_string(at);
  for (size_t k = at, n = 0; k < a.size() && k < b.size() && n < 12; ++k) {
    if (a[k] != b[k]) { where += " " + std::to_string(k); ++n; }
  }
  const ImageLayout& layout = CarRecordLayout();
  for (size_t f = 0; f < layout.fieldCount && at < static_cast<size_t>(layout.bytes); ++f) {
    const ImageField& field = layout.fields[f];
    const size_t size = static_cast<size_t>(ImageFieldBytes(field.kind) * field.count);
    if (at >= static_cast<size_t>(field.image) && at < field.image + size) {
      where += " (record member at " + std::to_string(field.member) + ")";
    }
  }
  return where;
}

}  // namespace car_step
