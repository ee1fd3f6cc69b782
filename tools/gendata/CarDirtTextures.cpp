// The sample car's dirt images in "car/Desert_Fox/<mode>/txt/": grey masks
// "s9", "s10" (the two paint sheets) and "s4" (the glass, laid out as "t4"),
// dark where mud collects (the sills, round the wheel arches, the lower front
// and tail, the foot of each pane and of the windscreen); the splash colours "st9", "st10", "st4" (wet mud),
// the speckle colours "pt9", "pt10" (dust) and "pt4" (mud spots on the
// glass). Layouts: the regions of CarGen.h.
#include <cmath>
#include <cstdio>
#include <string>

#include "gendata/CarGen.h"
#include "gendata/Noise.h"
#include "gendata/Paint.h"

namespace {

using car_gen::Region;
using noise::SmoothStep;
using paint::Colour;

using car_gen::Inside;
using car_gen::LocalU;
using car_gen::LocalV;

// Wheel centres along a side sheet (share of its length from the rear) and
// the arch radius in the same share; the sheet is 4.1 units long.
constexpr float kSideLength = 4.1f;
const float kArchCentres[2] = {(-car_gen::kAxleZ + 2.05f) / kSideLength,
                               (car_gen::kAxleZ + 2.05f) / kSideLength};
constexpr float kArchRadius = 0.55f / kSideLength;

// How dirty a side sheet gets, 0..1: the sill, and a band round each arch
// with the mud thrown back behind the wheel.
float SideDirt(float s, float t) {
  float dirt = 1 - SmoothStep(0.04f, 0.3f, t);
  for (float centre : kArchCentres) {
    const float dx = (s - centre) / kArchRadius, dy = t / 0.62f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float band = 1 - SmoothStep(0.0f, 0.45f, std::fabs(r - 1.05f));
    const float behind = s < centre ? 1.0f : 0.6f;
    dirt = std::fmax(dirt, band * behind);
  }
  return dirt;
}

// Dirt of the panels on "t10": the lower front and the tailgate's foot get
// the most, the bonnet's front edge a little, the roof next to none.
float PanelDirt(float u, float v) {
  using namespace car_gen;
  if (Inside(kFrontSheet, u, v)) return 1 - SmoothStep(0.05f, 0.6f, LocalV(kFrontSheet, v));
  if (Inside(kTailgateSheet, u, v)) return 1 - SmoothStep(0.1f, 0.7f, LocalV(kTailgateSheet, v));
  if (Inside(kBonnetSheet, u, v)) return 0.35f * SmoothStep(0.8f, 1.0f, LocalV(kBonnetSheet, v));
  return 0.05f;
}

// A mask texel: grey 0 (dirt always lands) .. 255 (never), a little grain.
Colour Mask(float dirt, float u, float v, uint32_t seed) {
  const float grain = noise::Fractal(u, v, 16, seed) - 0.5f;
  const float grey = 235 - 215 * dirt + 50 * grain;
  return {grey, grey, grey};
}

Colour S9(float u, float v) {
  const Region& side = car_gen::kSideSheet;
  const float dirt = Inside(side, u, v) ? SideDirt(LocalU(side, u), LocalV(side, v)) : 0.05f;
  return Mask(dirt, u, v, 901);
}

Colour S10(float u, float v) { return Mask(PanelDirt(u, v), u, v, 903); }

// The glass: mud collects at the foot of each side and rear pane (their
// strip of "t4") and of the windscreen (the rows up the glass from the
// wiper's pivot, car_gen::WindscreenUv), a little at their sides.
Colour S4(float u, float v) {
  using namespace car_gen;
  float dirt = 0.05f;
  if (Inside(kGlassSheet, u, v)) {
    const float s = LocalU(kGlassSheet, u), t = LocalV(kGlassSheet, v);
    const float foot = 1 - SmoothStep(0.05f, 0.45f, t);
    dirt = std::fmax(foot, 0.4f * (1 - SmoothStep(0.0f, 0.12f, std::fmin(s, 1 - s))));
  } else {
    const float row = (1 - v) * 128, column = u * 128;
    const float up = (kScreenPivotTexel[1] - row) / kScreenTexelsPerUnit;  // world units up the glass
    if (up >= 0 && up < 0.7f) {
      const float foot = 1 - SmoothStep(0.02f, 0.22f, up);
      const float edge = kScreenPivotTexel[0] + 0.1f * kScreenTexelsPerUnit;  // the driver's side
      const float sides = 0.4f * (1 - SmoothStep(0.0f, 6.0f, std::fmin(column, edge - column)));
      dirt = std::fmax(foot, sides);
    }
  }
  return Mask(dirt, u, v, 905);
}

// Wet mud, darker in blotches.
Colour Mud(float u, float v, uint32_t seed) {
  const float n = noise::Fractal(u, v, 8, seed);
  return paint::Shade({96, 74, 48}, 0.7f + 0.5f * n);
}

// Dry dust, lighter and even.
Colour Dust(float u, float v, uint32_t seed) {
  const float n = noise::Fractal(u, v, 32, seed);
  return paint::Shade({168, 146, 112}, 0.85f + 0.25f * n);
}

}  // namespace

bool car_gen::WriteCarTexture(DataTree& tree, const std::string& path, const TexPixels& image,
                              int32_t format) {
  const std::vector<uint8_t> bytes = EncodeTex(image, format);
  if (bytes.empty()) {
    std::fprintf(stderr, "grolvane_gendata: %s: cannot encode\n", path.c_str());
    return false;
  }
  return tree.WriteFile(path, bytes);
}

bool car_gen::WriteCarDirtTextures(DataTree& tree, const std::string& txt) {
  using paint::Painted;
  const int paint = 256;  // the sizes the dirt passes address
  const int glass = 128;
  const auto mud = [](uint32_t seed) { return [seed](float u, float v) { return Mud(u, v, seed); }; };
  const auto dust = [](uint32_t seed) { return [seed](float u, float v) { return Dust(u, v, seed); }; };
  const auto Write = WriteCarTexture;
  return Write(tree, txt + "s9.tex", Painted(paint, paint, S9), TEXW_RGB_565) &&
         Write(tree, txt + "s10.tex", Painted(paint, paint, S10), TEXW_RGB_565) &&
         Write(tree, txt + "s4.tex", Painted(glass, glass, S4), TEXW_RGB_565) &&
         // The paint's dirt colours in the paint's own 1-5-5-5 texels, whose
         // alpha bit the Glide build's dirt passes copy.
         Write(tree, txt + "st9.tex", Painted(paint, paint, mud(911)), TEXW_ARGB_1555) &&
         Write(tree, txt + "st10.tex", Painted(paint, paint, mud(913)), TEXW_ARGB_1555) &&
         Write(tree, txt + "st4.tex", Painted(glass, glass, mud(915)), TEXW_RGB_565) &&
         Write(tree, txt + "pt9.tex", Painted(paint, paint, dust(921)), TEXW_ARGB_1555) &&
         Write(tree, txt + "pt10.tex", Painted(paint, paint, dust(923)), TEXW_ARGB_1555) &&
         // Opaque mud: the glass takes the spot's alpha with its colour, in
         // the windscreen's own 8-3-3-2 texels.
         Write(tree, txt + "pt4.tex", Painted(glass, glass, mud(925)), TEXW_ARGB_8332);
}
