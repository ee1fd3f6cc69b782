// The sample car's textures in "car/Desert_Fox/<mode>/txt/" and its
// "carvisual.cfg". "t1" holds everything black or lit (tyres, rims, plastic,
// grille, lenses, the cabin seen through the glass); each paint folder holds
// the body paint "t9", the paint with panel lines "t10" and the in-car trim
// "t11" (seats, door trim, and the bonnet and pillars in the body colour);
// "t4" is the tinted glass with partial alpha, "t4_2" the glass from inside, "t12" and "t12_2"
// the dashboard with km/h and mph dials, "shadow.tex" a soft blob the car's
// shadow is drawn into. Layouts: the regions of CarGen.h.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gendata/CarGen.h"
#include "gendata/Modules.h"
#include "gendata/Noise.h"
#include "gendata/Paint.h"

namespace {

using car_gen::Inside;
using car_gen::LocalU;
using car_gen::LocalV;
using car_gen::Region;
using noise::SmoothStep;
using paint::Colour;
using paint::Mix;
using paint::Shade;

constexpr float kPi = 3.14159265f;
constexpr const char kCarName[] = "Desert_Fox";
const char* const kCarModes[] = {"single", "multi"};

struct PaintFolder {
  const char* name;
  Colour body;    // the paint
  Colour stripe;  // the side stripe and the seat's accent
};

const PaintFolder kPaints[] = {
    {"yellow", {226, 176, 32}, {60, 58, 54}},
    {"green", {84, 98, 62}, {214, 196, 150}},
};


// 1 on a line of half width w (local units) at position at, else 0, soft.
float Line(float x, float at, float w) { return 1 - SmoothStep(w * 0.5f, w * 1.5f, std::fabs(x - at)); }

float Grain(float u, float v, uint32_t seed) { return noise::Fractal(u, v, 32, seed); }

// ---------------------------------------------------------------------------
// "t1"

Colour Rubber(float u, float v) { return Shade({34, 34, 36}, 0.85f + 0.3f * Grain(u, v, 501)); }

// Disc coordinates of a region: radius 1 at the region's edge.
void DiscAt(const Region& r, float u, float v, float* x, float* y, float* radius) {
  *x = LocalU(r, u) * 2 - 1;
  *y = LocalV(r, v) * 2 - 1;
  *radius = std::sqrt(*x * *x + *y * *y);
}

Colour Tread(float u, float v) {
  const float s = LocalU(car_gen::kTread, u), t = LocalV(car_gen::kTread, v);
  const float sipe = Line(std::fmod(s * 4 + 0.5f * t, 1.0f), 0.5f, 0.03f);
  return Shade(Rubber(u, v), 1.1f - 0.45f * sipe);
}

Colour Sidewall(float u, float v) {
  float x, y, r;
  DiscAt(car_gen::kSidewall, u, v, &x, &y, &r);
  Colour c = Rubber(u, v);
  // Raised lettering in a band round the wall, and the bead line.
  const float angle = std::atan2(y, x);
  const float letters = SmoothStep(0.78f, 0.8f, r) * (1 - SmoothStep(0.88f, 0.9f, r)) *
                        (std::fmod(angle * 9 + 20, 1.0f) < 0.6f ? 1.0f : 0.0f) *
                        (std::fabs(std::sin(angle)) > 0.3f ? 1.0f : 0.0f);
  c = Mix(c, {92, 92, 96}, 0.6f * letters);
  return Shade(c, 1 - 0.35f * Line(r, 0.69f, 0.01f));
}

Colour RimFace(float u, float v) {
  float x, y, r;
  DiscAt(car_gen::kRimFace, u, v, &x, &y, &r);
  Colour c = Shade({176, 178, 182}, 0.8f + 0.3f * (0.5f + 0.5f * (x - y) * 0.7f));
  c = Shade(c, 1 - 0.3f * Line(r, 0.58f, 0.015f) - 0.25f * Line(r, 0.3f, 0.01f));
  // Five wheel nuts round the hub, the hub cap's dark centre.
  for (int nut = 0; nut < 5; ++nut) {
    const float a = 2 * kPi * nut / 5 + 0.3f;
    const float dx = x - 0.24f * std::cos(a), dy = y - 0.24f * std::sin(a);
    c = Mix(c, {70, 70, 74}, 1 - SmoothStep(0.025f, 0.04f, std::sqrt(dx * dx + dy * dy)));
  }
  return Mix(c, {52, 54, 58}, 1 - SmoothStep(0.07f, 0.09f, r));
}

Colour Grille(float u, float v) {
  const float s = LocalU(car_gen::kGrille, u), t = LocalV(car_gen::kGrille, v);
  const float slat = std::fmod(t * 7, 1.0f) < 0.6f ? 1.0f : 0.0f;
  const float frame = (s < 0.05f || s > 0.95f || t < 0.07f || t > 0.93f) ? 1.0f : 0.0f;
  Colour c = Mix({14, 14, 16}, {58, 58, 62}, std::fmax(slat * (0.7f + 0.3f * t), frame));
  return Mix(c, {150, 150, 156}, frame * 0.4f);
}

Colour HeadLens(float u, float v) {
  float x, y, r;
  DiscAt(car_gen::kHeadLens, u, v, &x, &y, &r);
  const float rings = 0.5f + 0.5f * std::cos(r * 30);
  Colour c = Mix({200, 212, 222}, {245, 248, 255}, rings);
  c = Mix(c, {255, 255, 240}, 1 - SmoothStep(0.12f, 0.2f, r));
  return Mix(c, {120, 126, 134}, SmoothStep(0.85f, 0.97f, r));
}

Colour TailLens(float u, float v) {
  const float s = LocalU(car_gen::kTailLens, u), t = LocalV(car_gen::kTailLens, v);
  Colour c = t > 0.45f ? Colour{196, 24, 28} : (t > 0.2f ? Colour{232, 138, 22} : Colour{226, 226, 220});
  c = Shade(c, 0.8f + 0.25f * (0.5f + 0.5f * std::cos(s * 18)));
  const float frame = (s < 0.06f || s > 0.94f || t < 0.03f || t > 0.97f) ? 1.0f : 0.0f;
  return Mix(c, {40, 40, 42}, frame);
}

Colour T1(float u, float v) {
  using namespace car_gen;
  if (Inside(kTread, u, v)) return Tread(u, v);
  if (Inside(kSidewall, u, v)) return Sidewall(u, v);
  if (Inside(kRimFace, u, v)) return RimFace(u, v);
  if (Inside(kGrille, u, v)) return Grille(u, v);
  if (Inside(kHeadLens, u, v)) return HeadLens(u, v);
  if (Inside(kTailLens, u, v)) return TailLens(u, v);
  if (Inside(kIndicator, u, v)) return Shade({236, 146, 26}, 0.85f + 0.2f * Grain(u, v, 503));
  if (Inside(kMirrorGlass, u, v)) return Mix({120, 140, 160}, {210, 220, 230}, LocalV(kMirrorGlass, v));
  if (Inside(kRackMetal, u, v)) return Shade({52, 53, 56}, 0.85f + 0.35f * Line(LocalV(kRackMetal, v), 0.7f, 0.08f));
  if (Inside(kSteel, u, v)) {
    const Colour steel = Shade({74, 72, 70}, 0.8f + 0.4f * Grain(u, v, 507));
    return Mix(steel, {98, 62, 38}, 0.6f * SmoothStep(0.68f, 0.78f, Grain(u * 2, v * 2, 509)));
  }
  if (Inside(kCloth, u, v)) {
    const float weave = 0.5f + 0.5f * std::sin(u * 512) * std::sin(v * 512);
    return Shade({62, 62, 66}, 0.85f + 0.2f * weave);
  }
  if (Inside(kCabinDark, u, v)) return Shade({30, 30, 32}, 0.9f + 0.2f * Grain(u, v, 511));
  return Shade({38, 38, 40}, 0.85f + 0.3f * Grain(u, v, 513));  // black plastic
}

// ---------------------------------------------------------------------------
// Paint

// Paint with a soft sheen from below to above; t is 0 at the bottom.
Colour Sheen(const PaintFolder& p, float t, float u, float v) {
  return Shade(p.body, 0.86f + 0.16f * t + 0.05f * Grain(u, v, 601));
}

// A panel gap: a dark line with a faint highlight beside it.
Colour Gap(Colour c, float x, float at, float width) {
  c = Shade(c, 1 - 0.6f * Line(x, at, width));
  return Shade(c, 1 + 0.12f * Line(x, at + 2.5f * width, width));
}

// A side below the belt: s from the rear (0) to the front (1) over 4.1
// units, t from the sill (0) to the belt (1).
Colour SideSheet(const PaintFolder& p, float u, float v) {
  const float s = LocalU(car_gen::kSideSheet, u), t = LocalV(car_gen::kSideSheet, v);
  const float z = -2.05f + 4.1f * s;
  Colour c = Sheen(p, t, u, v);
  c = Mix(c, p.stripe, Line(t, 0.52f, 0.035f));
  const float w = 0.0025f;
  if (t < 0.87f) {
    for (float seam : {0.58f, -0.54f, -1.22f}) c = Gap(c, s, (seam + 2.05f) / 4.1f, w);
  }
  c = Gap(c, t, 0.87f, 0.004f);
  // Door handles near each door's rear edge, the fuel flap.
  for (float handle : {-0.48f, -1.16f}) {
    if (z > handle && z < handle + 0.13f && t > 0.7f && t < 0.76f) c = Shade(c, 0.45f);
  }
  const float fx = (z + 1.62f) / 0.09f, fy = (t - 0.68f) / 0.14f;
  c = Shade(c, 1 - 0.5f * Line(std::sqrt(fx * fx + fy * fy), 1.0f, 0.06f));
  return Mix(c, Shade(c, 0.55f), 1 - SmoothStep(0.06f, 0.1f, t));  // the dark sill
}

Colour T9(const PaintFolder& p, float u, float v) {
  using namespace car_gen;
  if (Inside(kSideSheet, u, v)) return SideSheet(p, u, v);
  if (Inside(kMenuTrim, u, v)) return Shade({34, 32, 34}, 0.85f + 0.3f * noise::Fractal(u, v, 32, 977));
  const float t = Inside(kPillarSheet, u, v) ? LocalV(kPillarSheet, v) : 0.5f;
  return Shade(Sheen(p, t, u, v), 0.97f);
}

Colour T10(const PaintFolder& p, float u, float v) {
  using namespace car_gen;
  const float w = 0.003f;
  if (Inside(kBonnetSheet, u, v)) {
    const float s = LocalU(kBonnetSheet, u), t = LocalV(kBonnetSheet, v);
    Colour c = Sheen(p, 0.6f + 0.4f * t, u, v);
    c = Gap(Gap(c, s, 0.04f, w), s, 0.96f, w);
    c = Gap(c, t, 0.97f, w);
    for (float rib : {0.3f, 0.7f}) c = Shade(c, 1 + 0.12f * Line(s, rib, 0.01f) - 0.12f * Line(s, rib + 0.025f, 0.01f));
    const bool vent = s > 0.62f && s < 0.82f && t > 0.08f && t < 0.2f && std::fmod(t * 60, 1.0f) < 0.5f;
    return vent ? Shade(c, 0.3f) : c;
  }
  if (Inside(kRoofSheet, u, v)) {
    const float s = LocalU(kRoofSheet, u), t = LocalV(kRoofSheet, v);
    Colour c = Sheen(p, 0.8f, u, v);
    for (int rib = 1; rib < 8; ++rib) c = Shade(c, 1 + 0.1f * Line(s, rib / 8.0f, 0.006f) - 0.1f * Line(s, rib / 8.0f + 0.012f, 0.006f));
    return Gap(c, t, 0.78f, w);
  }
  if (Inside(kFrontSheet, u, v)) {
    const float s = LocalU(kFrontSheet, u), t = LocalV(kFrontSheet, v);
    Colour c = Gap(Sheen(p, t, u, v), t, 0.87f, 0.006f);
    const float bx = (s - 0.5f) / 0.05f, by = (t - 0.78f) / 0.03f;  // the badge over the grille
    return Mix(c, {196, 198, 204}, 1 - SmoothStep(0.8f, 1.0f, std::sqrt(bx * bx + by * by)));
  }
  if (Inside(kTailgateSheet, u, v)) {
    const float s = LocalU(kTailgateSheet, u), t = LocalV(kTailgateSheet, v);
    Colour c = Sheen(p, t, u, v);
    c = Gap(Gap(c, s, 0.06f, 0.005f), s, 0.94f, 0.005f);
    c = Gap(c, t, 0.1f, 0.01f);
    if (s > 0.74f && s < 0.94f && t > 0.12f && t < 0.34f) {  // number plate
      const bool border = s < 0.75f || s > 0.93f || t < 0.14f || t > 0.32f;
      const bool digit = t > 0.17f && t < 0.29f && std::fmod(s * 60, 1.0f) < 0.45f && s > 0.77f && s < 0.91f;
      c = border || digit ? Colour{30, 30, 34} : Colour{232, 232, 222};
    }
    return c;
  }
  return Sheen(p, 0.5f, u, v);
}

// ---------------------------------------------------------------------------
// In-car textures

Colour T11(const PaintFolder& p, float u, float v) {
  using namespace car_gen;
  if (Inside(kSeatCloth, u, v)) {
    const float s = LocalU(kSeatCloth, u), t = LocalV(kSeatCloth, v);
    const float weave = 0.5f + 0.5f * std::sin(u * 700) * std::sin(v * 700);
    Colour c = Shade({78, 76, 74}, 0.85f + 0.2f * weave);
    c = Mix(c, Shade(p.stripe, 0.8f), 0.7f * (Line(s, 0.3f, 0.04f) + Line(s, 0.7f, 0.04f)));
    return Shade(c, 1 - 0.3f * Line(std::fmod(t * 4, 1.0f), 0.5f, 0.02f));
  }
  if (Inside(kDoorTrim, u, v)) {
    const float t = LocalV(kDoorTrim, v);
    Colour c = Shade({64, 64, 68}, 0.9f + 0.15f * Grain(u, v, 701));
    c = Mix(c, {44, 44, 46}, (t > 0.62f && t < 0.72f) ? 1.0f : 0.0f);  // armrest
    return Shade(c, 1 + 0.25f * Line(t, 0.9f, 0.01f));
  }
  if (Inside(kInnerPaint, u, v)) return Sheen(p, LocalV(kInnerPaint, v), u, v);
  const float holes = (std::fmod(u * 128, 1.0f) < 0.3f && std::fmod(v * 128, 1.0f) < 0.3f) ? 0.9f : 1.0f;
  return Shade({168, 166, 158}, holes);  // headlining
}

// Seven-segment digits for the dial numbers: 1 inside a lit segment of
// `digit` at (x, y) in a cell of 0..1 x 0..1 (y up).
float Digit(int digit, float x, float y) {
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const float w = 0.24f;
  const bool left = x < w, right = x > 1 - w, mid = x >= w * 0.5f && x <= 1 - w * 0.5f;
  const bool top = y > 1 - w, centre = std::fabs(y - 0.5f) < w * 0.5f, bottom = y < w;
  const bool upper = y >= 0.5f, lower = y <= 0.5f;
  const bool lit[7] = {top && mid, right && upper, right && lower, bottom && mid, left && lower, left && upper,
                       centre && mid};
  for (int s = 0; s < 7; ++s) {
    if ((kSegments[digit] >> s & 1) != 0 && lit[s]) return 1;
  }
  return 0;
}

// A dial over 270 degrees from lower left to lower right: `majors` numbered
// marks (value = index x step), minor marks between, a red zone from `red`
// (a share of the sweep, 1 = none); the unit's colour marks which.
Colour Dial(const Region& r, float u, float v, int majors, int step, float red, Colour numbers) {
  float x, y, radius;
  DiscAt(r, u, v, &x, &y, &radius);
  if (radius > 1) return {40, 40, 44};
  Colour c = {16, 16, 18};
  c = Mix(c, {150, 152, 158}, Line(radius, 0.96f, 0.02f));  // bezel
  const float angle = std::atan2(y, x);
  float sweep = (1.25f * kPi - angle) / (1.5f * kPi);  // 0 at lower left, 1 at lower right
  if (sweep < 0) sweep += 4.0f / 3.0f;
  if (sweep >= 0 && sweep <= 1) {
    const float ticks = sweep * (majors - 1);
    const float nearMajor = std::fabs(ticks - std::round(ticks)) * 1.5f * kPi * 0.85f / (majors - 1);
    const float nearMinor = std::fabs(ticks * 2 - std::round(ticks * 2)) * 1.5f * kPi * 0.85f / (2 * (majors - 1));
    if (radius > 0.72f && radius < 0.88f && nearMajor < 0.018f) c = {236, 236, 236};
    if (radius > 0.8f && radius < 0.88f && nearMinor < 0.012f) c = {200, 200, 200};
    if (sweep >= red && radius > 0.86f && radius < 0.92f) c = {210, 30, 26};
  }
  // Numbers inside the marks.
  for (int m = 0; m < majors; ++m) {
    const float a = 1.25f * kPi - 1.5f * kPi * m / (majors - 1);
    const float cx = 0.5f * std::cos(a), cy = 0.5f * std::sin(a);
    char text[8];
    const int digits = std::snprintf(text, sizeof text, "%d", m * step);
    const float h = 0.17f, w = 0.1f, gap = 0.03f;
    const float left = cx - 0.5f * (digits * w + (digits - 1) * gap);
    for (int d = 0; d < digits; ++d) {
      const float lx = (x - left - d * (w + gap)) / w, ly = (y - cy + 0.5f * h) / h;
      if (lx >= 0 && lx <= 1 && ly >= 0 && ly <= 1 && Digit(text[d] - '0', lx, ly) > 0) c = numbers;
    }
  }
  return Mix(c, {60, 60, 64}, 1 - SmoothStep(0.07f, 0.09f, radius));  // needle hub
}

// A small dial over the upper quarter circle, from upper left (empty, cold)
// to upper right (full, hot), the ends in their colours.
Colour SmallDial(const Region& r, float u, float v, Colour low, Colour high) {
  float x, y, radius;
  DiscAt(r, u, v, &x, &y, &radius);
  if (radius > 1) return {40, 40, 44};
  Colour c = Mix({16, 16, 18}, {150, 152, 158}, Line(radius, 0.95f, 0.03f));
  const float sweep = (0.75f * kPi - std::atan2(y, x)) / (0.5f * kPi);  // 0 upper left, 1 upper right
  if (sweep >= 0 && sweep <= 1 && radius > 0.62f && radius < 0.84f) {
    const float tick = std::fabs(sweep * 4 - std::round(sweep * 4));
    if (tick < 0.08f) c = {230, 230, 230};
    if (sweep < 0.15f && radius > 0.74f) c = low;
    if (sweep > 0.85f && radius > 0.74f) c = high;
  }
  return Mix(c, {60, 60, 64}, 1 - SmoothStep(0.1f, 0.13f, radius));  // needle hub
}

// The dashboard: `metric` numbers the speed dial in km/h (0-160), else in
// mph (0-100); the engine-speed dial reads 0-6 thousand with red from 5.2.
Colour Dashboard(bool metric, float u, float v) {
  using namespace car_gen;
  if (Inside(kDial[0], u, v)) {
    return metric ? Dial(kDial[0], u, v, 9, 20, 1.0f, {236, 236, 236})
                  : Dial(kDial[0], u, v, 11, 10, 1.0f, {240, 200, 90});
  }
  if (Inside(kDial[1], u, v)) return Dial(kDial[1], u, v, 7, 1, 5.2f / 6.0f, {236, 236, 236});
  if (Inside(kSmallDial[0], u, v)) return SmallDial(kSmallDial[0], u, v, {230, 60, 40}, {236, 236, 236});
  if (Inside(kSmallDial[1], u, v)) return SmallDial(kSmallDial[1], u, v, {70, 120, 230}, {230, 60, 40});
  if (Inside(kNeedlePaint, u, v)) return {250, 120, 20};
  const float t = LocalV(kFascia, v);
  return Shade({46, 46, 50}, 0.88f + 0.2f * Grain(u, v, 801) + 0.15f * Line(t, 0.9f, 0.01f));
}

// ---------------------------------------------------------------------------
// Glass and shadow

Colour Glass(float u, float v, float light) {
  const float streak = Line(std::fmod(u * 1.5f + v * 0.9f + 2, 1.0f), 0.35f, 0.06f);
  return Shade(Mix({58, 78, 84}, {150, 170, 176}, 0.5f * streak * light), 0.8f + 0.2f * light);
}

// "t4": the tinted glass with partial alpha, written as ARGB 8332; the tint
// and the streaks' light lie on the format's 3-3-2 levels. Alpha near 204
// draws the glass a fifth opaque in both programs: the OpenGL build reads a
// .tex file's alpha halved (102) and draws car glass at vertex alpha 128 over
// the scene, while the Glide build keeps the whole alpha and its vertices'
// own and blends the glass by one minus alpha; so the streaks are lighter
// glass (alpha 208: 0.20 opaque in OpenGL, 0.18 in Glide), not more of it.
// Rows 4-51 hold the windscreen round the wiper (car_gen::WindscreenUv), rows
// 80-127 the side and rear panes' strip.
Colour T4(float u, float v) {
  const float streak = Line(std::fmod(u * 1.5f + v * 0.9f + 2, 1.0f), 0.35f, 0.06f);
  const Colour c = streak > 0.5f ? Colour{160, 192, 192} : Colour{128, 160, 192};
  return {c.r, c.g, c.b, 204 + 4 * streak};
}

// The shadow image at the size of the car's shadow buffer: 128 texels a side
// in a single-car race, 32 in a multi-car one.
TexPixels ShadowBlob(int side) {
  TexPixels image = paint::Painted(side, side, [](float u, float v) {
    const float x = (u * 2 - 1) / 0.55f, y = (v * 2 - 1) / 0.9f;
    const float r = std::sqrt(x * x * x * x + y * y * y * y);  // a rounded rectangle
    return Colour{255, 255, 255, 200 * (1 - SmoothStep(0.6f, 1.0f, r))};
  });
  return image;
}

bool Write(DataTree& tree, const std::string& path, const TexPixels& image, int32_t format) {
  return car_gen::WriteCarTexture(tree, path, image, format);
}

// The paint's t9, t10 and t11 into its folder (`folder` ends in a slash).
// The dirt passes paint into t9 and t10, which the Glide build does on
// 1-5-5-5 texels.
bool WritePaintFolder(DataTree& tree, const std::string& folder, const TexPixels* images) {
  return tree.MakeFolder(folder) && Write(tree, folder + "t9.tex", images[0], TEXW_ARGB_1555) &&
         Write(tree, folder + "t10.tex", images[1], TEXW_ARGB_1555) &&
         Write(tree, folder + "t11.tex", images[2], TEXW_RGB_565);
}

}  // namespace

bool car_gen::WriteCarTextures(DataTree& tree) {
  using paint::Painted;
  const TexPixels t1 = Painted(256, 256, T1);
  const TexPixels glass = Painted(128, 128, T4);
  const TexPixels inside = Painted(128, 128, [](float u, float v) { return Glass(u, v, 0.4f); });
  const TexPixels metric = Painted(256, 256, [](float u, float v) { return Dashboard(true, u, v); });
  const TexPixels imperial = Painted(256, 256, [](float u, float v) { return Dashboard(false, u, v); });
  const TexPixels shadow = ShadowBlob(128);
  const TexPixels smallShadow = ShadowBlob(32);
  std::vector<TexPixels> paints;  // t9, t10, t11 of each paint folder
  for (const PaintFolder& p : kPaints) {
    paints.push_back(Painted(256, 256, [&](float u, float v) { return T9(p, u, v); }));
    paints.push_back(Painted(256, 256, [&](float u, float v) { return T10(p, u, v); }));
    paints.push_back(Painted(256, 256, [&](float u, float v) { return T11(p, u, v); }));
  }
  for (const char* mode : kCarModes) {
    const std::string car = std::string("car/") + kCarName + "/" + mode;
    const std::string txt = car + "/txt/";
    if (!tree.MakeFolder(car + "/txt") || !Write(tree, txt + "t1.tex", t1, TEXW_RGB_565) ||
        !Write(tree, txt + "t4.tex", glass, TEXW_ARGB_8332) || !Write(tree, txt + "t4_2.tex", inside, TEXW_RGB_565) ||
        !Write(tree, txt + "t12.tex", metric, TEXW_RGB_565) ||
        !Write(tree, txt + "t12_2.tex", imperial, TEXW_RGB_565) ||
        // 16-bit with the alpha in the high byte, as the Glide build writes
        // the shadow into it every frame.
        !Write(tree, txt + "shadow.tex", mode == std::string("multi") ? smallShadow : shadow,
               TEXW_ARGB_8332) ||
        !WriteCarDirtTextures(tree, txt)) {
      return false;
    }
    for (size_t i = 0; i < sizeof kPaints / sizeof kPaints[0]; ++i) {
      if (!WritePaintFolder(tree, txt + kPaints[i].name + "/", &paints[3 * i])) return false;
    }
  }
  return true;
}

bool car_gen::WriteCarPaint(DataTree& tree, const std::vector<std::string>& txts, const char* name,
                            paint::Colour body, paint::Colour stripe) {
  const PaintFolder p = {name, body, stripe};
  const TexPixels images[3] = {
      paint::Painted(256, 256, [&](float u, float v) { return T9(p, u, v); }),
      paint::Painted(256, 256, [&](float u, float v) { return T10(p, u, v); }),
      paint::Painted(256, 256, [&](float u, float v) { return T11(p, u, v); })};
  for (const std::string& txt : txts) {
    if (!WritePaintFolder(tree, txt + name + "/", images)) return false;
  }
  return true;
}
