// The textures loaded by name: the three particle sprites (smoke, water, mud)
// as alpha maps drawn in the particle's own colour, the car lamps' glow and
// the rain streaks likewise, the environment map of the car paint and the
// tyre-track tread.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gendata/Modules.h"
#include "gendata/Noise.h"
#include "gendata/TexWriter.h"

namespace {

using noise::Fractal;
using noise::SmoothStep;

uint8_t Byte(float value) { return uint8_t(std::lround(std::fmin(std::fmax(value, 0.0f), 255.0f))); }

TexPixels Blank(int width, int height) {
  TexPixels image;
  image.width = width;
  image.height = height;
  image.rgba.assign(size_t(width) * height * 4, 0);
  return image;
}

void Put(TexPixels& image, int x, int y, float r, float g, float b, float a) {
  uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
  p[0] = Byte(r), p[1] = Byte(g), p[2] = Byte(b), p[3] = Byte(a);
}

// Paints an alpha map from a coverage function of the texel centre in -1..1
// on both axes; the colour stays white (the particle's colour tints it).
template <typename Coverage>
TexPixels AlphaMap(int size, Coverage coverage) {
  TexPixels image = Blank(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size * 2 - 1;
      const float v = (y + 0.5f) / size * 2 - 1;
      Put(image, x, y, 255, 255, 255, 255 * std::fmin(std::fmax(coverage(u, v), 0.0f), 1.0f));
    }
  }
  return image;
}

constexpr int kSpriteSize = 64;

// ---------------------------------------------------------------------------
// Particle sprites

// A soft round puff: dense in the middle, thinning to nothing at the rim, its
// edge and body broken up by billows.
float SmokeCoverage(float u, float v) {
  const float r = std::sqrt(u * u + v * v);
  const float billow = Fractal(u * 0.5f + 0.5f, v * 0.5f + 0.5f, 4, 11);
  const float edge = 0.62f + 0.3f * billow;
  const float body = 1 - SmoothStep(0.0f, edge, r);
  return 0.9f * body * (0.55f + 0.6f * billow);
}

struct Drop {
  float x, y, radius;
};

// Water: a spray of round droplets of several sizes, each a clear body with
// a bright rim and a highlight, crowding toward the middle.
const Drop kWaterDrops[] = {
    {0.0f, 0.05f, 0.30f},   {-0.45f, -0.30f, 0.17f}, {0.48f, -0.22f, 0.15f},
    {0.38f, 0.45f, 0.13f},  {-0.40f, 0.42f, 0.12f},  {0.05f, -0.58f, 0.11f},
    {-0.70f, 0.05f, 0.08f}, {0.72f, 0.12f, 0.07f},   {-0.12f, 0.70f, 0.07f},
    {0.60f, -0.62f, 0.05f}, {-0.62f, -0.66f, 0.05f},
};

float DropCoverage(const Drop& drop, float u, float v) {
  const float dx = (u - drop.x) / drop.radius;
  const float dy = (v - drop.y) / drop.radius;
  const float r = std::sqrt(dx * dx + dy * dy);
  if (r >= 1) return 0;
  const float body = 0.45f + 0.45f * SmoothStep(0.55f, 0.95f, r);  // the rim refracts most
  const float hx = dx + 0.35f, hy = dy + 0.35f;
  const float highlight = 1 - SmoothStep(0.0f, 0.3f, std::sqrt(hx * hx + hy * hy));
  const float rim = 1 - SmoothStep(0.85f, 1.0f, r);  // soft outer edge
  return std::fmin(body + highlight, 1.0f) * rim;
}

float WaterCoverage(float u, float v) {
  float coverage = 0;
  for (const Drop& drop : kWaterDrops) coverage = std::fmax(coverage, DropCoverage(drop, u, v));
  return coverage;
}

// Mud: a ragged splat with uneven arms, flung specks and a few streaks
// thrown outward.
const Drop kMudSpecks[] = {
    {0.66f, 0.20f, 0.09f},  {-0.62f, 0.38f, 0.08f}, {0.25f, -0.70f, 0.07f},
    {-0.30f, -0.64f, 0.06f}, {0.50f, 0.60f, 0.06f},  {-0.76f, -0.20f, 0.05f},
    {0.78f, -0.40f, 0.04f},  {0.05f, 0.80f, 0.05f},  {-0.50f, 0.72f, 0.04f},
};

// Streaks: direction in radians, reach (0..1 of the half size), width.
struct Streak {
  float angle, reach, width;
};
const Streak kMudStreaks[] = {{0.4f, 0.68f, 0.1f}, {2.3f, 0.6f, 0.08f}, {4.1f, 0.72f, 0.09f},
                              {5.3f, 0.56f, 0.07f}};

// Radius of the splat in a direction: periodic noise around the circle.
float SplatRadius(float angle, float ragged) {
  const int spokes = 7;
  const float position = (angle / 6.2831853f + 0.5f) * spokes;
  const float arm = noise::Value(position, 0.5f, spokes, 31);
  return 0.2f + 0.42f * arm * arm + 0.1f * ragged;
}

float StreakCoverage(const Streak& streak, float u, float v) {
  const float along = u * std::cos(streak.angle) + v * std::sin(streak.angle);
  const float across = -u * std::sin(streak.angle) + v * std::cos(streak.angle);
  if (along < 0 || along > streak.reach) return 0;
  const float width = streak.width * (1 - 0.8f * along / streak.reach);  // thins outward
  return 1 - SmoothStep(width * 0.6f, width, std::fabs(across));
}

float MudCoverage(float u, float v) {
  const float r = std::sqrt(u * u + v * v);
  const float ragged = Fractal(u * 0.5f + 0.5f, v * 0.5f + 0.5f, 8, 29);
  const float radius = SplatRadius(std::atan2(v, u), ragged);
  float coverage = 1 - SmoothStep(radius - 0.05f, radius + 0.02f, r);
  for (const Streak& streak : kMudStreaks) {
    coverage = std::fmax(coverage, StreakCoverage(streak, u, v));
  }
  for (const Drop& speck : kMudSpecks) {
    const float dx = u - speck.x, dy = v - speck.y;
    const float d = std::sqrt(dx * dx + dy * dy) / speck.radius;
    coverage = std::fmax(coverage, 1 - SmoothStep(0.7f, 1.0f, d));
  }
  return coverage * (0.8f + 0.2f * ragged);
}

// ---------------------------------------------------------------------------
// Environment map: the world as a shiny car body sees it, sky above a hazy
// horizon with a line of distant hills, the ground below.

struct Colour {
  float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

constexpr int kEnvSize = 256;
constexpr float kHorizonRow = 0.56f;  // of the height, from the top

Colour SkyAt(float u, float v) {
  const Colour zenith = {38, 86, 170};
  const Colour haze = {206, 222, 236};
  const float t = std::pow(v / kHorizonRow, 1.6f);
  Colour sky = Mix(zenith, haze, t);
  // Cumulus: brighter fractal patches, fading out toward the horizon.
  const float cloud = SmoothStep(0.5f, 0.75f, Fractal(u, v * 1.4f, 8, 5)) * (1 - t * 0.7f);
  return Mix(sky, {246, 248, 252}, cloud * 0.85f);
}

float HillTop(float u) {
  // Rows of the hill crest above the horizon (0..1 of the height); repeats in u.
  const float pi2 = 6.2831853f;
  return 0.035f + 0.025f * std::sin(u * pi2 * 2 + 0.7f) + 0.015f * std::sin(u * pi2 * 5 + 2.0f) +
         0.02f * Fractal(u, 0.3f, 8, 17);
}

Colour EnvironmentAt(float u, float v) {
  if (v < kHorizonRow - HillTop(u)) return SkyAt(u, v);
  if (v < kHorizonRow) return Mix({118, 134, 128}, {92, 108, 92}, Fractal(u, v, 16, 23));
  const float t = (v - kHorizonRow) / (1 - kHorizonRow);
  const Colour ground = Mix({124, 110, 84}, {58, 46, 34}, std::sqrt(t));
  return Mix(ground, {150, 126, 92}, 0.3f * Fractal(u, v, 16, 41));
}

TexPixels EnvironmentMap() {
  TexPixels image = Blank(kEnvSize, kEnvSize);
  for (int y = 0; y < kEnvSize; ++y) {
    for (int x = 0; x < kEnvSize; ++x) {
      const Colour c = EnvironmentAt((x + 0.5f) / kEnvSize, (y + 0.5f) / kEnvSize);
      Put(image, x, y, c.r, c.g, c.b, 255);
    }
  }
  return image;
}

// ---------------------------------------------------------------------------
// Car lamps and rain

// A lamp's glow: a hot core and a soft halo falling off to nothing at the rim.
float GlowCoverage(float u, float v) {
  const float r = std::sqrt(u * u + v * v);
  const float core = 1 - SmoothStep(0.0f, 0.18f, r);
  const float halo = std::pow(std::fmax(1 - r, 0.0f), 2.2f);
  return std::fmin(core + 0.75f * halo, 1.0f);
}

// Rain streaks: thin vertical strokes of several lengths, fading at both ends.
float RainCoverage(float u, float v) {
  float cover = 0;
  for (int streak = 0; streak < 9; ++streak) {
    const float x = -0.8f + 0.2f * streak + 0.05f * std::sin(streak * 2.3f);
    const float middle = 0.5f * std::sin(streak * 1.7f);
    const float half = 0.25f + 0.2f * std::fabs(std::cos(streak * 0.9f));
    const float across = 1 - SmoothStep(0.015f, 0.04f, std::fabs(u - x));
    const float along = 1 - SmoothStep(0.6f * half, half, std::fabs(v - middle));
    cover = std::fmax(cover, 0.7f * across * along);
  }
  return cover;
}

// ---------------------------------------------------------------------------
// Tyre track: u (columns) runs along the track, v (rows) across it. Chevron
// tread blocks either side of a centre groove, pale so that the track's own
// dark colour shows through; the gaps are see-through.

constexpr int kTrackSize = 64;

bool TreadBlock(int x, int y) {
  const int fromCentre = y < kTrackSize / 2 ? kTrackSize / 2 - 1 - y : y - kTrackSize / 2;
  if (fromCentre < 2 || fromCentre > 28) return false;  // centre groove, shoulders
  const int along = (x + fromCentre / 2) % 16;             // blocks lean back from the centre
  return along < 10;
}

TexPixels TyreTread() {
  TexPixels image = Blank(kTrackSize, kTrackSize);
  for (int y = 0; y < kTrackSize; ++y) {
    for (int x = 0; x < kTrackSize; ++x) {
      const float grain = 200 + 50 * Fractal((x + 0.5f) / kTrackSize, (y + 0.5f) / kTrackSize, 8, 3);
      const bool block = TreadBlock(x, y);
      Put(image, x, y, grain, grain, grain, block ? 255 : 0);
    }
  }
  return image;
}

bool WriteTex(DataTree& tree, const std::string& path, const TexPixels& image, int32_t format) {
  const std::vector<uint8_t> bytes = EncodeTex(image, format);
  return !bytes.empty() && tree.WriteFile(path, bytes);
}

}  // namespace

bool WriteTexForBothBuilds(DataTree& tree, const std::string& folder, const std::string& name,
                           const TexPixels& image, int32_t format, GlideAlpha alpha) {
  TexPixels glide = image;
  if (alpha == GlideAlpha::INVERTED) {
    for (size_t i = 3; i < glide.rgba.size(); i += 4) glide.rgba[i] = uint8_t(255 - glide.rgba[i]);
  }
  return WriteTex(tree, folder + "gl_" + name, image, format) &&
         WriteTex(tree, folder + name, glide, format);
}

bool WriteTextures(DataTree& tree) {
  const std::string effects = "effects/txt/";
  return tree.MakeFolder("effects/txt") && tree.MakeFolder("textures") &&
         WriteTexForBothBuilds(tree, effects, "fust.tex", AlphaMap(kSpriteSize, SmokeCoverage),
                               TEXW_ALPHA_8, GlideAlpha::KEPT) &&
         WriteTexForBothBuilds(tree, effects, "viz.tex", AlphaMap(kSpriteSize, WaterCoverage),
                               TEXW_ALPHA_8, GlideAlpha::KEPT) &&
         WriteTexForBothBuilds(tree, effects, "sar.tex", AlphaMap(kSpriteSize, MudCoverage),
                               TEXW_ALPHA_8, GlideAlpha::KEPT) &&
         WriteTex(tree, "effects/txt/envmap.tex", EnvironmentMap(), TEXW_RGB_565) &&
         WriteTex(tree, "effects/txt/glow.tex", AlphaMap(kSpriteSize, GlowCoverage), TEXW_ALPHA_8) &&
         WriteTex(tree, "effects/txt/eso.tex", AlphaMap(kSpriteSize, RainCoverage), TEXW_ALPHA_8) &&
         WriteTexForBothBuilds(tree, "textures/", "kereknyom.tex", TyreTread(), TEXW_ARGB_1555,
                               GlideAlpha::KEPT);
}
