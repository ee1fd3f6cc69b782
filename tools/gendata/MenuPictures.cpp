// The menu's own pictures. "Menu/legal.tga" is the second start picture: the
// notices in light type on dark. "Menu/about_001.tga" is the background every
// menu screen starts from (and the exit picture): a survey map of rough
// country with tyre tracks across it, the title strip at the top and a pale
// strip at the bottom for the version line the menu writes in black. The
// sheets of texture slots 5 and 8, "Menu/menu0.32a" (the pointer, button
// plates, arrows, boxes) and "Menu/menu1.32a" (panel pieces and the 4x4
// badge), have one-bit alpha. "Cfg/MenuTxts.cfg" names the menu sprites:
// 0 to 5 the six pieces of the background over texture slots 0 .. 4, cut as
// the splash cuts a full-screen picture, and 6 the pointer.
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
constexpr int kSheetSide = 256;

// Every pixel from colour(x, y), opaque.
void Paint(Canvas& canvas, Colour (*colour)(float x, float y)) {
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      Colour c = colour(x + 0.5f, y + 0.5f);
      c.a = 255;
      canvas.Set(x, y, c);
    }
  }
}

std::vector<uint8_t> Rgb(const Canvas& canvas) {
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t(canvas.Width()) * canvas.Height() * 3);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Colour c = canvas.At(x, y);
      rgb.insert(rgb.end(), {paint::Byte(c.r), paint::Byte(c.g), paint::Byte(c.b)});
    }
  }
  return rgb;
}

// Lays one line of text centred on the canvas at the baseline.
bool Centred(Canvas& canvas, const char* font, int size, const std::string& latin1, int baseline,
             Colour colour) {
  glyphs::Font face;
  if (!face.Open(font, size)) return false;
  const int x = (canvas.Width() - hud_art::TextAdvance(face, latin1)) / 2;
  canvas.Lay(hud_art::TextCoverage(face, latin1, canvas.Width(), canvas.Height(), x, baseline),
             colour);
  return true;
}

// ---------------------------------------------------------------------------
// Legal picture

Colour LegalBackground(float x, float y) {
  const float glow = std::exp(-((x - 320) * (x - 320) + (y - 200) * (y - 200)) / 90000.0f);
  return Mix({14, 11, 9}, {58, 40, 24}, glow);
}

bool LegalPicture(std::vector<uint8_t>* rgb) {
  Canvas canvas(kWidth, kHeight);
  Paint(canvas, LegalBackground);
  const Colour gold = {232, 176, 48};
  const Colour light = {226, 218, 204};
  canvas.Fill(RoundRect(170, 150, 470, 153, 0), gold);
  canvas.Fill(RoundRect(170, 330, 470, 333, 0), gold);
  struct Line {
    const char* font;
    int size;
    const char* text;
    int baseline;
    Colour colour;
  };
  const Line lines[] = {
      {"DejaVuSans-Bold.ttf", 30, "GROLVANE", 128, gold},
      {"DejaVuSans.ttf", 14, "\xA9 2026 The Grolvane team. All rights reserved.", 190, light},
      {"DejaVuSans.ttf", 14, "The vehicles, places and drivers of this game are invented;", 226, light},
      {"DejaVuSans.ttf", 14, "any likeness to real ones is coincidental.", 246, light},
      {"DejaVuSans.ttf", 14, "Off the screen, drive off-road only where it is allowed,", 282, light},
      {"DejaVuSans.ttf", 14, "and tread lightly.", 302, light},
      {"DejaVuSans.ttf", 11, "Made in Linux with free tools.", 400, Shade(light, 0.7f)},
  };
  for (const Line& line : lines) {
    if (!Centred(canvas, line.font, line.size, line.text, line.baseline, line.colour)) return false;
  }
  *rgb = Rgb(canvas);
  return true;
}

// ---------------------------------------------------------------------------
// Menu background

// Height of the surveyed ground, in contour intervals.
float Relief(float x, float y) {
  return 9 * noise::Fractal(x / 640.0f, y / 640.0f, 4, 4711) + 0.004f * (x - y);
}

Colour MapColour(float x, float y) {
  const float h = Relief(x, y);
  const Colour low = {196, 168, 120}, high = {150, 128, 92};
  Colour c = Mix(low, high, std::fmin(std::fmax((h - 3) / 5, 0.0f), 1.0f));
  c = Shade(c, 0.94f + 0.1f * noise::Fractal(x / 80.0f, y / 80.0f, 2, 99));
  // Contour lines: every interval thin, every fifth bold.
  const float fraction = h - std::floor(h);
  const float distance = std::fmin(fraction, 1 - fraction);
  const bool bold = int(std::floor(h + 0.5f)) % 5 == 0;
  if (distance < (bold ? 0.05f : 0.025f)) c = Mix(c, {112, 72, 40}, bold ? 0.75f : 0.5f);
  // The grid of the survey sheet.
  if (std::fmod(x, 80.0f) < 1 || std::fmod(y, 80.0f) < 1) c = Mix(c, {92, 110, 128}, 0.35f);
  return c;
}

// Two tyre tracks swinging across the map.
void DrawTracks(Canvas& canvas) {
  const Colour tread = {70, 48, 32, 150};
  const auto trackY = [](float x, float offset) {
    return 300 + 90 * std::sin(x / 150.0f) - x * 0.15f + offset;
  };
  canvas.Fill(
      [&](float x, float y) {
        return std::fabs(y - trackY(x, -7)) < 2.5f || std::fabs(y - trackY(x, 7)) < 2.5f;
      },
      tread);
}

bool AboutPicture(std::vector<uint8_t>* rgb) {
  Canvas canvas(kWidth, kHeight);
  Paint(canvas, MapColour);
  DrawTracks(canvas);
  const Colour gold = {232, 176, 48};
  // The title strip and the pale version strip.
  canvas.Fill(RoundRect(0, 0, kWidth, 58, 0), {24, 20, 22, 220});
  canvas.Fill(RoundRect(0, 58, kWidth, 61, 0), gold);
  canvas.Fill(RoundRect(0, 452, kWidth, 476, 0), {236, 226, 204, 230});
  canvas.Fill(RoundRect(0, 449, kWidth, 452, 0), gold);
  if (!Centred(canvas, "DejaVuSans-Bold.ttf", 32, "GROLVANE", 42, gold)) return false;
  // A compass rose in the corner of the sheet.
  canvas.Fill(hud_art::Ring(576, 390, 26, 29), {112, 72, 40, 200});
  canvas.Fill(Polygon({{576, 356}, {583, 390}, {576, 424}, {569, 390}}), {112, 72, 40, 220});
  canvas.Fill(Polygon({{542, 390}, {576, 383}, {610, 390}, {576, 397}}), {112, 72, 40, 160});
  *rgb = Rgb(canvas);
  return true;
}

// ---------------------------------------------------------------------------
// Sprite sheets of slots 5 and 8

// The pointer: an arrow with its tip at the cell's top-left texel.
constexpr int kPointerW = 20, kPointerH = 28;

void DrawPointer(Canvas& sheet) {
  const auto arrow = Polygon({{1, 1}, {1, 22}, {6.5f, 17}, {16, 17}});
  const auto tail = Polygon({{5, 15}, {9, 13}, {14, 25}, {10, 27}});
  sheet.Fill([&](float x, float y) { return arrow(x, y) || tail(x, y); }, {250, 250, 244});
  sheet.Outline({20, 16, 14}, 1.2f);
}

void DrawMenu0(Canvas& sheet) {
  Canvas pointer(kPointerW, kPointerH);
  DrawPointer(pointer);
  sheet.Put(pointer, 0, 0);
  // Button plates, plain and lit, 200 x 28 from row 40.
  const Colour plates[] = {{62, 54, 48}, {216, 150, 36}};
  for (int lit = 0; lit < 2; ++lit) {
    const float top = 40 + lit * 32.0f;
    sheet.Fill(RoundRect(0, top, 200, top + 28, 6), Shade(plates[lit], 0.6f));
    sheet.Fill(RoundRect(2, top + 2, 198, top + 26, 5), plates[lit]);
    sheet.Fill(RoundRect(4, top + 3, 196, top + 12, 4), {255, 255, 255, 40});
  }
  // Left and right arrows, plain and lit, 16 x 16 from (0, 112).
  for (int lit = 0; lit < 2; ++lit) {
    const Colour c = lit ? Colour{255, 208, 0} : Colour{236, 226, 204};
    const float x = lit * 40.0f, y = 112;
    sheet.Fill(Polygon({{x + 14, y + 1}, {x + 14, y + 15}, {x + 2, y + 8}}), c);
    sheet.Fill(Polygon({{x + 20, y + 1}, {x + 20, y + 15}, {x + 32, y + 8}}), c);
  }
  // Check boxes off and on, 16 x 16 from (0, 136).
  for (int on = 0; on < 2; ++on) {
    const float x = on * 20.0f, y = 136;
    sheet.Fill(RoundRect(x, y, x + 16, y + 16, 2), {236, 226, 204});
    sheet.Fill(RoundRect(x + 2, y + 2, x + 14, y + 14, 1), {40, 34, 30});
    if (on) sheet.Fill(RoundRect(x + 4, y + 4, x + 12, y + 12, 1), {255, 208, 0});
  }
}

void DrawMenu1(Canvas& sheet) {
  // A panel corner and its edges: 32 x 32 corner, 32-texel edge strips.
  const Colour frame = {232, 176, 48}, fill = {24, 20, 22, 230};
  sheet.Fill(RoundRect(0, 0, 64, 64, 14), frame);
  sheet.Fill(RoundRect(3, 3, 61, 61, 11), fill);
  sheet.Fill(RoundRect(72, 0, 104, 64, 0), fill);
  sheet.Fill(RoundRect(72, 0, 104, 3, 0), frame);
  // The 4x4 badge: a round plate with the side view of an off-roader.
  const float cx = 192, cy = 64;
  sheet.Fill(Circle(cx, cy, 60), {62, 54, 48});
  sheet.Fill(Circle(cx, cy, 56), {216, 150, 36});
  const Colour body = {32, 26, 34};
  sheet.Fill(Polygon({{cx - 44, cy - 6}, {cx + 44, cy - 6}, {cx + 44, cy + 14}, {cx - 44, cy + 14}}),
             body);
  sheet.Fill(Polygon({{cx - 36, cy - 6}, {cx - 32, cy - 30}, {cx + 14, cy - 30}, {cx + 28, cy - 6}}),
             body);
  sheet.Fill(Polygon({{cx - 28, cy - 9}, {cx - 25, cy - 26}, {cx - 4, cy - 26}, {cx - 4, cy - 9}}),
             {150, 150, 170});
  sheet.Fill(Polygon({{cx, cy - 9}, {cx, cy - 26}, {cx + 12, cy - 26}, {cx + 22, cy - 9}}),
             {150, 150, 170});
  for (const float wheel : {-26.0f, 26.0f}) {
    sheet.Fill(Circle(cx + wheel, cy + 16, 13), {16, 14, 18});
    sheet.Fill(Circle(cx + wheel, cy + 16, 5), {140, 138, 146});
  }
}

// ---------------------------------------------------------------------------
// Cfg/MenuTxts.cfg

struct SpriteLine {
  int u, v, w, h, x, y, slot;
};

// As the splash cuts a full-screen picture: top left, top middle, bottom
// left, bottom middle, then the right strip folded into slot 2, its top in
// the left half and its bottom in the right half.
constexpr SpriteLine kMenuSprites[] = {
    {0, 0, 256, 256, 0, 0, 0},     {0, 0, 256, 256, 256, 0, 1},
    {0, 0, 256, 224, 0, 256, 3},   {0, 0, 256, 224, 256, 256, 4},
    {0, 0, 128, 256, 512, 0, 2},   {128, 0, 128, 224, 512, 256, 2},
    {0, 0, kPointerW, kPointerH, 320, 240, 5},  // the pointer, tip at its place
};

std::string MenuTxts() {
  std::string text =
      "; menu sprites: u, v, w, h in texels of the slot's 256 x 256 texture,\n"
      "; x, y the default place on the 640 x 480 screen, texture slot\n"
      "[Textures]\n";
  int key = 0;
  for (const SpriteLine& s : kMenuSprites) {
    char line[96];
    std::snprintf(line, sizeof line, "Txt%d=%d,%d,%d,%d,%d,%d,%d\n", key++, s.u, s.v, s.w, s.h, s.x,
                  s.y, s.slot);
    text += line;
  }
  return Crlf(text);
}

}  // namespace

bool WriteMenuPictures(DataTree& tree) {
  std::vector<uint8_t> legal, about;
  if (!LegalPicture(&legal) || !AboutPicture(&about)) return false;
  Canvas menu0(kSheetSide, kSheetSide), menu1(kSheetSide, kSheetSide);
  DrawMenu0(menu0);
  DrawMenu1(menu1);
  const std::string sprites = MenuTxts();
  return tree.MakeFolder("Menu") &&
         tree.WriteFile("Menu/legal.tga", Tga24(legal, kWidth, kHeight)) &&
         tree.WriteFile("Menu/about_001.tga", Tga24(about, kWidth, kHeight)) &&
         tree.WriteFile("Menu/menu0.32a", menu0.OneBitRgba()) &&
         tree.WriteFile("Menu/menu1.32a", menu1.OneBitRgba()) &&
         tree.WriteFile("Cfg/menutxts.cfg", std::vector<uint8_t>(sprites.begin(), sprites.end()));
}
