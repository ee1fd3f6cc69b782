#include "gendata/HudCanvas.h"

#include <algorithm>
#include <cmath>

namespace hud_art {

namespace {

constexpr int kSamples = 4;  // per pixel side
constexpr float kTwoPi = 6.28318531f;

// Straight colour `top` with opacity `a` (0..1) over `bottom`.
Colour Over(Colour bottom, Colour top, float a) {
  const float below = bottom.a / 255.0f;
  const float out = a + below * (1 - a);
  if (out <= 0) return {0, 0, 0, 0};
  const float keep = below * (1 - a);
  return {(top.r * a + bottom.r * keep) / out, (top.g * a + bottom.g * keep) / out,
          (top.b * a + bottom.b * keep) / out, out * 255};
}

float Coverage(const Shape& shape, int x, int y) {
  int inside = 0;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      inside += shape(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
    }
  }
  return inside / float(kSamples * kSamples);
}

}  // namespace

Shape Circle(float cx, float cy, float radius) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Shape Ring(float cx, float cy, float inner, float outer) {
  return [=](float x, float y) {
    const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d >= inner * inner && d <= outer * outer;
  };
}

Shape RoundRect(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    const float dx = std::max({x0 + radius - x, x - (x1 - radius), 0.0f});
    const float dy = std::max({y0 + radius - y, y - (y1 - radius), 0.0f});
    return dx * dx + dy * dy <= radius * radius;
  };
}

Shape Polygon(std::vector<std::pair<float, float>> corners) {
  return [corners](float x, float y) {
    bool anyLeft = false, anyRight = false;
    for (size_t i = 0; i < corners.size(); ++i) {
      const auto& a = corners[i];
      const auto& b = corners[(i + 1) % corners.size()];
      const float side = (b.first - a.first) * (y - a.second) - (b.second - a.second) * (x - a.first);
      anyLeft |= side < 0;
      anyRight |= side > 0;
    }
    return !(anyLeft && anyRight);
  };
}

Shape Segment(float x0, float y0, float x1, float y1, float half) {
  return [=](float x, float y) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0;
    t = std::min(std::max(t, 0.0f), 1.0f);
    const float px = x0 + t * dx - x, py = y0 + t * dy - y;
    return px * px + py * py <= half * half;
  };
}

Shape ArcBand(float cx, float cy, float inner, float outer, float from, float to) {
  return [=](float x, float y) {
    const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    if (d < inner * inner || d > outer * outer) return false;
    float angle = std::atan2(y - cy, x - cx) - from;
    angle -= kTwoPi * std::floor(angle / kTwoPi);
    return angle <= to - from;
  };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, Colour{0, 0, 0, 0}) {}

void Canvas::Fill(const Shape& shape, Colour colour) {
  FillWith(shape, [colour](float, float) { return colour; });
}

void Canvas::FillWith(const Shape& shape, const std::function<Colour(float x, float y)>& colour) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float c = Coverage(shape, x, y);
      if (c <= 0) continue;
      const Colour top = colour(x + 0.5f, y + 0.5f);
      Colour& pixel = pixels_[size_t(y) * width_ + x];
      pixel = Over(pixel, top, c * top.a / 255.0f);
    }
  }
}

void Canvas::Lay(const std::vector<uint8_t>& coverage, Colour colour) {
  LayWith(coverage, [colour](float, float) { return colour; });
}

void Canvas::LayWith(const std::vector<uint8_t>& coverage,
                     const std::function<Colour(float x, float y)>& colour) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint8_t c = coverage[size_t(y) * width_ + x];
      if (c == 0) continue;
      const Colour top = colour(x + 0.5f, y + 0.5f);
      Colour& pixel = pixels_[size_t(y) * width_ + x];
      pixel = Over(pixel, top, c / 255.0f * top.a / 255.0f);
    }
  }
}

void Canvas::Outline(Colour edge, float radius) {
  std::vector<uint8_t> cover(pixels_.size());
  for (size_t i = 0; i < pixels_.size(); ++i) cover[i] = paint::Byte(pixels_[i].a);
  const std::vector<uint8_t> rim = Grown(cover, width_, height_, radius);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Colour under = {edge.r, edge.g, edge.b, float(rim[i])};
    pixels_[i] = Over(under, pixels_[i], pixels_[i].a / 255.0f);
  }
}

void Canvas::Put(const Canvas& other, int x, int y) {
  for (int row = 0; row < other.height_; ++row) {
    for (int column = 0; column < other.width_; ++column) {
      const int tx = x + column, ty = y + row;
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      pixels_[size_t(ty) * width_ + tx] = other.pixels_[size_t(row) * other.width_ + column];
    }
  }
}

Colour Canvas::At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

void Canvas::Set(int x, int y, Colour colour) { pixels_[size_t(y) * width_ + x] = colour; }

std::vector<uint8_t> Canvas::CoverageRgba() const {
  std::vector<uint8_t> bytes(pixels_.size() * 4);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Colour& p = pixels_[i];
    bytes[i * 4] = paint::Byte(p.r), bytes[i * 4 + 1] = paint::Byte(p.g);
    bytes[i * 4 + 2] = paint::Byte(p.b), bytes[i * 4 + 3] = paint::Byte(p.a);
  }
  return bytes;
}

std::vector<uint8_t> Canvas::Rgb() const {
  std::vector<uint8_t> bytes(pixels_.size() * 3);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Colour& p = pixels_[i];
    bytes[i * 3] = paint::Byte(p.r), bytes[i * 3 + 1] = paint::Byte(p.g), bytes[i * 3 + 2] = paint::Byte(p.b);
  }
  return bytes;
}

std::vector<uint8_t> Canvas::OneBitRgba() const {
  std::vector<Colour> colour = pixels_;
  std::vector<uint8_t> shown(pixels_.size());
  for (size_t i = 0; i < pixels_.size(); ++i) shown[i] = pixels_[i].a >= 127.5f;
  // Cut-out texels take the mean colour of shown neighbours, ring by ring.
  std::vector<uint8_t> known = shown;
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<uint8_t> next = known;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const size_t i = size_t(y) * width_ + x;
        if (known[i]) continue;
        float r = 0, g = 0, b = 0;
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
            const size_t n = size_t(ny) * width_ + nx;
            if (!known[n]) continue;
            r += colour[n].r, g += colour[n].g, b += colour[n].b;
            ++count;
          }
        }
        if (count == 0) continue;
        colour[i] = {r / count, g / count, b / count, 0};
        next[i] = 1;
      }
    }
    known.swap(next);
  }
  std::vector<uint8_t> bytes(pixels_.size() * 4);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Colour& p = colour[i];
    bytes[i * 4] = paint::Byte(p.r), bytes[i * 4 + 1] = paint::Byte(p.g);
    bytes[i * 4 + 2] = paint::Byte(p.b), bytes[i * 4 + 3] = shown[i] ? 255 : 0;
  }
  return bytes;
}

std::vector<uint8_t> TextCoverage(glyphs::Font& font, const std::string& latin1, int width,
                                  int height, int x, int baseline) {
  std::vector<uint8_t> plane(size_t(width) * height, 0);
  int pen = x;
  for (const char c : latin1) {
    const uint32_t code = uint8_t(c);
    if (code > ' ') font.Draw(code, &plane, width, pen, baseline, 0, 0, width, height);
    pen += font.Advance(code);
  }
  return plane;
}

int TextAdvance(glyphs::Font& font, const std::string& latin1) {
  int advance = 0;
  for (const char c : latin1) advance += font.Advance(uint8_t(c));
  return advance;
}

std::vector<uint8_t> Grown(const std::vector<uint8_t>& coverage, int width, int height,
                           float radius) {
  std::vector<uint8_t> grown(coverage.size(), 0);
  const int reach = int(std::ceil(radius));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t most = 0;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const float d = std::sqrt(float(dx * dx + dy * dy));
          if (d > radius + 0.5f) continue;
          // Partly inside the disc at its rim: the coverage fades with it.
          const float weight = std::min(1.0f, radius + 0.5f - d);
          most = std::max(most, uint8_t(coverage[size_t(ny) * width + nx] * weight));
        }
      }
      grown[size_t(y) * width + x] = most;
    }
  }
  return grown;
}

}  // namespace hud_art
