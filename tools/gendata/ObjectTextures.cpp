// The object textures of the sample terrain, painted texel by texel. Atlas
// layouts are given in texture coordinates with v = 1 at the top row, as
// the meshes use them.
#include <algorithm>
#include <cmath>

#include "gendata/Noise.h"
#include "gendata/Paint.h"
#include "gendata/ObjectGen.h"

namespace object_gen {

namespace {

constexpr float kPi = 3.14159265f;

using paint::Colour;
using paint::Mix;
using paint::Painted;

float Fraction(float x) { return x - std::floor(x); }

// Needle fronds in drooping rows over a dark inside, one tint per band.
Colour Needles(float u, float v, int band) {
  static const Colour kTints[6][2] = {
      {{22, 48, 30}, {64, 104, 58}},   {{24, 52, 50}, {78, 118, 104}},
      {{44, 62, 24}, {126, 142, 60}},  {{40, 46, 26}, {112, 104, 58}},
      {{18, 44, 24}, {54, 100, 50}},   {{30, 60, 34}, {96, 140, 78}}};
  const float local = Fraction(v * 8);
  const float fronds = std::fabs(std::sin((u * 40 + local * 6) * kPi));
  const float droop = noise::SmoothStep(0.1f, 0.9f, local);
  const float grain = noise::Fractal(u, v, 16, 401 + band);
  const float light = 0.35f * fronds + 0.4f * droop + 0.35f * grain;
  return Mix(kTints[band][0], kTints[band][1], std::fmin(light, 1.0f));
}

Colour Leaves(float u, float v) {
  const float blobs = noise::Fractal(u, v, 24, 431);
  const float veins = noise::Value(u * 96, v * 96, 96, 433);
  Colour c = Mix({36, 70, 26}, {104, 150, 58}, blobs);
  return Mix(c, {150, 170, 80}, noise::SmoothStep(0.75f, 0.9f, veins) * 0.5f);
}

Colour Bark(float u, float v) {
  const float plates = noise::Fractal(u, v * 0.25f, 8, 211);
  const float furrow = std::fabs(std::sin((u * 16 + 0.6f * plates) * kPi));
  Colour c = Mix({48, 34, 24}, {118, 90, 66}, noise::SmoothStep(0.15f, 0.7f, furrow));
  return Mix(c, {76, 70, 62}, 0.35f * noise::Fractal(u, v, 16, 223));
}

Colour Conifer(float u, float v) {
  if (u > 0.5f) return Bark(u, v);
  if (v >= 0.75f) return Leaves(u, v);
  return Needles(u, v, int(v * 8));
}

// Three rock kinds side by side in bands of 0.125: grey granite, warm
// sandstone, dark stone with moss; the bands repeat across the image.
Colour Rock(float u, float v) {
  static const Colour kKinds[3][2] = {{{96, 94, 90}, {166, 162, 154}},
                                      {{120, 96, 70}, {196, 168, 128}},
                                      {{56, 58, 54}, {112, 114, 100}}};
  const int kind = int(u * 8) % 3;
  const float grain = noise::Fractal(u, v, 16, 501 + kind);
  Colour c = Mix(kKinds[kind][0], kKinds[kind][1], grain);
  const float crack = 1 - std::fabs(2 * noise::Fractal(u, v, 8, 511) - 1);
  c = Mix(c, {52, 50, 46}, noise::SmoothStep(0.95f, 0.99f, crack) * 0.8f);
  const float speck = noise::Value(u * 128, v * 128, 128, 513);
  c = Mix(c, {210, 206, 196}, noise::SmoothStep(0.85f, 0.92f, speck) * 0.6f);
  const float moss = noise::Fractal(u, v, 8, 517 + kind);
  const float mossy = kind == 2 ? 0.55f : 0.72f;
  return Mix(c, {92, 118, 52}, noise::SmoothStep(mossy, mossy + 0.06f, moss) * 0.85f);
}

// Courses of rough stones with dark mortar between them.
Colour Stone(float u, float v) {
  const float rows = v * 6;
  const int row = int(std::floor(rows));
  const float across = u * 4 + 0.5f * (row & 1) + 0.3f * noise::Value(float(row), 0, 6, 601);
  const float inRow = Fraction(rows), inStone = Fraction(across);
  const float edge = std::fmin(std::fmin(inRow, 1 - inRow) * 6, std::fmin(inStone, 1 - inStone) * 4 * 1.5f);
  const float tone = noise::Value(std::floor(across), float(row), 4, 603);
  Colour c = Mix({128, 120, 106}, {178, 170, 152}, tone);
  c = Mix(c, {100, 94, 84}, 0.4f * noise::Fractal(u, v, 16, 607));
  return Mix({58, 54, 48}, c, noise::SmoothStep(0.05f, 0.35f, edge));
}

// Vertical planks, grey with age, dark gaps, knots.
Colour Timber(float u, float v) {
  const float planks = u * 8;
  const float inPlank = Fraction(planks);
  const float tone = noise::Value(std::floor(planks), 0, 8, 701);
  const float grain = noise::Value(u * 64, v * 6, 64, 703);
  Colour c = Mix({104, 84, 62}, {150, 126, 96}, 0.5f * tone + 0.5f * grain);
  c = Mix(c, {130, 126, 118}, 0.35f * noise::Fractal(u, v, 8, 707));
  const float gap = noise::SmoothStep(0.0f, 0.06f, std::fmin(inPlank, 1 - inPlank));
  return Mix({40, 32, 24}, c, gap);
}

// Rows of overlapping slates, each a little different.
Colour Roof(float u, float v) {
  const float rows = v * 8;
  const int row = int(std::floor(rows));
  const float across = u * 8 + 0.5f * (row & 1);
  const float tone = noise::Value(std::floor(across), float(row), 8, 801);
  Colour c = Mix({54, 58, 66}, {94, 98, 108}, tone);
  c = Mix(c, {40, 42, 48}, noise::SmoothStep(0.75f, 1.0f, Fraction(rows)) * 0.8f);
  const float gap = noise::SmoothStep(0.0f, 0.05f, std::fmin(Fraction(across), 1 - Fraction(across)));
  c = Mix({30, 32, 36}, c, gap);
  return Mix(c, {120, 130, 80}, noise::SmoothStep(0.7f, 0.8f, noise::Fractal(u, v, 4, 807)) * 0.4f);
}

// Light ripples; the water light gives the colour.
Colour Water(float u, float v) {
  const float ripple = noise::Fractal(u, v, 8, 901);
  const float glint = noise::SmoothStep(0.7f, 0.8f, noise::Fractal(u, v, 16, 903));
  return Mix(Mix({150, 176, 186}, {210, 226, 232}, ripple), {255, 255, 255}, glint * 0.6f);
}

Colour Scuffed(Colour c, float u, float v, uint32_t seed) {
  return Mix(c, {70, 66, 60}, 0.25f * noise::SmoothStep(0.55f, 0.8f, noise::Fractal(u, v, 8, seed)));
}

// Quarters: barrel stripes (top left), cone orange with a reflective band
// (top right), tyre rubber with tread (bottom left), barrel lid metal
// (bottom right).
Colour Paint(float u, float v) {
  if (v >= 0.5f && u < 0.5f) {
    const bool red = int(std::floor((v - 0.5f) * 10)) % 2 == 0;
    return Scuffed(red ? Colour{200, 40, 32} : Colour{236, 232, 224}, u, v, 1001);
  }
  if (v >= 0.5f) {
    const bool band = v > 0.68f && v < 0.78f;
    return Scuffed(band ? Colour{240, 240, 236} : Colour{246, 110, 24}, u, v, 1003);
  }
  if (u < 0.5f) {
    const float tread = std::fabs(std::sin(u * 120 * kPi)) * noise::SmoothStep(0.1f, 0.2f, v) *
                        (1 - noise::SmoothStep(0.3f, 0.4f, v));
    return Mix({30, 30, 32}, {58, 58, 60}, 0.6f * tread + 0.3f * noise::Fractal(u, v, 16, 1005));
  }
  const float ring = std::fabs(std::hypot(u - 0.75f, v - 0.25f) - 0.15f);
  return Mix(Colour{66, 88, 130}, Colour{140, 156, 180}, 1 - noise::SmoothStep(0.0f, 0.02f, ring));
}

// Quarters in u, each striped up v: gate post red and white, gate post
// blue and yellow, marker post white with a black band, caps.
Colour Post(float u, float v) {
  const int quarter = int(u * 4);
  const bool odd = int(std::floor(v * 8)) % 2 == 1;
  switch (quarter) {
    case 0:
      return Scuffed(odd ? Colour{226, 36, 30} : Colour{240, 238, 232}, u, v, 1101);
    case 1:
      return Scuffed(odd ? Colour{30, 70, 190} : Colour{250, 210, 30}, u, v, 1103);
    case 2:
      return Scuffed(v > 0.75f && v < 0.85f ? Colour{24, 24, 24} : Colour{236, 236, 230}, u, v, 1105);
    default:
      return {250, 250, 250};
  }
}

// Ten boundary flags on poles: the pole at the cell's left, the cloth in
// its upper part, the rest clear.
Colour Flag(float u, float v) {
  static const Colour kCloth[10][2] = {
      {{220, 30, 30}, {250, 250, 250}}, {{30, 60, 200}, {250, 250, 250}},
      {{250, 200, 20}, {20, 20, 20}},   {{30, 160, 60}, {250, 250, 250}},
      {{240, 120, 20}, {40, 40, 140}},  {{250, 250, 250}, {220, 30, 30}},
      {{120, 30, 160}, {250, 220, 40}}, {{20, 20, 20}, {250, 250, 250}},
      {{30, 180, 200}, {240, 60, 40}},  {{250, 90, 150}, {250, 250, 250}}};
  const int m = std::min(int(u * 5), 4), q = std::min(int(v * 2), 1);
  const float x = u * 5 - m, y = v * 2 - q;  // 0..1 within the cell, y up
  if (x > 0.08f && x < 0.2f) return y < 0.97f ? Colour{90, 80, 70} : Colour{230, 200, 60};
  const float clothTop = 0.94f, clothBottom = 0.52f;
  if (x >= 0.2f && x < 0.94f && y < clothTop && y > clothBottom + 0.08f * (x - 0.2f) * 3) {
    const Colour* cloth = kCloth[q * 5 + m];
    const bool second = (q * 5 + m) % 2 == 0 ? (y - clothBottom) / (clothTop - clothBottom) < 0.5f
                                             : x > 0.57f;
    return second ? cloth[1] : cloth[0];
  }
  return {0, 0, 0, 0};
}

// A yellow warning board with a black rim and mark on two posts, in the
// first cell (u 0 .. 0.2, v 0 .. 0.5); the rest clear.
Colour Sign(float u, float v) {
  if (u >= 0.2f || v >= 0.5f) return {0, 0, 0, 0};
  const float x = u * 5, y = v * 2;
  if (y < 0.45f) {
    return (std::fabs(x - 0.25f) < 0.05f || std::fabs(x - 0.75f) < 0.05f) ? Colour{90, 80, 70}
                                                                        : Colour{0, 0, 0, 0};
  }
  if (x < 0.04f || x > 0.96f || y > 0.98f) return {0, 0, 0, 0};
  const bool rim = x < 0.12f || x > 0.88f || y < 0.5f || y > 0.93f;
  const bool bar = std::fabs(x - 0.5f) < 0.08f && y > 0.62f && y < 0.86f;
  const bool dot = std::fabs(x - 0.5f) < 0.08f && y > 0.54f && y < 0.59f;
  return rim || bar || dot ? Colour{20, 20, 20} : Colour{250, 200, 30};
}

}  // namespace

const char* TextureName(int texture) {
  static const char* const kNames[OBJECT_TEXTURE_COUNT] = {
      "conifer", "rock", "stone", "timber", "roof", "water", "paint", "post", "flags", "sign"};
  return texture >= 0 && texture < OBJECT_TEXTURE_COUNT ? kNames[texture] : "";
}

TexPixels PaintTexture(int texture, int32_t* format) {
  *format = TEXW_RGB_565;
  switch (texture) {
    case TEX_CONIFER:
      return Painted(256, 256, Conifer);
    case TEX_ROCK:
      return Painted(256, 256, Rock);
    case TEX_STONE:
      return Painted(128, 128, Stone);
    case TEX_TIMBER:
      return Painted(128, 128, Timber);
    case TEX_ROOF:
      return Painted(128, 128, Roof);
    case TEX_WATER:
      return Painted(128, 128, Water);
    case TEX_PAINT:
      return Painted(128, 128, Paint);
    case TEX_POST:
      return Painted(128, 128, Post);
    case TEX_FLAGS:
      *format = TEXW_ARGB_1555;
      return Painted(256, 128, Flag);
    default:
      *format = TEXW_ARGB_1555;
      return Painted(256, 128, Sign);
  }
}

}  // namespace object_gen
