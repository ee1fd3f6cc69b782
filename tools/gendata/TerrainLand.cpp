// The sample terrain's land: a repeating 256 x 256 height grid of moorland
// hills with rocky ridges, a river valley winding along the rows, a level
// plain, and a loop of track smoothed into the slopes; the ground colour of
// every vertex and the texture of every cell follow from the shape.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gendata/Noise.h"
#include "gendata/TerrainGen.h"

namespace terrain_gen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTopStep = 250.0f;  // heights stay below the reserved 255

// A value per vertex, repeating every 256 cells both ways.
class Field {
 public:
  Field() : values_(size_t(kGrid) * kGrid, 0.0f) {}
  float& At(int c, int r) { return values_[size_t(Wrap(r)) * kGrid + Wrap(c)]; }
  float At(int c, int r) const { return values_[size_t(Wrap(r)) * kGrid + Wrap(c)]; }
  static int Wrap(int i) { return ((i % kGrid) + kGrid) % kGrid; }

 private:
  std::vector<float> values_;
};

// Signed distance from a to b along one repeating axis, in -128..128.
float WrapDelta(float a, float b) {
  float d = std::fmod(a - b, float(kGrid));
  if (d > kGrid / 2) d -= kGrid;
  if (d < -kGrid / 2) d += kGrid;
  return d;
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Rolling hills with sharp ridges on the high ground and small bumps
// everywhere.
float Hills(int c, int r) {
  const float u = c / float(kGrid), v = r / float(kGrid);
  const float rolling = noise::Fractal(u, v, 3, 101);
  const float ridged = 1 - std::fabs(2 * noise::Fractal(u, v, 6, 202) - 1);
  const float high = noise::SmoothStep(0.4f, 0.7f, rolling);
  const float bumps = noise::Fractal(u, v, 48, 404);
  return 15 + 200 * std::pow(rolling, 1.5f) + 80 * std::pow(ridged, 3.0f) * high + 8 * bumps;
}

constexpr int kTrackSamples = 720;
constexpr float kTrackShoulder = 7.0f;   // cells over which the track blends in

// Box average of the field over (2 radius + 1)^2 vertices, repeating.
Field Blur(const Field& in, int radius) {
  Field across, out;
  const float count = float(2 * radius + 1);
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      float sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += in.At(c + k, r);
      across.At(c, r) = sum / count;
    }
  }
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      float sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += across.At(c, r + k);
      out.At(c, r) = sum / count;
    }
  }
  return out;
}

constexpr float kRiverBed = 6;

// How far the river valley cuts the land down at vertex (c, r): the land's
// height h mixed toward the valley's flat bed and sides.
float CutByValley(float c, float r, float h) {
  const float fromRiver = std::fabs(WrapDelta(c, RiverColumn(r)));
  const float valley = 1 - noise::SmoothStep(3, 30, fromRiver);
  const float side = kRiverBed + fromRiver * 2.2f;
  return Mix(h, std::fmin(h, side), valley);
}

// Steepest climb of the track into and out of the valley, height steps per
// cell (about 14 degrees).
constexpr float kTrackGrade = 3.4f;
// How far a ramp lies below the valley's own slope before the track leaves
// the valley's cut for it, height steps.
constexpr float kRampFrom = 4.0f, kRampFull = 12.0f;
// Samples along the loop over which a ramp's ends fade back into the valley's
// cut: the ramp runs on level across until the land is gentle again.
constexpr int kRampFade = 80;

struct TrackLevel {
  float height;  // the land under the track averaged, before the valley cuts it
  float ramp;    // the track's height on a ramp of the valley
  float onRamp;  // 0 where the valley's slope is gentle enough, 1 on a ramp
};

// Heights along the track: the land under it averaged widely, then along the
// loop, so the track climbs gently with the country; where the valley cuts
// it down more steeply than kTrackGrade, the track runs on a ramp instead.
std::vector<TrackLevel> TrackHeights(const Field& land) {
  const Field broad = Blur(land, 10);
  std::vector<float> heights(kTrackSamples);
  for (int i = 0; i < kTrackSamples; ++i) {
    const TrackPoint p = TrackAt(2 * kPi * i / kTrackSamples);
    heights[i] = broad.At(int(std::lround(p.c)), int(std::lround(p.r)));
  }
  std::vector<TrackLevel> levels(kTrackSamples);
  std::vector<float> smooth(kTrackSamples);
  const int reach = 24;
  for (int i = 0; i < kTrackSamples; ++i) {
    float sum = 0;
    for (int k = -reach; k <= reach; ++k) sum += heights[(i + k + kTrackSamples) % kTrackSamples];
    const TrackPoint p = TrackAt(2 * kPi * i / kTrackSamples);
    levels[i].height = sum / (2 * reach + 1);
    smooth[i] = CutByValley(p.c, p.r, levels[i].height);
  }
  const std::vector<float> cut = smooth;
  // Limit the grade both ways round the loop; twice round reaches every
  // sample from the lowest.
  const auto spacing = [](int i, int j) {
    const TrackPoint a = TrackAt(2 * kPi * i / kTrackSamples);
    const TrackPoint b = TrackAt(2 * kPi * j / kTrackSamples);
    return std::hypot(a.c - b.c, a.r - b.r);
  };
  for (int pass = 0; pass < 2 * kTrackSamples; ++pass) {
    const int i = pass % kTrackSamples, next = (i + 1) % kTrackSamples;
    smooth[next] = std::fmin(smooth[next], smooth[i] + kTrackGrade * spacing(i, next));
  }
  for (int pass = 2 * kTrackSamples; pass > 0; --pass) {
    const int i = pass % kTrackSamples, prev = (i + kTrackSamples - 1) % kTrackSamples;
    smooth[prev] = std::fmin(smooth[prev], smooth[i] + kTrackGrade * spacing(i, prev));
  }
  for (int i = 0; i < kTrackSamples; ++i) {
    levels[i].ramp = smooth[i];
    levels[i].onRamp = 0;
    for (int k = -kRampFade; k <= kRampFade; ++k) {
      const int j = (i + k + kTrackSamples) % kTrackSamples;
      const float lowered = noise::SmoothStep(kRampFrom, kRampFull, cut[j] - smooth[j]);
      levels[i].onRamp = std::fmax(levels[i].onRamp, lowered * (1 - std::abs(k) / float(kRampFade + 1)));
    }
  }
  return levels;
}

// Distance from vertex (c, r) to the track and the track's level there; the
// ramp's height runs on between the samples, without steps.
void NearestTrack(int c, int r, const std::vector<TrackLevel>& levels, float* distance,
                  TrackLevel* level) {
  *distance = 1e9f;
  int nearest = 0;
  for (int i = 0; i < kTrackSamples; ++i) {
    const TrackPoint p = TrackAt(2 * kPi * i / kTrackSamples);
    const float dc = WrapDelta(float(c), p.c), dr = WrapDelta(float(r), p.r);
    const float d = std::sqrt(dc * dc + dr * dr);
    if (d < *distance) {
      *distance = d;
      nearest = i;
    }
  }
  *level = levels[nearest];
  const TrackPoint p = TrackAt(2 * kPi * nearest / kTrackSamples);
  for (int side : {-1, 1}) {
    const int j = (nearest + side + kTrackSamples) % kTrackSamples;
    const TrackPoint q = TrackAt(2 * kPi * j / kTrackSamples);
    const float ac = q.c - p.c, ar = q.r - p.r;
    const float t = (WrapDelta(float(c), p.c) * ac + WrapDelta(float(r), p.r) * ar) / (ac * ac + ar * ar);
    if (t > 0 && t <= 0.5f) level->ramp = Mix(levels[nearest].ramp, levels[j].ramp, t);
  }
}

// How much of the level plain covers vertex (c, r), 0..1.
float Plain(int c, int r) {
  const float dc = WrapDelta(float(c), 200), dr = WrapDelta(float(r), 210);
  return 1 - noise::SmoothStep(18, 34, std::sqrt(dc * dc * 0.6f + dr * dr));
}

constexpr float kPlainHeight = 58;

struct Shape {
  Field height;
  Field track;   // 1 on the track, 0 off it
  Field river;   // 1 in the river bed, falling to 0 up the valley sides
};

Shape BuildShape() {
  Shape shape;
  Field hills;
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) hills.At(c, r) = Mix(Hills(c, r), kPlainHeight, Plain(c, r));
  }
  const std::vector<TrackLevel> trackLevels = TrackHeights(hills);
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      float distance = 0;
      TrackLevel track{};
      NearestTrack(c, r, trackLevels, &distance, &track);
      const float onTrack = 1 - noise::SmoothStep(kTrackHalfWidth, kTrackShoulder, distance);
      // The valley: a wide trough with a flat bed, cut through everything
      // but the track's ramps, which run level across into the cut.
      const float fromRiver = std::fabs(WrapDelta(float(c), RiverColumn(float(r))));
      const float valley = CutByValley(float(c), float(r), Mix(hills.At(c, r), track.height, onTrack));
      const float ramp = Mix(CutByValley(float(c), float(r), hills.At(c, r)), track.ramp, onTrack);
      const float h = Mix(valley, ramp, track.onRamp);
      shape.height.At(c, r) = std::fmin(std::fmax(h, 0.0f), kTopStep);
      shape.track.At(c, r) = distance <= kTrackHalfWidth + 0.5f ? 1.0f : 0.0f;
      shape.river.At(c, r) = 1 - noise::SmoothStep(2, 9, fromRiver);
    }
  }
  return shape;
}

// Steepest rise at the vertex, height steps per cell.
float Slope(const Field& h, int c, int r) {
  const float dx = (h.At(c + 1, r) - h.At(c - 1, r)) * 0.5f;
  const float dz = (h.At(c, r + 1) - h.At(c, r - 1)) * 0.5f;
  return std::sqrt(dx * dx + dz * dz);
}

constexpr float kRockSlope = 7.0f;  // about 27 degrees with 72 units per cell and 5.25 per step

Ground GroundAt(const Shape& shape, int c, int r) {
  if (shape.track.At(c, r) > 0) return GROUND_TRACK;
  if (shape.river.At(c, r) > 0.8f) return GROUND_GRAVEL;
  if (Slope(shape.height, c, r) > kRockSlope) return GROUND_ROCK;
  return GROUND_GRASS;
}

struct Rgb {
  float r, g, b;
};

Rgb MixRgb(Rgb a, Rgb b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

// Grass greener and darker down the valley, browner with heather on the
// tops, patchy everywhere; rock grey, track earth brown, the river bed wet.
Rgb ColourAt(const Shape& shape, int c, int r, Ground ground) {
  const float u = c / float(kGrid), v = r / float(kGrid);
  const float patch = noise::Fractal(u, v, 16, 303);
  const float h = shape.height.At(c, r) / kTopStep;
  Rgb grass = MixRgb({122, 170, 64}, {156, 176, 82}, patch);
  grass = MixRgb(grass, {92, 148, 60}, shape.river.At(c, r) * 0.6f + (1 - h) * 0.2f);
  grass = MixRgb(grass, {158, 126, 110}, noise::SmoothStep(0.4f, 0.75f, h) * (0.3f + 0.7f * patch));
  const float steep = noise::SmoothStep(kRockSlope * 0.6f, kRockSlope, Slope(shape.height, c, r));
  switch (ground) {
    case GROUND_TRACK:
      return MixRgb({182, 146, 104}, {158, 126, 90}, patch);
    case GROUND_GRAVEL:
      return MixRgb({146, 140, 128}, {122, 118, 110}, patch);
    case GROUND_ROCK:
      return MixRgb({170, 164, 154}, {142, 138, 130}, patch);
    case GROUND_GRASS:
      break;
  }
  return MixRgb(grass, {160, 154, 140}, steep * 0.7f);
}

uint8_t Byte(float value) { return uint8_t(std::lround(std::fmin(std::fmax(value, 0.0f), 255.0f))); }

}  // namespace

float RiverColumn(float r) {
  return 122 + 24 * std::sin(2 * kPi * r / kGrid) + 8 * std::sin(2 * kPi * 3 * r / kGrid + 1.3f);
}

TrackPoint TrackAt(float angle) {
  const float wobble = 1 + 0.12f * std::sin(3 * angle + 0.5f) + 0.06f * std::sin(5 * angle);
  return {150 + 62 * wobble * std::cos(angle), 128 + 88 * wobble * std::sin(angle)};
}

const Land& SampleLand() {
  static const Land land = BuildLand();
  return land;
}

Land BuildLand() {
  const Shape shape = BuildShape();
  Land land;
  land.heights.resize(size_t(kGrid) * kGrid);
  land.colours.resize(size_t(kGrid) * kGrid * 3);
  land.textures.resize(size_t(kGrid) * kGrid);
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      const size_t i = size_t(r) * kGrid + c;
      const Ground ground = GroundAt(shape, c, r);
      land.heights[i] = Byte(shape.height.At(c, r));
      const Rgb colour = ColourAt(shape, c, r, ground);
      land.colours[i * 3] = Byte(colour.r);
      land.colours[i * 3 + 1] = Byte(colour.g);
      land.colours[i * 3 + 2] = Byte(colour.b);
      land.textures[i] = ground;
    }
  }
  return land;
}

}  // namespace terrain_gen
