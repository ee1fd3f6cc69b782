// Where the sample objects can stand: the ground under a point, the track
// loop by distance, the distance of the land from the track, and a
// repeatable random series.
#include <algorithm>
#include <cmath>

#include "gendata/ObjectGen.h"

namespace object_gen {

namespace {

using terrain_gen::kGrid;

constexpr float kPi = 3.14159265f;
constexpr float kStepHeight = 5.25f / 72.0f;  // map units per height step
constexpr int kLoopSamples = 4096;

int Wrap(int i) { return i & (kGrid - 1); }

float HeightAt(const terrain_gen::Land& land, int c, int r) {
  return land.heights[size_t(Wrap(r)) * kGrid + size_t(Wrap(c))];
}

}  // namespace

float GroundY(const terrain_gen::Land& land, float x, float z) {
  const int c = int(std::floor(x)), r = int(std::floor(z));
  const float fx = x - c, fz = z - r;
  const float h00 = HeightAt(land, c, r), h10 = HeightAt(land, c + 1, r);
  const float h01 = HeightAt(land, c, r + 1), h11 = HeightAt(land, c + 1, r + 1);
  // The triangle of the main diagonal (c, r)-(c + 1, r + 1) holding the point.
  const float h = fx >= fz ? h00 + fx * (h10 - h00) + fz * (h11 - h10)
                           : h00 + fz * (h01 - h00) + fx * (h11 - h01);
  return h * kStepHeight;
}

float LowestGroundY(const terrain_gen::Land& land, float x, float z, float radius) {
  float lowest = GroundY(land, x, z);
  for (int k = 0; k < 12; ++k) {
    const float angle = 2 * kPi * k / 12;
    for (float reach : {radius * 0.5f, radius}) {
      lowest = std::fmin(lowest, GroundY(land, x + reach * std::cos(angle),
                                         z + reach * std::sin(angle)));
    }
  }
  return lowest;
}

terrain_gen::Ground GroundKind(const terrain_gen::Land& land, float x, float z) {
  const int c = Wrap(int(std::floor(x))), r = Wrap(int(std::floor(z)));
  return terrain_gen::Ground(land.textures[size_t(r) * kGrid + size_t(c)]);
}

TrackLoop::TrackLoop(const terrain_gen::Layout& layout, bool reversed) : reversed_(reversed) {
  for (int i = 0; i <= kLoopSamples; ++i) Add(terrain_gen::TrackAt(layout, 2 * kPi * i / kLoopSamples));
}

TrackLoop::TrackLoop(const std::vector<terrain_gen::TrackPoint>& points) {
  for (const terrain_gen::TrackPoint& p : points) Add(p);
  if (!points.empty()) Add(points.front());
}

void TrackLoop::Add(terrain_gen::TrackPoint p) {
  if (!x_.empty()) length_ += std::hypot(p.c - x_.back(), p.r - z_.back());
  x_.push_back(p.c);
  z_.push_back(p.r);
  along_.push_back(length_);
}

TrackLoop RallyLoop() {
  const terrain_gen::Layout& layout = terrain_gen::SampleLayout();
  const float east = layout.shortcutEast, west = layout.shortcutWest;
  constexpr int kArcSamples = 1024, kRoadSamples = 512;
  std::vector<terrain_gen::TrackPoint> points;
  for (int i = 0; i < kArcSamples; ++i) {
    points.push_back(terrain_gen::TrackAt(layout, west + (east - west) * i / kArcSamples));
  }
  for (int i = 0; i < kRoadSamples; ++i) points.push_back(terrain_gen::ShortcutAt(layout, float(i) / kRoadSamples));
  // The two junctions round off: every point the mean of the line's points
  // within kRound cells either side of it (taken every kStep cells), which
  // keeps the straight and the gentle bends and cuts each corner inside the
  // roads' width.
  constexpr float kStep = 0.25f, kRound = 5.0f;
  const TrackLoop sharp(points);
  const int count = int(sharp.Length() / kStep), reach = int(kRound / kStep);
  std::vector<terrain_gen::TrackPoint> round;
  for (int i = 0; i < count; ++i) {
    float c = 0, r = 0;
    for (int k = -reach; k <= reach; ++k) {
      const TrackLoop::Place p = sharp.At(sharp.Length() * float(i + k) / float(count));
      c += p.x, r += p.z;
    }
    round.push_back({c / float(2 * reach + 1), r / float(2 * reach + 1)});
  }
  return TrackLoop(round);
}

TrackLoop::Place TrackLoop::At(float s) const {
  if (reversed_) {
    Place place = Forward(-s);
    place.dx = -place.dx;
    place.dz = -place.dz;
    return place;
  }
  return Forward(s);
}

TrackLoop::Place TrackLoop::Forward(float s) const {
  s = std::fmod(s, length_);
  if (s < 0) s += length_;
  const size_t i = size_t(std::upper_bound(along_.begin(), along_.end(), s) - along_.begin());
  const size_t b = std::min(std::max(i, size_t(1)), along_.size() - 1), a = b - 1;
  const float span = along_[b] - along_[a];
  const float t = span > 0 ? (s - along_[a]) / span : 0;
  const float dx = x_[b] - x_[a], dz = z_[b] - z_[a];
  const float length = std::hypot(dx, dz);
  Place place;
  place.x = x_[a] + dx * t;
  place.z = z_[a] + dz * t;
  place.dx = length > 0 ? dx / length : 1;
  place.dz = length > 0 ? dz / length : 0;
  return place;
}

float TrackLoop::Turn(float s, float span) const {
  float turn = 0;
  const int steps = std::max(1, int(span / 0.5f));
  Place previous = At(s);
  for (int k = 1; k <= steps; ++k) {
    const Place next = At(s + span * k / steps);
    turn += std::atan2(previous.dx * next.dz - previous.dz * next.dx,
                       previous.dx * next.dx + previous.dz * next.dz);
    previous = next;
  }
  return turn;
}

std::vector<float> TrackDistance(const terrain_gen::Land& land) {
  // Two chamfer passes over the repeating grid (twice, so distances carry
  // across its edges).
  std::vector<float> d(size_t(kGrid) * kGrid, 1e6f);
  for (size_t i = 0; i < d.size(); ++i) {
    if (land.textures[i] == terrain_gen::GROUND_TRACK) d[i] = 0;
  }
  auto at = [&](int c, int r) -> float& { return d[size_t(Wrap(r)) * kGrid + size_t(Wrap(c))]; };
  const float diagonal = 1.41421356f;
  for (int round = 0; round < 2; ++round) {
    for (int r = 0; r < kGrid; ++r) {
      for (int c = 0; c < kGrid; ++c) {
        float& v = at(c, r);
        v = std::fmin(v, std::fmin(at(c - 1, r) + 1, at(c, r - 1) + 1));
        v = std::fmin(v, std::fmin(at(c - 1, r - 1), at(c + 1, r - 1)) + diagonal);
      }
    }
    for (int r = kGrid - 1; r >= 0; --r) {
      for (int c = kGrid - 1; c >= 0; --c) {
        float& v = at(c, r);
        v = std::fmin(v, std::fmin(at(c + 1, r) + 1, at(c, r + 1) + 1));
        v = std::fmin(v, std::fmin(at(c + 1, r + 1), at(c - 1, r + 1)) + diagonal);
      }
    }
  }
  return d;
}

float SampleGrid(const std::vector<float>& grid, float x, float z) {
  const int c = Wrap(int(std::lround(x))), r = Wrap(int(std::lround(z)));
  return grid[size_t(r) * kGrid + size_t(c)];
}

uint32_t Series::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

float Series::Uniform(float low, float high) {
  return low + (high - low) * float(Next() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace object_gen
