// An event's course round the track loop, either way round (and the network
// rally's, dressed alike round its shorter lap): gate posts in pairs across
// the track, gate 0 at the start of the longest straight (or the course's
// shift on from it) and the others at the course's spacing, blue-and-yellow
// posts (type 51) at the fords and the summit; barrels and cones on the
// outside of the bends, tyre stacks at the hairpins, marker posts along the
// straights, boundary flags round the start and the summit, a warning sign
// before the start; and the route of the loop from the start for the event
// menu's map.
//
// Each post carries three words: the near and the far call of its gate
// (1 gate ahead, 2 left, 3 right, 4 straight, 5 water, 6 last gate, 7 steep
// slope) and 0.
#include <algorithm>
#include <cmath>

#include "gendata/ObjectGen.h"

namespace object_gen {

namespace {

using objects::Object;
using objects::Pose;

constexpr float kDrawUnits = 72.0f;

enum CourseBlock {
  BLOCK_POST,
  BLOCK_BLUE_POST,
  BLOCK_BARREL,
  BLOCK_CONE,
  BLOCK_TYRES,
  BLOCK_MARKER,
  BLOCK_FLAG,
  BLOCK_SIGN,
  COURSE_BLOCKS
};

enum Call : int32_t {
  CALL_GATE_AHEAD = 1,
  CALL_LEFT = 2,
  CALL_RIGHT = 3,
  CALL_STRAIGHT = 4,
  CALL_WATER = 5,
  CALL_LAST_GATE = 6,
  CALL_STEEP = 7,
};

constexpr float kPostHeight = 110, kPostRadius = 5;
// Draw units: the post's arm, pivot to head, for the sample car at its size.
constexpr float kPostArm = 36 * car_gen::kCarSize;
constexpr float kMarkerHeight = 60, kMarkerRadius = 3;
constexpr float kFlagHeight = 40;  // drawn 1.2 times as tall
constexpr float kPostOffset = 1.25f;    // cells either side of the middle: 2.5 cells apart
constexpr float kEdgeOffset = 3.3f;     // barrels and cones, on the track's edge
constexpr float kMarkerOffset = 4.7f;
constexpr float kTyreOffset = 5.6f;
constexpr float kFlagOffset = 6.2f;
constexpr float kBendTurn = 0.16f;     // radians over 6 cells
constexpr float kHairpinTurn = 0.26f;  // radians over 8 cells: the tightest bends
constexpr float kSteepGrade = 0.25f;   // rise per cell along the track

float WrapDelta(float a, float b) {
  float d = std::fmod(a - b, 256.0f);
  if (d > 128) d -= 256;
  if (d < -128) d += 256;
  return d;
}

float Wrap(float s, float length) {
  s = std::fmod(s, length);
  return s < 0 ? s + length : s;
}

struct Gate {
  float s;        // along the loop from the start
  bool special;   // a ford or the summit
  bool water;
};

// An object standing on the ground at map (x, z), its arm `height` draw
// units up.
Object Standing(const terrain_gen::Land& land, uint8_t drawType, int block, float x, float z,
                float yaw, uint8_t physType, float height) {
  Object object;
  object.drawType = drawType;
  object.block = block;
  object.pose.position = {x, GroundY(land, x, z), z};
  object.pose.yaw = yaw;
  object.physType = physType;
  object.pivot = object.pose.position;
  object.head = {x, object.pivot.y + height / kDrawUnits, z};
  return object;
}

}  // namespace

Object GatePost(const terrain_gen::Land& land, int block, float x, float z, float yaw,
                uint8_t physType) {
  // The arm ends above the bumpers and the bonnet, not at the post's top:
  // hit low on a long arm a post turns too slowly to fall before the car
  // has run through it. The drawn post turns with the arm.
  Object post = Standing(land, 1, block, x, z, yaw, physType, kPostArm);
  post.radius = 1.6f;
  post.groundClearance = kPostRadius / kDrawUnits;
  post.mass = 0.02f;  // a light pole against the car's 1.2
  post.damping = 0.97f;
  return post;
}

MeshModel GatePostBlock(bool blue) { return PostBlock(blue ? 1 : 0, kPostHeight, kPostRadius); }

namespace {

class CourseBuilder {
 public:
  // The course round `loop` (already turned the way the course runs);
  // a blue gate marks the loop's highest point when `summitGate`.
  CourseBuilder(const terrain_gen::Land& land, const TrackLoop& loop, const terrain_gen::CourseSpec& spec,
                bool summitGate)
      : land_(land), spec_(spec), loop_(loop), summitGate_(summitGate) {
    course_.set.blocks.resize(COURSE_BLOCKS);
    course_.set.blocks[BLOCK_POST] = GatePostBlock(false);
    course_.set.blocks[BLOCK_BLUE_POST] = GatePostBlock(true);
    course_.set.blocks[BLOCK_BARREL] = BarrelBlock();
    course_.set.blocks[BLOCK_CONE] = ConeBlock();
    course_.set.blocks[BLOCK_TYRES] = TyreStackBlock();
    course_.set.blocks[BLOCK_MARKER] = PostBlock(2, kMarkerHeight, kMarkerRadius);
    course_.set.blocks[BLOCK_FLAG] = PictureBlock(TEX_FLAGS, kFlagHeight);
    course_.set.blocks[BLOCK_SIGN] = PictureBlock(TEX_SIGN, kFlagHeight * 1.1f);
  }

  Course Build() {
    start_ = Wrap(StartOfStraight() + spec_.startShift, Length());
    PlaceGates();
    Posts();
    Hairpins();
    Bends();
    Markers();
    Flags();
    Route();
    course_.gates = int(gates_.size());
    course_.start = start_;
    return std::move(course_);
  }

 private:
  float Length() const { return loop_.Length(); }
  TrackLoop::Place At(float s) const { return loop_.At(start_ + s); }
  float TrackY(float s) const {
    const TrackLoop::Place p = At(s);
    return GroundY(land_, p.x, p.z);
  }
  float RiverOffset(float s) const {
    const TrackLoop::Place p = At(s);
    return WrapDelta(p.x, terrain_gen::RiverColumn(*land_.layout, p.z));
  }

  // The start of the longest run of the loop that turns less than a bend.
  float StartOfStraight() const {
    const int steps = int(loop_.Length());
    std::vector<bool> straight(static_cast<size_t>(steps));
    for (int i = 0; i < steps; ++i) straight[size_t(i)] = std::fabs(loop_.Turn(float(i), 12)) < 0.15f;
    int bestRun = 0, bestStart = 0;
    for (int i = 0; i < steps; ++i) {
      if (!straight[size_t(i)] || straight[size_t((i + steps - 1) % steps)]) continue;
      int run = 0;
      while (run < steps && straight[size_t((i + run) % steps)]) ++run;
      if (run > bestRun) bestRun = run, bestStart = i;
    }
    return float(bestStart) + 1;
  }

  // Fixed gates first (the start, a little before each ford, the summit),
  // then even spacing between them.
  void PlaceGates() {
    std::vector<Gate> anchors = {{0, false, false}};
    std::vector<float> fords;
    for (float s = 0.5f; s < Length(); s += 0.5f) {
      if ((RiverOffset(s - 0.5f) < 0) != (RiverOffset(s) < 0) && std::fabs(RiverOffset(s)) < 4) {
        anchors.push_back({Wrap(s - 3, Length()), true, true});
        fords.push_back(s);
      }
    }
    float summit = 0;
    for (float s = 0; s < Length(); s += 0.5f) {
      if (TrackY(s) > TrackY(summit)) summit = s;
    }
    if (summitGate_) anchors.push_back({summit, true, false});
    std::sort(anchors.begin(), anchors.end(), [](const Gate& a, const Gate& b) { return a.s < b.s; });
    std::vector<Gate> kept;
    for (const Gate& anchor : anchors) {
      if (!kept.empty() && anchor.s - kept.back().s < spec_.spacingMin) continue;
      if (Length() - anchor.s < spec_.spacingMin && anchor.s > 0) continue;
      kept.push_back(anchor);
    }
    for (size_t i = 0; i < kept.size(); ++i) {
      gates_.push_back(kept[i]);
      const float next = i + 1 < kept.size() ? kept[i + 1].s : Length();
      const float gap = next - kept[i].s;
      int parts = std::max(1, int(std::lround(gap / spec_.spacing)));
      while (gap / parts > spec_.spacingMax) ++parts;
      while (parts > 1 && gap / parts < spec_.spacingMin) --parts;
      for (int k = 1; k < parts; ++k) gates_.push_back({kept[i].s + gap * k / parts, false, false});
    }
    if (spec_.splitFords) SplitFords(fords);
  }

  // A gate in the middle of each gap with a ford, a ford gate when the water
  // lies after it.
  void SplitFords(const std::vector<float>& fords) {
    for (float ford : fords) {
      size_t g = 0;
      while (g + 1 < gates_.size() && gates_[g + 1].s <= ford) ++g;
      const float next = g + 1 < gates_.size() ? gates_[g + 1].s : Length();
      const float middle = (gates_[g].s + next) / 2;
      const bool beforeFord = middle < ford;
      gates_.insert(gates_.begin() + long(g + 1), {middle, beforeFord, beforeFord});
    }
  }

  int32_t CallOf(size_t gate) const {
    const float s = gates_[gate].s;
    const float next = gate + 1 < gates_.size() ? gates_[gate + 1].s : Length();
    if (gates_[gate].water) return CALL_WATER;
    for (float t = s; t + 1 <= next; t += 1) {
      if (std::fabs(TrackY(t + 1) - TrackY(t)) > kSteepGrade) return CALL_STEEP;
    }
    const float turn = loop_.Turn(start_ + s, next - s);
    if (turn > 0.25f) return CALL_RIGHT;
    if (turn < -0.25f) return CALL_LEFT;
    return CALL_STRAIGHT;
  }

  Object Standing(uint8_t drawType, int block, float x, float z, float yaw, uint8_t physType,
                  float height) const {
    return object_gen::Standing(land_, drawType, block, x, z, yaw, physType, height);
  }

  // Where a course object beside the track stands: `offset` cells to the
  // right of the middle (negative: left) at s.
  void Spot(float s, float offset, float* x, float* z, float* yaw) const {
    const TrackLoop::Place p = At(s);
    *x = p.x - p.dz * offset;
    *z = p.z + p.dx * offset;
    *yaw = std::atan2(p.dz, p.dx);
  }

  bool NearGate(float s, float within) const {
    for (const Gate& gate : gates_) {
      const float d = std::fabs(Wrap(s - gate.s + Length() * 0.5f, Length()) - Length() * 0.5f);
      if (d < within) return true;
    }
    return false;
  }

  bool Wet(float x, float z) const {
    return std::fabs(WrapDelta(x, terrain_gen::RiverColumn(*land_.layout, z))) < 2.5f;
  }
  // Ground for what stands beside the track: dry, and off the roads, which
  // meet where the road across the loop joins it.
  bool Clear(float x, float z) const {
    return !Wet(x, z) && GroundKind(land_, x, z) != terrain_gen::GROUND_TRACK;
  }

  void Posts() {
    const size_t n = gates_.size();
    for (size_t g = 0; g < n; ++g) {
      int32_t nearCall = CallOf(g);
      int32_t farCall = g + 1 < n ? CallOf(g + 1) : CALL_GATE_AHEAD;
      if (farCall == CALL_STRAIGHT) farCall = CALL_GATE_AHEAD;
      if (g + 2 == n) farCall = CALL_LAST_GATE;
      if (g + 1 == n) nearCall = CALL_LAST_GATE, farCall = CALL_GATE_AHEAD;
      for (float side : {-1.0f, 1.0f}) {
        float x, z, yaw;
        Spot(gates_[g].s, side * kPostOffset, &x, &z, &yaw);
        Object post = GatePost(land_, gates_[g].special ? BLOCK_BLUE_POST : BLOCK_POST, x, z, yaw,
                               gates_[g].special ? 51 : 50);
        post.trailing[0] = nearCall;
        post.trailing[1] = farCall;
        course_.set.objects.push_back(post);
      }
    }
  }

  // Tyre stacks (type 8 cushions) outside the tightest bends.
  void Hairpins() {
    std::vector<std::pair<float, float>> turns;  // turn, s
    for (float s = 0; s < Length(); s += 1) turns.push_back({std::fabs(loop_.Turn(start_ + s - 4, 8)), s});
    std::sort(turns.begin(), turns.end(), [](const auto& a, const auto& b) {
      return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    for (const auto& turn : turns) {
      if (turn.first < kHairpinTurn || hairpins_.size() >= 5) break;
      bool apart = true;
      for (float h : hairpins_) apart = apart && std::fabs(Wrap(turn.second - h + Length() / 2, Length()) - Length() / 2) > 25;
      if (!apart) continue;
      hairpins_.push_back(turn.second);
      const float side = loop_.Turn(start_ + turn.second - 4, 8) > 0 ? -1.0f : 1.0f;
      float x, z, yaw;
      Spot(turn.second, side * kTyreOffset, &x, &z, &yaw);
      if (!Clear(x, z)) continue;
      Object tyres = Standing(1, BLOCK_TYRES, x, z, yaw, 8, 0);
      tyres.pivot.y += 16 / kDrawUnits;
      tyres.radius = kTyreReach / kDrawUnits + 0.3f;
      tyres.armLength = 0.5f;
      tyres.mass = 1;
      tyres.damping = 0.5f;
      course_.set.objects.push_back(tyres);
    }
  }

  // Barrels and cones in turn on the outside edge of every bend.
  void Bends() {
    int placed = 0;
    for (float s = 2; s < Length() && placed < 48; s += 3) {
      const float turn = loop_.Turn(start_ + s - 3, 6);
      if (std::fabs(turn) < kBendTurn || NearGate(s, 3)) continue;
      float x, z, yaw;
      Spot(s, (turn > 0 ? -1 : 1) * kEdgeOffset, &x, &z, &yaw);
      if (Wet(x, z)) continue;
      const bool barrel = placed % 2 == 0;
      Object object = Standing(1, barrel ? BLOCK_BARREL : BLOCK_CONE, x, z, yaw, 3,
                               barrel ? kBarrelHeight : kConeHeight);
      object.radius = 0.5f;
      // Fallen, a barrel lies on its side and a cone on its flank with the
      // tip low: both below the sample car's sills (0.26 world units up),
      // which pass over them, as their pivots stay where they stood.
      object.groundClearance = (barrel ? kBarrelRadius : kConeRadius * 0.5f) / kDrawUnits;
      // Against the car's 1.2: a part-filled drum and a plastic cone.
      object.mass = barrel ? 0.03f : 0.01f;
      object.damping = 0.95f;
      course_.set.objects.push_back(object);
      ++placed;
    }
  }

  // White marker posts (type 5) on both sides of the straights.
  void Markers() {
    for (float s = 4; s < Length(); s += 9) {
      if (std::fabs(loop_.Turn(start_ + s - 3, 6)) >= kBendTurn || NearGate(s, 4)) continue;
      bool byHairpin = false;
      for (float h : hairpins_) byHairpin = byHairpin || std::fabs(h - s) < 8;
      if (byHairpin) continue;
      for (float side : {-1.0f, 1.0f}) {
        float x, z, yaw;
        Spot(s, side * kMarkerOffset, &x, &z, &yaw);
        if (!Clear(x, z)) continue;
        Object marker = Standing(1, BLOCK_MARKER, x, z, yaw, 5, kMarkerHeight);
        marker.radius = 0.9f;
        marker.groundClearance = kMarkerRadius / kDrawUnits;
        course_.set.objects.push_back(marker);
      }
    }
  }

  // Boundary flags (pictures, swaying type 1) along the start and round the
  // summit; the warning sign (type 0) before the start.
  void Flags() {
    float summit = 0;
    for (const Gate& gate : gates_) {
      if (gate.special && !gate.water) summit = gate.s;
    }
    std::vector<float> places;
    for (float s = -12; s <= 32; s += 4) places.push_back(Wrap(s, Length()));
    if (summitGate_) {
      for (float s = summit - 12; s <= summit + 12; s += 4) places.push_back(Wrap(s, Length()));
    }
    for (float s : places) {
      for (float side : {-1.0f, 1.0f}) {
        float x, z, yaw;
        Spot(s, side * kFlagOffset, &x, &z, &yaw);
        if (!Clear(x, z)) continue;
        Object flag = Standing(220, BLOCK_FLAG, x, z, yaw, 1, kFlagHeight * 1.2f);
        flag.hitFraction = 0.7f;
        flag.radius = 0.7f;
        flag.groundClearance = 0.15f;
        flag.mass = 0.1f;
        flag.damping = 0.85f;
        course_.set.objects.push_back(flag);
      }
    }
    float x, z, yaw;
    Spot(Wrap(-7, Length()), -kFlagOffset - 0.6f, &x, &z, &yaw);
    if (Clear(x, z)) course_.set.objects.push_back(Standing(221, BLOCK_SIGN, x, z, yaw, 0, 0));
  }

  // The loop from the start in 96 whole-cell points, closed.
  void Route() {
    constexpr int kPoints = 96;
    for (int i = 0; i <= kPoints; ++i) {
      const TrackLoop::Place p = At(Length() * float(i % kPoints) / kPoints);
      const auto cell = [](float v) {
        return int32_t(std::min(255L, std::max(0L, std::lround(v))));
      };
      course_.route.push_back({cell(p.x), cell(p.z)});
    }
  }

  const terrain_gen::Land& land_;
  const terrain_gen::CourseSpec& spec_;
  const TrackLoop loop_;
  const bool summitGate_;
  float start_ = 0;
  std::vector<Gate> gates_;
  std::vector<float> hairpins_;
  Course course_;
};

}  // namespace

Course BuildCourse(const terrain_gen::Land& land, const terrain_gen::CourseSpec& spec) {
  return CourseBuilder(land, TrackLoop(*land.layout, spec.reversed), spec, true).Build();
}

Course QuarryCourse(const terrain_gen::Land& land) {
  return BuildCourse(land, terrain_gen::SampleSite().courses.front());
}

// The rally's straight follows a junction, which is also its lap's highest
// point: its start gate stands far enough down the straight that cars come
// out of the bend before they meet it square, and no gate stands in the bend.
// Its gates are spaced as the quarry's, with one more over each ford: the
// water's drag holds cars that reach it slowly, as two leaving the grid side
// by side do.
Course RallyCourse(const terrain_gen::Land& land) {
  terrain_gen::CourseSpec spec = terrain_gen::SampleSite().courses.front();
  spec.startShift = 24;
  spec.splitFords = true;
  return CourseBuilder(land, RallyLoop(), spec, false).Build();
}

}  // namespace object_gen
