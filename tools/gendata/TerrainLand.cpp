// A terrain's land: a repeating 256 x 256 height grid of hills with rocky
// ridges, a river valley winding along the rows, a level floor, and a loop of
// track (with a road across it where the layout has one) smoothed into the
// slopes, all shaped by the terrain's layout; the ground colour of every
// vertex and the texture of every cell follow from the shape.
#include <algorithm>
#include <cmath>
#include <list>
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
float Hills(const Layout& layout, int c, int r) {
  const float u = c / float(kGrid), v = r / float(kGrid);
  const float rolling = noise::Fractal(u, v, 3, 101 + layout.seed);
  const float ridged = 1 - std::fabs(2 * noise::Fractal(u, v, 6, 202 + layout.seed) - 1);
  const float high = noise::SmoothStep(0.4f, 0.7f, rolling);
  const float bumps = noise::Fractal(u, v, 48, 404 + layout.seed);
  return layout.hillBase + layout.hillRise * std::pow(rolling, 1.5f) +
         layout.ridgeRise * std::pow(ridged, 3.0f) * high + layout.bumpRise * bumps;
}

constexpr int kTrackSamples = 720;       // round the loop
constexpr int kShortcutSamples = 128;    // along the cut-through, end to end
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
// Where a road crosses the river its bed lies this many height steps below
// the surface: a ford the sample car drives through on its wheels. In the
// river's full depth the water lifts the car off its tyres, which spin on
// the bank's rise out of it.
constexpr float kFordDepth = 0.6f;
constexpr float kFordBed = kRiverSurface - kFordDepth;

// How far the river valley cuts the land down at vertex (c, r): the land's
// height h mixed toward the valley's flat bed and sides.
float CutByValley(const Layout& layout, float c, float r, float h) {
  const float fromRiver = std::fabs(WrapDelta(c, RiverColumn(layout, r)));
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

// A point of a road's middle line with its neighbours along the same road
// (-1 past the cut-through's ends; the loop closes).
struct TrackSample {
  TrackPoint p;
  int prev, next;
  TrackLevel level;
};

// The loop's samples, then the cut-through's (where the layout has one) from
// the loop's east side to its west side.
std::vector<TrackSample> TrackSamples(const Layout& layout) {
  std::vector<TrackSample> samples;
  for (int i = 0; i < kTrackSamples; ++i) {
    samples.push_back({TrackAt(layout, 2 * kPi * i / kTrackSamples), (i + kTrackSamples - 1) % kTrackSamples,
                       (i + 1) % kTrackSamples, {}});
  }
  for (int i = 0; layout.shortcut && i < kShortcutSamples; ++i) {
    const int at = kTrackSamples + i;
    samples.push_back({ShortcutAt(layout, i / float(kShortcutSamples - 1)), i > 0 ? at - 1 : -1,
                       i + 1 < kShortcutSamples ? at + 1 : -1, {}});
  }
  return samples;
}

// The sample `steps` along the road from i, or -1 past an end.
int Along(const std::vector<TrackSample>& samples, int i, int steps) {
  for (; steps > 0 && i >= 0; --steps) i = samples[size_t(i)].next;
  for (; steps < 0 && i >= 0; ++steps) i = samples[size_t(i)].prev;
  return i;
}

// The loop's sample nearest a point on it.
int NearestLoopSample(const Layout& layout, TrackPoint p) {
  int nearest = 0;
  float best = 1e9f;
  for (int i = 0; i < kTrackSamples; ++i) {
    const TrackPoint q = TrackAt(layout, 2 * kPi * i / kTrackSamples);
    const float d = std::hypot(q.c - p.c, q.r - p.r);
    if (d < best) best = d, nearest = i;
  }
  return nearest;
}

// The cut-through's ends take the loop's levels, the difference spread
// evenly along it.
void MeetTheLoop(const Layout& layout, std::vector<TrackSample>* samples) {
  const size_t n = samples->size();
  const float fromEast = (*samples)[size_t(NearestLoopSample(layout, ShortcutAt(layout, 0)))].level.height -
                         (*samples)[kTrackSamples].level.height;
  const float fromWest = (*samples)[size_t(NearestLoopSample(layout, ShortcutAt(layout, 1)))].level.height -
                         (*samples)[n - 1].level.height;
  for (int i = 0; i < kShortcutSamples; ++i) {
    const float t = i / float(kShortcutSamples - 1);
    (*samples)[size_t(kTrackSamples + i)].level.height += Mix(fromEast, fromWest, t);
  }
}

// Heights along the roads: the land under them averaged widely, then along
// the road, so the track climbs gently with the country; where the valley
// cuts it down more steeply than kTrackGrade, the track runs on a ramp
// instead. The cut-through's levels meet the loop's where it joins it.
void TrackHeights(const Layout& layout, const Field& land, std::vector<TrackSample>* samples) {
  const Field broad = Blur(land, 10);
  const size_t n = samples->size();
  std::vector<float> heights(n), smooth(n);
  for (size_t i = 0; i < n; ++i) {
    const TrackPoint p = (*samples)[i].p;
    heights[i] = broad.At(int(std::lround(p.c)), int(std::lround(p.r)));
  }
  const int reach = 24;
  for (size_t i = 0; i < n; ++i) {
    float sum = 0;
    int count = 0;
    for (int k = -reach; k <= reach; ++k) {
      const int j = Along(*samples, int(i), k);
      if (j >= 0) sum += heights[size_t(j)], ++count;
    }
    (*samples)[i].level.height = sum / float(count);
  }
  if (layout.shortcut) MeetTheLoop(layout, samples);
  for (size_t i = 0; i < n; ++i) {
    const TrackPoint p = (*samples)[i].p;
    smooth[i] = std::fmax(CutByValley(layout, p.c, p.r, (*samples)[i].level.height), kFordBed);
  }
  const std::vector<float> cut = smooth;
  // Limit the grade both ways along each road; twice round reaches every
  // sample of the loop from the lowest.
  const auto limit = [&](size_t from, size_t to) {
    const TrackPoint a = (*samples)[from].p, b = (*samples)[to].p;
    smooth[to] = std::fmin(smooth[to], smooth[from] + kTrackGrade * std::hypot(a.c - b.c, a.r - b.r));
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      if ((*samples)[i].next >= 0) limit(i, size_t((*samples)[i].next));
    }
    for (size_t i = n; i-- > 0;) {
      if ((*samples)[i].prev >= 0) limit(i, size_t((*samples)[i].prev));
    }
  }
  for (size_t i = 0; i < n; ++i) {
    TrackLevel& level = (*samples)[i].level;
    level.ramp = smooth[i];
    level.onRamp = 0;
    for (int k = -kRampFade; k <= kRampFade; ++k) {
      const int j = Along(*samples, int(i), k);
      if (j < 0) continue;
      const float lowered = noise::SmoothStep(kRampFrom, kRampFull, cut[size_t(j)] - smooth[size_t(j)]);
      level.onRamp = std::fmax(level.onRamp, lowered * (1 - std::abs(k) / float(kRampFade + 1)));
    }
  }
}

// Distance from vertex (c, r) to the nearest road and the road's level
// there; the ramp's height runs on between the samples, without steps.
void NearestTrack(int c, int r, const std::vector<TrackSample>& samples, float* distance,
                  TrackLevel* level) {
  *distance = 1e9f;
  size_t nearest = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const TrackPoint p = samples[i].p;
    const float dc = WrapDelta(float(c), p.c), dr = WrapDelta(float(r), p.r);
    const float d = std::sqrt(dc * dc + dr * dr);
    if (d < *distance) {
      *distance = d;
      nearest = i;
    }
  }
  *level = samples[nearest].level;
  const TrackPoint p = samples[nearest].p;
  for (int j : {samples[nearest].prev, samples[nearest].next}) {
    if (j < 0) continue;
    const TrackPoint q = samples[size_t(j)].p;
    const float ac = q.c - p.c, ar = q.r - p.r;
    const float t = (WrapDelta(float(c), p.c) * ac + WrapDelta(float(r), p.r) * ar) / (ac * ac + ar * ar);
    if (t > 0 && t <= 0.5f) level->ramp = Mix(samples[nearest].level.ramp, samples[size_t(j)].level.ramp, t);
  }
}

struct Shape {
  Field height;
  Field track;   // 1 on the track, 0 off it
  Field river;   // 1 in the river bed, falling to 0 up the valley sides
};

Shape BuildShape(const Layout& layout) {
  Shape shape;
  Field hills;
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      hills.At(c, r) = Mix(Hills(layout, c, r), layout.floorHeight, Floor(layout, float(c), float(r)));
    }
  }
  std::vector<TrackSample> roads = TrackSamples(layout);
  TrackHeights(layout, hills, &roads);
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      float distance = 0;
      TrackLevel track{};
      NearestTrack(c, r, roads, &distance, &track);
      const float onTrack = 1 - noise::SmoothStep(kTrackHalfWidth, kTrackShoulder, distance);
      // The valley: a wide trough with a flat bed, cut through everything
      // but the track's ramps, which run level across into the cut.
      const float fromRiver = std::fabs(WrapDelta(float(c), RiverColumn(layout, float(r))));
      const float cut = CutByValley(layout, float(c), float(r), Mix(hills.At(c, r), track.height, onTrack));
      const float valley = Mix(cut, std::fmax(cut, kFordBed), onTrack);
      const float ramp = Mix(CutByValley(layout, float(c), float(r), hills.At(c, r)), track.ramp, onTrack);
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

Ground GroundAt(const Layout& layout, const Shape& shape, int c, int r) {
  if (shape.track.At(c, r) > 0) return GROUND_TRACK;
  if (shape.river.At(c, r) > 0.8f) return GROUND_GRAVEL;
  if (Slope(shape.height, c, r) > kRockSlope) return GROUND_ROCK;
  if (layout.rockFloor && Floor(layout, float(c), float(r)) > 0.5f) return GROUND_ROCK;
  return GROUND_GRASS;
}

using Rgb = GroundColour;

Rgb MixRgb(Rgb a, Rgb b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

// Grass toward its valley shade down the valley, toward heather on the
// tops, patchy everywhere; rock, track and the river bed in their shades.
Rgb ColourAt(const Layout& layout, const Shape& shape, int c, int r, Ground ground) {
  const Palette& paint = layout.paint;
  const float u = c / float(kGrid), v = r / float(kGrid);
  const float patch = noise::Fractal(u, v, 16, 303 + layout.seed);
  const float h = shape.height.At(c, r) / kTopStep;
  Rgb grass = MixRgb(paint.grass, paint.grassPatch, patch);
  grass = MixRgb(grass, paint.grassValley, shape.river.At(c, r) * 0.6f + (1 - h) * 0.2f);
  grass = MixRgb(grass, paint.heather, noise::SmoothStep(0.4f, 0.75f, h) * (0.3f + 0.7f * patch));
  const float steep = noise::SmoothStep(kRockSlope * 0.6f, kRockSlope, Slope(shape.height, c, r));
  switch (ground) {
    case GROUND_TRACK:
      return MixRgb(paint.track, paint.trackPatch, patch);
    case GROUND_GRAVEL:
      return MixRgb(paint.gravel, paint.gravelPatch, patch);
    case GROUND_ROCK:
      return MixRgb(paint.rock, paint.rockPatch, patch);
    case GROUND_GRASS:
      break;
  }
  return MixRgb(grass, paint.scree, steep * 0.7f);
}

uint8_t Byte(float value) { return uint8_t(std::lround(std::fmin(std::fmax(value, 0.0f), 255.0f))); }

}  // namespace

float RiverColumn(const Layout& layout, float r) {
  return layout.riverColumn + layout.riverSwing * std::sin(2 * kPi * r / kGrid) +
         layout.riverRipple * std::sin(2 * kPi * 3 * r / kGrid + layout.ripplePhase);
}

TrackPoint TrackAt(const Layout& layout, float angle) {
  const float wobble = 1 + layout.lobeDepth * std::sin(float(layout.lobes) * angle + layout.lobePhase) +
                       layout.lobe2Depth * std::sin(float(layout.lobes2) * angle);
  return {layout.loopC + layout.loopRadiusC * wobble * std::cos(angle),
          layout.loopR + layout.loopRadiusR * wobble * std::sin(angle)};
}

TrackPoint ShortcutAt(const Layout& layout, float share) {
  const TrackPoint east = TrackAt(layout, layout.shortcutEast), west = TrackAt(layout, layout.shortcutWest);
  return {Mix(east.c, west.c, share), Mix(east.r, west.r, share)};
}

float Floor(const Layout& layout, float c, float r) {
  const float dc = WrapDelta(c, layout.floorC), dr = WrapDelta(r, layout.floorR);
  return 1 - noise::SmoothStep(layout.floorInner, layout.floorOuter,
                               std::sqrt(dc * dc * layout.floorSqueeze + dr * dr));
}

bool OnFloor(const Layout& layout, float x, float z) {
  const float dc = WrapDelta(x, layout.floorC), dr = WrapDelta(z, layout.floorR);
  return std::sqrt(dc * dc * layout.floorSqueeze + dr * dr) < layout.floorReach;
}

const Land& LandOf(const Layout& layout) {
  // One land per layout; a list never moves what it holds.
  static std::list<Land> lands;
  for (const Land& land : lands) {
    if (land.layout == &layout) return land;
  }
  lands.push_back(BuildLand(layout));
  return lands.back();
}

const Land& SampleLand() { return LandOf(SampleLayout()); }

Land BuildLand(const Layout& layout) {
  const Shape shape = BuildShape(layout);
  Land land;
  land.layout = &layout;
  land.heights.resize(size_t(kGrid) * kGrid);
  land.colours.resize(size_t(kGrid) * kGrid * 3);
  land.textures.resize(size_t(kGrid) * kGrid);
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      const size_t i = size_t(r) * kGrid + c;
      const Ground ground = GroundAt(layout, shape, c, r);
      land.heights[i] = Byte(shape.height.At(c, r));
      const Rgb colour = ColourAt(layout, shape, c, r, ground);
      land.colours[i * 3] = Byte(colour.r);
      land.colours[i * 3 + 1] = Byte(colour.g);
      land.colours[i * 3 + 2] = Byte(colour.b);
      land.textures[i] = ground;
    }
  }
  return land;
}

}  // namespace terrain_gen
