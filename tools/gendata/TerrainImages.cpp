// The sample terrain's painted images and its sky dome. Ground textures are
// light and nearly neutral: the ground colour of each vertex tints them. The
// cloud textures carry the sky's own blue and the clouds; the dome's vertex
// colours brighten them toward the sun.
#include <cmath>
#include <vector>

#include "gendata/Noise.h"
#include "gendata/Paint.h"
#include "gendata/TerrainGen.h"

namespace terrain_gen {

namespace {

constexpr float kPi = 3.14159265f;

using Rgb = paint::Colour;
using paint::Byte;
using paint::Mix;

TexPixels Blank(int size) {
  TexPixels image;
  image.width = size;
  image.height = size;
  image.rgba.assign(size_t(size) * size * 4, 255);
  return image;
}

template <typename Paint>
TexPixels Painted(int size, Paint colour) {
  return paint::Painted(size, size, colour, paint::VAxis::DOWN);
}

// An alpha map: white texels with alpha from coverage(distance from the
// centre, 0 at the middle and 1 at the edge's midpoints).
template <typename Coverage>
TexPixels Disc(int size, Coverage coverage) {
  TexPixels image = Blank(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      image.rgba[(size_t(y) * size + x) * 4 + 3] = Byte(255 * coverage(std::sqrt(dx * dx + dy * dy)));
    }
  }
  return image;
}

constexpr int kGroundSize = 128;
constexpr int kCloudSize = 256;

// Short grass: fine blades over soft clumps.
Rgb Grass(float u, float v) {
  const float clumps = noise::Fractal(u, v, 4, 11);
  const float blades = noise::Value(u * 64, v * 16, 64, 12) * noise::Value(u * 32, v * 64, 32, 13);
  return Mix({196, 212, 172}, {240, 246, 222}, 0.6f * clumps + 0.8f * blades);
}

// Packed earth with scattered stones; the same in every direction, as it
// repeats in every cell.
Rgb Track(float u, float v) {
  const float earth = noise::Fractal(u, v, 4, 21);
  const float grit = noise::Value(u * 48, v * 48, 48, 23);
  const float stones = noise::SmoothStep(0.72f, 0.8f, noise::Value(u * 24, v * 24, 24, 22));
  Rgb c = Mix({212, 192, 168}, {240, 226, 206}, 0.7f * earth + 0.3f * grit);
  return Mix(c, {246, 242, 236}, stones);
}

// Weathered rock: strata along v, broken by cracks.
Rgb Rock(float u, float v) {
  const float grain = noise::Fractal(u, v, 8, 31);
  const float strata = 0.5f + 0.5f * std::sin((v * 6 + 0.3f * noise::Fractal(u, v, 2, 32)) * 2 * kPi);
  const float crack = 1 - noise::SmoothStep(0.0f, 0.04f, std::fabs(noise::Value(u * 6, v * 6, 6, 33) - 0.5f));
  Rgb c = Mix({190, 186, 180}, {236, 232, 226}, 0.6f * grain + 0.3f * strata);
  return Mix(c, {120, 116, 110}, 0.7f * crack);
}

// River gravel: rounded pebbles of several greys in wet grit.
Rgb Gravel(float u, float v) {
  const float pebbles = noise::Value(u * 32, v * 32, 32, 41);
  const float shade = noise::Value(u * 32, v * 32, 32, 42);
  const float grit = noise::Fractal(u, v, 16, 43);
  const Rgb stone = Mix({200, 198, 192}, {246, 244, 238}, shade);
  return Mix(Mix({170, 164, 152}, {196, 190, 178}, grit), stone, noise::SmoothStep(0.45f, 0.6f, pebbles));
}

// Cloud cover 0..1 at (u, v): patches of the given amount, soft edged.
float Cloud(float u, float v, float amount, uint32_t seed) {
  const float n = noise::Fractal(u, v, 4, seed);
  return noise::SmoothStep(1 - amount - 0.15f, 1 - amount + 0.15f, n);
}

Rgb Sky(CloudKind kind, float u, float v) {
  switch (kind) {
    case CLOUD_FAIR:
      return Mix({140, 178, 232}, {252, 252, 254}, 0.9f * Cloud(u, v, 0.35f, 51));
    case CLOUD_OVERCAST: {
      const float mass = noise::Fractal(u, v, 4, 52);
      return Mix({196, 200, 208}, {124, 128, 138}, noise::SmoothStep(0.35f, 0.75f, mass));
    }
    case CLOUD_MIST:
      break;
  }
  return Mix({214, 216, 218}, {236, 237, 238}, noise::Fractal(u, v, 2, 53));
}

float CloudAmount(CloudKind kind, float u, float v) {
  switch (kind) {
    case CLOUD_FAIR:
      return Cloud(u, v, 0.35f, 51);
    case CLOUD_OVERCAST:
      return 0.55f + 0.45f * noise::Fractal(u, v, 4, 52);
    case CLOUD_MIST:
      break;
  }
  return 0.5f;
}

}  // namespace

TexPixels GroundTexture(int n) {
  Rgb (*const painters[])(float, float) = {Grass, Track, Rock, Gravel};
  return Painted(kGroundSize, painters[n]);
}

TexPixels CloudTexture(CloudKind kind) {
  return Painted(kCloudSize, [kind](float u, float v) { return Sky(kind, u, v); });
}

std::vector<uint8_t> CloudShadow(CloudKind kind) {
  std::vector<uint8_t> shadow(size_t(kGrid) * kGrid);
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      shadow[size_t(r) * kGrid + c] = Byte(255 * CloudAmount(kind, c / float(kGrid), r / float(kGrid)));
    }
  }
  return shadow;
}

TexPixels SunTexture() {
  return Disc(64, [](float d) {
    const float disc = 1 - noise::SmoothStep(0.36f, 0.42f, d);
    const float glow = 0.55f * std::pow(std::fmax(1 - d, 0.0f), 2.5f);
    return std::fmin(disc + glow, 1.0f);
  });
}

TexPixels MoonTexture() {
  return Disc(64, [](float d) {
    const float disc = 1 - noise::SmoothStep(0.3f, 0.34f, d);
    const float glow = 0.2f * std::pow(std::fmax(1 - d, 0.0f), 3.0f);
    return std::fmin(disc + glow, 1.0f);
  });
}

MeshModel SkyDome() {
  constexpr float kRadius = 200;
  constexpr int kSegments = 24;
  // The cloud texture repeats six times across the dome; the terrain's
  // texture multiplier stays 1, since it also tints the tyre tracks.
  constexpr float kCloudRepeats = 6;
  const float rings[] = {0, 8, 18, 30, 45, 62, 78};  // elevations, degrees
  constexpr int kRings = sizeof rings / sizeof rings[0];
  MeshModel dome;
  for (float elevation : rings) {
    const float e = elevation * kPi / 180;
    for (int j = 0; j < kSegments; ++j) {
      const float a = 2 * kPi * j / kSegments;
      dome.AddVertex({kRadius * std::cos(e) * std::cos(a), kRadius * std::sin(e),
                      kRadius * std::cos(e) * std::sin(a)});
    }
  }
  const int apex = dome.AddVertex({0, kRadius, 0});
  // Seen from inside: every face's normal points at the middle of the dome.
  const MeshPoint middle = {0, kRadius / 2, 0};
  auto face = [&](int a, int b, int c) {
    float u[3], v[3];
    const int corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      u[k] = kCloudRepeats * (dome.vertices[corners[k]].x / (2 * kRadius) + 0.5f);
      v[k] = kCloudRepeats * (dome.vertices[corners[k]].z / (2 * kRadius) + 0.5f);
    }
    dome.AddFace(a, b, c, 0, u, v, middle);
  };
  for (int ring = 0; ring + 1 < kRings; ++ring) {
    for (int j = 0; j < kSegments; ++j) {
      const int a = ring * kSegments + j, b = ring * kSegments + (j + 1) % kSegments;
      face(a, b, b + kSegments);
      face(a, b + kSegments, a + kSegments);
    }
  }
  for (int j = 0; j < kSegments; ++j) {
    const int top = (kRings - 1) * kSegments;
    face(top + j, top + (j + 1) % kSegments, apex);
  }
  dome.ComputeNormals();
  return dome;
}

}  // namespace terrain_gen
