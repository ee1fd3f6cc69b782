// Mud on the car: about once a second (Render's dirt timer) the faster the
// car goes, the likelier speckles of dirt land on the editable copies of its
// paint and windscreen images and splashes of mud on the paint. The masks
// say where dirt collects (dark = more); the random patterns come from the
// dirt-stamp tables.
#include <algorithm>
#include <cstdio>

#include "car/CarManagger.h"
#include "car/DirtStamps.h"
#include "core/Log.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"

namespace {

// The car's editable images, relative to CarManagger::firstImage.
enum : int {
  PAINT_A = 0,        // first body paint
  PAINT_B = 1,        // second body paint
  WINDSCREEN = 2,
  SPLASH_A = 6,       // splash colour of PAINT_A
  SPLASH_B = 7,
  MASK_A = 8,         // where dirt collects on PAINT_A
  MASK_B = 9,
  SPECKLE_A = 10,     // speckle colour of PAINT_A
  SPECKLE_B = 11,
  WINDSCREEN_MASK = 12,
  WINDSCREEN_SPECKLE = 13,
};

constexpr int kPaintSide = 256;       // texels a side of the paint images and their companions
constexpr int kWindscreenSide = 128;  // of the windscreen and its companions
constexpr int kAttempts = 10;
constexpr int kChosenPatterns = 9;    // stamps and patterns 0..8 are chosen, never the tenth
constexpr float kSpeedFactor = 57.6f;
constexpr float kSpeckleKeep = 0.8f;  // a speckle keeps this much of the paint
constexpr float kSplashCopyChance = 0.05f;

// An attempt of either pass goes on with probability 1 - level / (57.6 v).
bool AttemptGoesOn(float level, float speed) {
  return level < speed * kSpeedFactor * RandomFloatAlt();
}

int RandomBelow(float n) { return static_cast<int>(n * RandomFloatAlt()); }

// Byte offset of texel (x, y) as the rasteriser's pixel operations take it.
int TexelOffset(int x, int y, int width) { return (y * width + x) * 2; }

uint8_t Channel(uint32_t texel, int c) { return static_cast<uint8_t>(texel >> (8 * c)); }

float MaskValue(int image, int offset) {
  return DirtMaskValue(gRasteriser.GetImagePixel(image, offset), gGlideBuild);
}

void BlendTexel(int target, int source, int offset, float keep) {
  const uint32_t painted = gRasteriser.GetImagePixel(target, offset);
  gRasteriser.SetImagePixel(
      target, offset, DirtBlend(painted, gRasteriser.GetImagePixel(source, offset), keep, gGlideBuild));
}

// One splash drop on one paint image: where the mask value m is below t the
// texel mostly becomes m x itself + (1 - m) x the splash colour; one time in
// twenty it takes the splash colour outright. Either way it keeps its alpha
// (the Glide build takes the splash texel's alpha bit, DirtBlend).
void SplashDrop(int paint, int mask, int splash, int offset, float t) {
  const float m = MaskValue(mask, offset);
  if (m >= t) return;
  const float keep = RandomFloatAlt() > kSplashCopyChance ? m : 0.0f;
  BlendTexel(paint, splash, offset, keep);
}

}  // namespace

void CarManagger::PaintDirtSpots() {
  const int I = firstImage;
  const float speed = physics.wheelSpeed;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!AttemptGoesOn(gDirtLevelA, speed)) continue;
    const float strength = RandomFloatAlt();
    const int stamp = RandomBelow(kChosenPatterns);
    for (int i = 0; i < DIRT_STAMP_SIDE; ++i) {
      for (int j = 0; j < DIRT_STAMP_SIDE; ++j) {
        const float n = gDirtPatchNoise[stamp][i][j];
        const float t = n * n * strength;
        const int y = i + RandomBelow(kPaintSide - 1);
        const int x = j + RandomBelow(kPaintSide - 1);
        // Off the paint: dropped with its windscreen speckle.
        if (y >= kPaintSide || x >= kPaintSide) continue;
        const int offset = TexelOffset(x, y, kPaintSide);
        if (MaskValue(I + MASK_A, offset) < t) {
          BlendTexel(I + PAINT_A, I + SPECKLE_A, offset, kSpeckleKeep);
        }
        if (MaskValue(I + MASK_B, offset) < t) {
          BlendTexel(I + PAINT_B, I + SPECKLE_B, offset, kSpeckleKeep);
        }
        const int wy = i + RandomBelow(kWindscreenSide);
        const int wx = j + RandomBelow(kWindscreenSide);
        if (wy >= kWindscreenSide || wx >= kWindscreenSide) continue;
        const int glass = TexelOffset(wx, wy, kWindscreenSide);
        const float m = MaskValue(I + WINDSCREEN_MASK, glass);
        if (m < t) {
          gRasteriser.SetImagePixel(
              I + WINDSCREEN, glass,
              WindscreenSpeckle(gRasteriser.GetImagePixel(I + WINDSCREEN_SPECKLE, glass), m,
                                gGlideBuild));
        }
      }
    }
  }
}

void CarManagger::PaintMudSplash() {
  const int I = firstImage;
  const float speed = physics.wheelSpeed;
  constexpr int kLastTexel = kPaintSide * kPaintSide - 1;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!AttemptGoesOn(gDirtLevelB, speed)) continue;
    const int firstPart = RandomBelow(static_cast<float>(kPaintSide * (kPaintSide - 1)));
    const int centre = firstPart + RandomBelow(kPaintSide - 1);
    const float strength = RandomFloatAlt();
    const int pattern = RandomBelow(kChosenPatterns);
    for (int e = 0; e < DIRT_DROPS; ++e) {
      // A drop past a row's end lands on the next row; past the image it is lost.
      const int texel = centre + gDirtDropOffset[pattern][e];
      if (texel < 0 || texel > kLastTexel) continue;
      const float w = gDirtDropWeight[pattern][e];
      const float t = strength * w * w;
      const int offset = texel * 2;
      SplashDrop(I + PAINT_A, I + MASK_A, I + SPLASH_A, offset, t);
      SplashDrop(I + PAINT_B, I + MASK_B, I + SPLASH_B, offset, t);
    }
  }
}

float DirtMaskValue(uint32_t maskTexel, bool glide) {
  const uint32_t grey = glide ? (maskTexel >> 8) & 0xFFu : Channel(maskTexel, 0);
  return static_cast<float>(grey) / 256.0f;
}

uint32_t DirtBlend(uint32_t painted, uint32_t dirt, float keep, bool glide) {
  const int bits = glide ? 5 : 8;
  const uint32_t mask = (1u << bits) - 1u;
  uint32_t out = glide ? dirt & 0x8000u : painted & 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const int shift = bits * c;
    const float mixed = keep * static_cast<float>((painted >> shift) & mask) +
                        (1.0f - keep) * static_cast<float>((dirt >> shift) & mask);
    out |= static_cast<uint32_t>(mixed) << shift;
  }
  return out;
}

uint32_t WindscreenSpeckle(uint32_t speckle, float m, bool glide) {
  if (!glide) return speckle;
  const int lowered = static_cast<int>((speckle >> 8) & 0xFFu) - static_cast<int>((1.0f - m * m) * 32.0f);
  return (static_cast<uint32_t>(std::clamp(lowered, 0, 255)) << 8) | (speckle & 0xFFu);
}

int DirtImageSide(int relativeImage) {
  switch (relativeImage) {
    case PAINT_A: case PAINT_B: case SPLASH_A: case SPLASH_B: case MASK_A: case MASK_B:
    case SPECKLE_A: case SPECKLE_B:
      return kPaintSide;
    case WINDSCREEN: case WINDSCREEN_MASK: case WINDSCREEN_SPECKLE:
      return kWindscreenSide;
    default:
      return 0;
  }
}
