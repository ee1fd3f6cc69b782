// The courses of the network terrain's five events, all on the sample land:
//   rally            the sample course's gates and dressing round the rally's
//                    lap (the loop's northern end and the road across it),
//                    the start gate widened to 9 cells: the cars stand on a
//                    grid across it
//   king of the hill four start gates on the hill (the track's highest
//                    point), the cars facing its top; hazard ground round it
//   destruction      the same hill with the gates closer to the top
//   first to point   four start gates across the track, then twelve single
//                    posts along it, 12 cells apart on alternating sides:
//                    the points to reach, one at a time
//   catchup          two start gates at the loop's start and two half a
//                    loop on (blue and yellow, type 51: no points), up to
//                    twelve red and white posts (type 50) on the grass
//                    beside the track, clear of the hazard ring: the points
//                    to take
// Gates are pairs of posts 2.5 cells apart across the way a car passes
// them; every course's route but the rally's is the loop for the event map.
#include <cmath>
#include <utility>

#include "gendata/ObjectGen.h"

namespace object_gen {

namespace {

using objects::Object;

constexpr float kPi = 3.14159265f;
constexpr float kGateHalfWidth = 1.25f;   // cells either side of a gate's middle
constexpr float kGridHalfWidth = 4.5f;    // the rally's start gate: room for four cars abreast
constexpr float kHillGateRadius = 9.0f;   // cells from the hill's top
constexpr float kPitGateRadius = 6.0f;
constexpr float kGateStep = 12.0f;        // cells along the track between start gates
constexpr float kPointStep = 12.0f;       // cells along the track between the points
constexpr float kPointOffset = 1.6f;      // cells off the track's middle
constexpr float kChaseOffset = 6.0f;      // catchup points: on the grass beside the track
constexpr int kPointCount = 12;
constexpr int kRoutePoints = 96;

enum Block { BLOCK_POST, BLOCK_BLUE_POST, BLOCKS };

class NetCourseBuilder {
 public:
  explicit NetCourseBuilder(const terrain_gen::Land& land) : land_(land), loop_(*land.layout) {
    course_.set.blocks.resize(BLOCKS);
    course_.set.blocks[BLOCK_POST] = GatePostBlock(false);
    course_.set.blocks[BLOCK_BLUE_POST] = GatePostBlock(true);
    Route();
  }

  // A gate whose middle is (x, z), passed heading along (dx, dz) (unit).
  void Gate(float x, float z, float dx, float dz, bool blue) {
    const float yaw = std::atan2(dz, dx);
    for (float side : {-1.0f, 1.0f}) {
      Object post = GatePost(land_, blue ? BLOCK_BLUE_POST : BLOCK_POST, x - side * dz * kGateHalfWidth,
                             z + side * dx * kGateHalfWidth, yaw, blue ? 51 : 50);
      post.trailing[0] = 1;  // "gate ahead"
      post.trailing[1] = 1;
      course_.set.objects.push_back(post);
    }
  }

  void GateAcrossTrack(float s, bool blue) {
    const TrackLoop::Place p = loop_.At(s);
    Gate(p.x, p.z, p.dx, p.dz, blue);
  }

  // Four gates round the hill's top, the cars facing it.
  void HillGates(float radius) {
    const terrain_gen::TrackPoint top = NetworkHill();
    for (int k = 0; k < 4; ++k) {
      const float a = kPi * 0.5f * float(k);
      Gate(top.c + radius * std::cos(a), top.r + radius * std::sin(a), -std::cos(a), -std::sin(a), false);
    }
  }

  void Post(float x, float z, uint8_t physType) {
    course_.set.objects.push_back(
        GatePost(land_, physType == 51 ? BLOCK_BLUE_POST : BLOCK_POST, x, z, 0, physType));
  }

  // A point beside the track at s, `offset` cells to its right.
  void PointBeside(float s, float offset) {
    const TrackLoop::Place p = loop_.At(s);
    Post(p.x - p.dz * offset, p.z + p.dx * offset, 50);
  }

  // Grass, clear of the hazard ring round the hill.
  bool IsOpenGround(float s, float offset) const {
    const TrackLoop::Place p = loop_.At(s);
    const float x = p.x - p.dz * offset, z = p.z + p.dx * offset;
    const terrain_gen::TrackPoint hill = NetworkHill();
    const float fromHill = std::hypot(x - hill.c, z - hill.r);
    return GroundKind(land_, x, z) == terrain_gen::GROUND_GRASS &&
           (fromHill < kHazardInner - 2 || fromHill > kHazardOuter + 2);
  }

  float Length() const { return loop_.Length(); }
  Course Take() { return std::move(course_); }

 private:
  void Route() {
    for (int i = 0; i <= kRoutePoints; ++i) {
      const TrackLoop::Place p = loop_.At(Length() * float(i % kRoutePoints) / kRoutePoints);
      const auto cell = [](float v) { return int32_t(std::fmin(255.0f, std::fmax(0.0f, std::round(v)))); };
      course_.route.push_back({cell(p.x), cell(p.z)});
    }
  }

  const terrain_gen::Land& land_;
  const TrackLoop loop_;
  Course course_;
};

// Moves the two posts of a gate apart along the line between them, to
// halfWidth cells either side of its middle.
void WidenGate(const terrain_gen::Land& land, Object* a, Object* b, float halfWidth) {
  const float mx = (a->pivot.x + b->pivot.x) / 2, mz = (a->pivot.z + b->pivot.z) / 2;
  const float dx = b->pivot.x - a->pivot.x, dz = b->pivot.z - a->pivot.z;
  const float length = std::hypot(dx, dz);
  if (length <= 0) return;
  for (Object* post : {a, b}) {
    const float side = post == a ? -halfWidth : halfWidth;
    const float x = mx + dx / length * side, z = mz + dz / length * side;
    const float arm = post->head.y - post->pivot.y;
    post->pose.position = {x, GroundY(land, x, z), z};
    post->pivot = post->pose.position;
    post->head = {x, post->pivot.y + arm, z};
  }
}

}  // namespace

terrain_gen::TrackPoint NetworkHill() {
  const terrain_gen::Land& land = terrain_gen::SampleLand();
  const TrackLoop loop(*land.layout);
  float top = 0;
  for (float s = 0; s < loop.Length(); s += 0.5f) {
    const TrackLoop::Place a = loop.At(s), b = loop.At(top);
    if (GroundY(land, a.x, a.z) > GroundY(land, b.x, b.z)) top = s;
  }
  const TrackLoop::Place p = loop.At(top);
  return {p.x, p.z};
}

Course NetworkCourse(const terrain_gen::Land& land, NetCourseKind kind) {
  if (kind == NET_RALLY) {
    // Gate 0's posts come first. The grid stands behind the gate facing
    // through it from its first post's left to its second's right: the
    // posts trade places, so the cars face along the lap.
    Course rally = RallyCourse(land);
    WidenGate(land, &rally.set.objects[0], &rally.set.objects[1], kGridHalfWidth);
    std::swap(rally.set.objects[0], rally.set.objects[1]);
    return rally;
  }
  NetCourseBuilder builder(land);
  switch (kind) {
    case NET_HILL:
      builder.HillGates(kHillGateRadius);
      break;
    case NET_WRECK:
      builder.HillGates(kPitGateRadius);
      break;
    case NET_POINTS:
      for (int k = 0; k < 4; ++k) builder.GateAcrossTrack(kGateStep * float(k), false);
      for (int k = 0; k < kPointCount; ++k) {
        builder.PointBeside(kGateStep * 4 + kPointStep * float(k), k % 2 == 0 ? kPointOffset : -kPointOffset);
      }
      break;
    default: {  // NET_CHASE
      const float half = builder.Length() * 0.5f;
      for (float start : {0.0f, half}) {
        builder.GateAcrossTrack(start, true);
        builder.GateAcrossTrack(start + kGateStep, true);
      }
      int placed = 0;
      for (float s = kGateStep * 2; s < builder.Length() - kGateStep && placed < kPointCount;
           s += builder.Length() / (kPointCount + 4)) {
        for (float side : {1.0f, -1.0f}) {
          if (placed < kPointCount && builder.IsOpenGround(s, side * kChaseOffset)) {
            builder.PointBeside(s, side * kChaseOffset);
            ++placed;
            break;
          }
        }
      }
      break;
    }
  }
  return builder.Take();
}

}  // namespace object_gen
