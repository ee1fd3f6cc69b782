// The menu screens' backgrounds and the credit pictures. Each screen family
// has its own 640 x 480 scene, "Menu/<family>.tga" for main, options,
// event, drive, garage, vehicle, crew, network, tables and info: sky, far
// ridges, rolling dunes and an off-roader on a dirt track, in the family's
// light (dawn, noon, dusk), with darkened panels where the family's layouts
// put their items, a pale title strip at the top (the screen title is drawn
// in black) and a pale strip at the bottom for the version line. The main
// background is stored run-length encoded, the options one top-down, the
// others bottom-up, so the sample data exercises every way the picture
// reader takes them.
//
// The credits, "Menu/about_002.tga" and "Menu/about_003.tga", follow the
// title picture "Menu/about_001.tga": the team by role over a dusk scene.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gendata/HudCanvas.h"
#include "gendata/Modules.h"
#include "gendata/Noise.h"

namespace {

using hud_art::Canvas;
using hud_art::Circle;
using hud_art::Polygon;
using hud_art::RoundRect;
using paint::Colour;
using paint::Mix;
using paint::Shade;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

const Colour kAmber = {232, 176, 48};
const Colour kPale = {236, 226, 204};

// The light of a scene.
struct Light {
  Colour skyTop, skyHorizon;
  Colour ridge, dune, ground;
  float sunX, sunY;
  Colour sun;
};

const Light kDawn = {{58, 72, 120},  {236, 170, 120}, {104, 92, 128}, {212, 150, 100},
                     {150, 104, 70}, 120,             190,            {255, 226, 170}};
const Light kNoon = {{64, 120, 196}, {190, 216, 236}, {112, 128, 150}, {222, 184, 120},
                     {168, 128, 80}, 470,             80,              {255, 250, 230}};
const Light kDusk = {{30, 26, 64},  {214, 110, 70}, {70, 52, 86}, {176, 104, 70},
                     {110, 70, 50}, 520,            200,          {255, 190, 120}};

struct Panel {
  float x0, y0, x1, y1;
};

struct Family {
  const char* file;
  const Light* light;
  int seed;
  float vehicleX;       // where the off-roader stands; none below 0
  bool vehicleFacesLeft;
  std::vector<Panel> panels;
};

// A ridge line: y of the skyline at x.
float RidgeY(float x, float base, float amplitude, float scale, int seed) {
  return base - amplitude * noise::Fractal(x / scale, 0.5f, 4, seed);
}

Colour SceneColour(const Family& family, float x, float y) {
  const Light& light = *family.light;
  Colour c = Mix(light.skyTop, light.skyHorizon, std::fmin(y / 230.0f, 1.0f));
  const float sunDistance = std::hypot(x - light.sunX, y - light.sunY);
  c = Mix(c, light.sun, std::exp(-sunDistance * sunDistance / 3000.0f));
  if (sunDistance < 20) c = light.sun;
  if (y > RidgeY(x, 240, 110, 260, family.seed)) {
    c = Mix(light.ridge, light.skyHorizon, 0.25f);
  }
  if (y > RidgeY(x, 300, 60, 180, family.seed + 1)) {
    const float shade = 0.85f + 0.2f * noise::Fractal(x / 60.0f, y / 30.0f, 3, family.seed + 2);
    c = Shade(light.dune, shade);
  }
  if (y > RidgeY(x, 360, 30, 120, family.seed + 3)) {
    const float grain = 0.8f + 0.3f * noise::Fractal(x / 14.0f, y / 7.0f, 3, family.seed + 4);
    c = Shade(light.ground, grain * (0.8f + 0.4f * (y - 340) / 140));
  }
  return c;
}

// The dirt track from the foreground into the dunes.
void DrawTrack(Canvas& canvas, const Family& family) {
  const Colour rut = Shade(family.light->ground, 0.6f);
  canvas.Fill(
      [&](float x, float y) {
        if (y < 330) return false;
        const float centre = 320 + 140 * std::sin((y - 330) / 60.0f + family.seed);
        const float half = 6 + (y - 330) * 0.5f;
        const float offset = std::fabs(x - centre);
        return std::fabs(offset - half) < 1.5f + (y - 330) * 0.03f;
      },
      {rut.r, rut.g, rut.b, 200});
}

// An off-roader in side view standing on the ground at (x, y).
void DrawVehicle(Canvas& canvas, float x, float y, bool facesLeft, const Colour& paintColour) {
  const float d = facesLeft ? -1.0f : 1.0f;
  const auto at = [&](float dx, float dy) { return std::pair<float, float>(x + d * dx, y + dy); };
  const Colour dark = {26, 22, 28};
  canvas.Fill(Polygon({at(-70, -24), at(72, -24), at(76, -6), at(-72, -6)}), Shade(paintColour, 0.8f));
  canvas.Fill(Polygon({at(-66, -24), at(-58, -58), at(20, -58), at(44, -24)}), paintColour);
  canvas.Fill(Polygon({at(-52, -28), at(-46, -52), at(-12, -52), at(-12, -28)}), {150, 170, 196});
  canvas.Fill(Polygon({at(-6, -28), at(-6, -52), at(16, -52), at(34, -28)}), {150, 170, 196});
  canvas.Fill(Polygon({at(-64, -62), at(16, -62), at(16, -58), at(-64, -58)}), dark);  // roof rack
  canvas.Fill(Polygon({at(60, -20), at(72, -20), at(72, -14), at(60, -14)}), {255, 236, 170});
  for (const float wheel : {-44.0f, 46.0f}) {
    canvas.Fill(Circle(x + d * wheel, y - 2, 19), dark);
    canvas.Fill(Circle(x + d * wheel, y - 2, 8), {150, 146, 140});
  }
  // Dust behind it, thinning out.
  const float dustX = x - d * 100, dustY = y - 10;
  canvas.FillWith(
      [&](float px, float py) {
        const float dx = (px - dustX) / 60, dy = (py - dustY) / 18;
        return dx * dx + dy * dy < 1;
      },
      [&](float px, float py) {
        const float dx = (px - dustX) / 60, dy = (py - dustY) / 18;
        const float thin = 1 - std::sqrt(dx * dx + dy * dy);
        return Colour{226, 200, 160, 140 * thin * (0.6f + 0.4f * noise::Fractal(px / 90, py / 90, 4, 5))};
      });
}

// A darkened panel with a thin amber edge.
void DarkenPanel(Canvas& canvas, const Panel& p) {
  for (int y = int(p.y0); y < int(p.y1); ++y) {
    for (int x = int(p.x0); x < int(p.x1); ++x) {
      Colour c = canvas.At(x, y);
      const bool edge = x == int(p.x0) || y == int(p.y0) || x == int(p.x1) - 1 || y == int(p.y1) - 1;
      c = edge ? kAmber : Mix(Shade(c, 0.25f), {12, 16, 30}, 0.35f);
      c.a = 255;
      canvas.Set(x, y, c);
    }
  }
}

// The title strip, the version strip and the band of the default buttons.
void DrawStrips(Canvas& canvas) {
  canvas.Fill(RoundRect(0, 0, kWidth, 24, 0), kPale);
  canvas.Fill(RoundRect(0, 24, kWidth, 26, 0), kAmber);
  canvas.Fill(RoundRect(0, 412, kWidth, 452, 0), {10, 12, 20, 150});
  canvas.Fill(RoundRect(0, 452, kWidth, 456, 0), kAmber);
  canvas.Fill(RoundRect(0, 456, kWidth, kHeight, 0), kPale);
}

Canvas Scene(const Family& family) {
  Canvas canvas(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Colour c = SceneColour(family, x + 0.5f, y + 0.5f);
      c.a = 255;
      canvas.Set(x, y, c);
    }
  }
  DrawTrack(canvas, family);
  if (family.vehicleX >= 0) DrawVehicle(canvas, family.vehicleX, 404, family.vehicleFacesLeft, {196, 64, 40});
  return canvas;
}

// The 18-byte header of a 24-bit true-colour picture; rows bottom-up.
std::vector<uint8_t> TgaHeader(int type) {
  std::vector<uint8_t> tga(18, 0);
  tga[2] = uint8_t(type);
  tga[12] = uint8_t(kWidth & 255);
  tga[13] = uint8_t(kWidth >> 8);
  tga[14] = uint8_t(kHeight & 255);
  tga[15] = uint8_t(kHeight >> 8);
  tga[16] = 24;
  return tga;
}

// Blue, green, red of pixel (x, row) of the top-down rgb.
void PutPixel(std::vector<uint8_t>& out, const std::vector<uint8_t>& rgb, size_t pixel) {
  out.insert(out.end(), {rgb[pixel * 3 + 2], rgb[pixel * 3 + 1], rgb[pixel * 3]});
}

std::vector<uint8_t> TgaBottomUp(const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> tga = TgaHeader(2);
  for (int row = kHeight - 1; row >= 0; --row) {
    for (int x = 0; x < kWidth; ++x) PutPixel(tga, rgb, size_t(row) * kWidth + x);
  }
  return tga;
}

// Run-length encoded, bottom-up: runs of equal pixels and raw packets, each
// at most 128 pixels and within one row.
std::vector<uint8_t> TgaRunLength(const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> tga = TgaHeader(10);
  const auto same = [&rgb](size_t a, size_t b) {
    return rgb[a * 3] == rgb[b * 3] && rgb[a * 3 + 1] == rgb[b * 3 + 1] && rgb[a * 3 + 2] == rgb[b * 3 + 2];
  };
  for (int row = kHeight - 1; row >= 0; --row) {
    const size_t first = size_t(row) * kWidth, end = first + kWidth;
    size_t i = first;
    while (i < end) {
      size_t run = 1;
      while (i + run < end && run < 128 && same(i, i + run)) ++run;
      if (run >= 2) {
        tga.push_back(uint8_t(127 + run));
        PutPixel(tga, rgb, i);
        i += run;
        continue;
      }
      size_t raw = 1;
      while (i + raw < end && raw < 128 && !(i + raw + 1 < end && same(i + raw, i + raw + 1))) ++raw;
      tga.push_back(uint8_t(raw - 1));
      for (size_t k = 0; k < raw; ++k) PutPixel(tga, rgb, i + k);
      i += raw;
    }
  }
  return tga;
}

// The panels follow the layouts: menu rows stand about the middle from
// y 30 (nine rows) down to the button band, field lists and two columns span
// the width, the vehicle preview turns in the open sky above the fields
// under it, the figures' preview left of the fields in the second column,
// information pages fill the first column; the model pages have the whole
// scene.
std::vector<Family> Families() {
  const Panel rows = {150, 26, 490, 410};
  const Panel wide = {12, 30, 628, 404};
  const Panel leftColumn = {12, 30, 318, 404};
  return {
      {"Menu/main.tga", &kDawn, 11, 540, true, {rows}},
      {"Menu/options.tga", &kNoon, 23, 560, true, {wide}},
      {"Menu/event.tga", &kNoon, 37, 100, false, {{200, 26, 440, 410}}},
      {"Menu/drive.tga", &kDusk, 43, 500, true, {{12, 176, 318, 404}}},
      {"Menu/garage.tga", &kNoon, 47, -1, false, {wide}},
      {"Menu/vehicle.tga", &kNoon, 41, -1, false, {{12, 186, 628, 404}}},
      {"Menu/showroom.tga", &kNoon, 31, -1, false, {}},
      {"Menu/crew.tga", &kDawn, 59, -1, false, {{322, 30, 628, 404}}},
      {"Menu/network.tga", &kDusk, 53, 540, true, {wide}},
      {"Menu/tables.tga", &kDawn, 67, 570, true, {{40, 30, 600, 404}}},
      {"Menu/info.tga", &kNoon, 79, 500, true, {leftColumn}},
  };
}

// Lines of one credit picture: role in amber, then the names in pale type.
struct CreditLine {
  const char* text;
  bool role;
};

bool CreditPicture(const std::vector<CreditLine>& lines, std::vector<uint8_t>* rgb) {
  const Family family = {"", &kDusk, 97, 540, true, {{120, 60, 520, 420}}};
  Canvas canvas = Scene(family);
  DarkenPanel(canvas, family.panels[0]);
  glyphs::Font role, name;
  if (!role.Open("DejaVuSans-Bold.ttf", 15) || !name.Open("DejaVuSans.ttf", 17)) return false;
  int baseline = 100;
  for (size_t i = 0; i < lines.size(); ++i) {
    const CreditLine& line = lines[i];
    glyphs::Font& face = line.role ? role : name;
    const int x = (kWidth - hud_art::TextAdvance(face, line.text)) / 2;
    canvas.Lay(hud_art::TextCoverage(face, line.text, kWidth, kHeight, x, baseline),
               line.role ? kAmber : kPale);
    // A new role leaves a gap.
    baseline += i + 1 < lines.size() && lines[i + 1].role ? 36 : 24;
  }
  *rgb = canvas.Rgb();
  return true;
}

}  // namespace

bool WriteMenuBackgrounds(DataTree& tree) {
  for (const Family& family : Families()) {
    Canvas canvas = Scene(family);
    for (const Panel& panel : family.panels) DarkenPanel(canvas, panel);
    DrawStrips(canvas);
    const std::vector<uint8_t> rgb = canvas.Rgb();
    const std::string file = family.file;
    const std::vector<uint8_t> tga = file == "Menu/main.tga"      ? TgaRunLength(rgb)
                                     : file == "Menu/options.tga" ? Tga24(rgb, kWidth, kHeight)
                                                                  : TgaBottomUp(rgb);
    if (!tree.WriteFile(file, tga)) return false;
  }
  const std::vector<std::vector<CreditLine>> pages = {
      {{"Design and programming", true},
       {"Mira Tallow", false},
       {"Oskar Vend", false},
       {"Physics", true},
       {"Jonas Rell", false},
       {"Terrain and art", true},
       {"Ilka Sorn", false},
       {"Pavel Drey", false},
       {"Sound and music", true},
       {"Tessa Quill", false}},
      {{"Tracks and events", true},
       {"Bruno Kalt", false},
       {"Testing", true},
       {"Nadia Ferr", false},
       {"Lio Hask", false},
       {"Thanks to", true},
       {"everyone who drove the early builds", false},
       {"The Grolvane team", true}},
  };
  for (size_t page = 0; page < pages.size(); ++page) {
    std::vector<uint8_t> rgb;
    if (!CreditPicture(pages[page], &rgb)) return false;
    char path[32];
    std::snprintf(path, sizeof path, "Menu/about_%03d.tga", int(page) + 2);
    if (!tree.WriteFile(path, Tga24(rgb, kWidth, kHeight))) return false;
  }
  return true;
}
