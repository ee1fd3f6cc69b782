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
#include <algorithm>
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
constexpr int kMenuSpriteCount = 71;  // Txt0 .. Txt70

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
  *rgb = canvas.Rgb();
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
  if (!Centred(canvas, "DejaVuSans-Bold.ttf", 32, "GROLVANE", 42, gold) ||
      !Centred(canvas, "DejaVuSans-Bold.ttf", 16, "A game by the Grolvane team", 96, {70, 44, 24})) {
    return false;
  }
  // A compass rose in the corner of the sheet.
  canvas.Fill(hud_art::Ring(576, 390, 26, 29), {112, 72, 40, 200});
  canvas.Fill(Polygon({{576, 356}, {583, 390}, {576, 424}, {569, 390}}), {112, 72, 40, 220});
  canvas.Fill(Polygon({{542, 390}, {576, 383}, {610, 390}, {576, 397}}), {112, 72, 40, 160});
  *rgb = canvas.Rgb();
  return true;
}

// ---------------------------------------------------------------------------
// Sprite sheets of slots 5 and 8
//
// One colour scheme for every control: slate faces with a bevel (light top
// and left, dark bottom and right) inside a dark rim; under the pointer the
// face brightens and the rim turns amber; pressed, the bevel is inverted and
// the face darker; hidden or disabled, a dim face with a faint bevel. The
// game writes the captions over the blank plates in white.

// The four forms of a control, in sprite order: base, +1, +2, +3.
enum Form { NORMAL, HOVER, PRESSED, DIMMED };

const Colour kAmber = {232, 176, 48};
const Colour kRim = {18, 16, 20};

struct Look {
  Colour top, bottom;  // the face's gradient
  Colour rim;
  Colour light, dark;  // bevel edges
};

Look FormLook(Form form) {
  switch (form) {
    case HOVER:
      return {{104, 116, 146}, {64, 74, 100}, kAmber, {170, 182, 212}, {36, 40, 56}};
    case PRESSED:
      return {{36, 42, 58}, {58, 66, 88}, kAmber, {24, 26, 36}, {120, 130, 160}};
    case DIMMED:
      return {{60, 60, 66}, {46, 46, 52}, {30, 30, 34}, {78, 78, 86}, {36, 36, 40}};
    default:
      return {{82, 94, 124}, {46, 54, 76}, kRim, {150, 162, 192}, {26, 30, 44}};
  }
}

// A bevelled plate filling the rectangle [x0, x1) x [y0, y1).
void Plate(Canvas& sheet, float x0, float y0, float x1, float y1, const Look& look, float bevel = 2) {
  const float height = y1 - y0;
  sheet.FillWith(RoundRect(x0, y0, x1, y1, 0), [&](float x, float y) {
    const float left = x - x0, top = y - y0, right = x1 - x, bottom = y1 - y;
    if (std::fmin(std::fmin(left, top), std::fmin(right, bottom)) < 1) return look.rim;
    // Where two edges meet, the diagonal parts them.
    if (top < 1 + bevel && top <= right) return look.light;
    if (left < 1 + bevel && left <= bottom) return look.light;
    if (bottom < 1 + bevel || right < 1 + bevel) return look.dark;
    return Mix(look.top, look.bottom, top / height);
  });
}

// A triangle pointing left (dir -1) or right (+1) in the box.
void Arrowhead(Canvas& sheet, float x0, float y0, float w, float h, int dir, Colour colour) {
  const float cx = x0 + w / 2, cy = y0 + h / 2, half = std::fmin(w, h) * 0.28f;
  sheet.Fill(Polygon({{cx + dir * half, cy}, {cx - dir * half, cy - half * 1.2f},
                      {cx - dir * half, cy + half * 1.2f}}),
             colour);
}

// A triangle pointing up (dir -1) or down (+1).
void Chevron(Canvas& sheet, float x0, float y0, float w, float h, int dir, Colour colour) {
  const float cx = x0 + w / 2, cy = y0 + h / 2, half = std::fmin(w, h) * 0.3f;
  sheet.Fill(Polygon({{cx, cy + dir * half}, {cx - half * 1.2f, cy - dir * half},
                      {cx + half * 1.2f, cy - dir * half}}),
             colour);
}

Colour GlyphColour(Form form) {
  switch (form) {
    case HOVER:
      return {255, 214, 90};
    case PRESSED:
      return {200, 150, 40};
    case DIMMED:
      return {96, 96, 104};
    default:
      return {236, 226, 204};
  }
}

// Text centred in the box [x0, x0 + w) with its baseline at `baseline`.
bool CentredLabel(Canvas& sheet, const char* font, int size, const std::string& text, int x0, int w,
                  int baseline, Colour colour) {
  glyphs::Font face;
  if (!face.Open(font, size)) return false;
  const int x = x0 + (w - hud_art::TextAdvance(face, text)) / 2;
  sheet.Lay(hud_art::TextCoverage(face, text, sheet.Width(), sheet.Height(), x, baseline), colour);
  return true;
}

// Rectangles of the sheets, in texels.
struct Cell {
  int u, v, w, h;
};

// Slot 5, "Menu/menu0.32a": the pointer, the controls in their forms.
constexpr Cell kPointerCell = {0, 0, 20, 28};
constexpr int kArrowW = 20, kArrowH = 22;
constexpr Cell kLeftArrows = {24, 0, kArrowW, kArrowH};    // four forms side by side
constexpr Cell kRightArrows = {112, 0, kArrowW, kArrowH};
constexpr int kButtonW = 128, kButtonH = 30;
constexpr Cell kButtons = {0, 32, kButtonW, kButtonH};      // four forms one under another
constexpr int kDialogW = 72, kDialogH = 20;
constexpr Cell kDialogA = {132, 32, kDialogW, kDialogH};    // three forms one under another
constexpr Cell kDialogB = {132, 98, kDialogW, kDialogH};
constexpr Cell kScrollUp = {208, 32, 16, 16};               // three forms one under another
constexpr Cell kScrollDown = {226, 32, 16, 16};
constexpr Cell kThumb = {208, 88, 16, 24};                  // normal, then pressed to its right

// Slot 8, "Menu/menu1.32a": title bars, field and table pieces.
constexpr Cell kTitleBar = {0, 0, 160, 14};
constexpr Cell kMessageBar = {0, 16, 160, 14};
constexpr Cell kFrameEnd = {0, 32, 6, 22};
constexpr Cell kFrameFill = {8, 32, 16, 22};
constexpr Cell kLabelStart = {26, 32, 10, 22};
constexpr Cell kRowEnd = {38, 32, 6, 22};
constexpr Cell kHeaderStart = {46, 32, 26, 22};
constexpr Cell kBarMark = {74, 32, 68, 18};
constexpr Cell kBar = {144, 32, 6, 16};
constexpr Cell kBoxFill = {152, 32, 16, 16};
constexpr Cell kDivider = {170, 32, 2, 16};
constexpr Cell kBorder = {174, 32, 4, 4};
constexpr Cell kBox = {180, 32, 8, 8};
constexpr Cell kRowNumbers = {0, 60, 26, 22};  // 1..5 on this row, 6..10 on the next
constexpr Cell kBadge = {128, 128, 128, 128};

// The pointer: an arrow with its tip at the cell's top-left texel.
void DrawPointer(Canvas& sheet) {
  const auto arrow = Polygon({{1, 1}, {1, 22}, {6.5f, 17}, {16, 17}});
  const auto tail = Polygon({{5, 15}, {9, 13}, {14, 25}, {10, 27}});
  sheet.Fill([&](float x, float y) { return arrow(x, y) || tail(x, y); }, {250, 250, 244});
  sheet.Outline({20, 16, 14}, 1.2f);
}

// The 4x4 badge: a round plate with the side view of an off-roader.
bool DrawBadge(Canvas& sheet, float cx, float cy) {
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
  return true;
}

bool DrawMenu0(Canvas& sheet) {
  Canvas pointer(kPointerCell.w, kPointerCell.h);
  DrawPointer(pointer);
  sheet.Put(pointer, kPointerCell.u, kPointerCell.v);
  for (int f = NORMAL; f <= DIMMED; ++f) {
    const Form form = Form(f);
    const Look look = FormLook(form);
    const float lx = float(kLeftArrows.u + f * kArrowW), rx = float(kRightArrows.u + f * kArrowW);
    Plate(sheet, lx, 0, lx + kArrowW, kArrowH, look, 1);
    Plate(sheet, rx, 0, rx + kArrowW, kArrowH, look, 1);
    Arrowhead(sheet, lx, 0, kArrowW, kArrowH, -1, GlyphColour(form));
    Arrowhead(sheet, rx, 0, kArrowW, kArrowH, 1, GlyphColour(form));
    const float by = float(kButtons.v + f * kButtonH);
    Plate(sheet, 0, by, kButtonW, by + kButtonH, look, 2);
  }
  for (int f = NORMAL; f <= PRESSED; ++f) {
    const Look look = FormLook(Form(f));
    for (const Cell& c : {kDialogA, kDialogB}) {
      const float y = float(c.v + f * (kDialogH + 2));
      Plate(sheet, float(c.u), y, float(c.u + c.w), y + c.h, look, 1);
    }
    for (int down = 0; down < 2; ++down) {
      const Cell& c = down ? kScrollDown : kScrollUp;
      const float y = float(c.v + f * 18);
      Plate(sheet, float(c.u), y, float(c.u + c.w), y + c.h, look, 1);
      Chevron(sheet, float(c.u), y, float(c.w), float(c.h), down ? 1 : -1, GlyphColour(Form(f)));
    }
  }
  for (int pressed = 0; pressed < 2; ++pressed) {
    const float x = float(kThumb.u + pressed * 18);
    Plate(sheet, x, float(kThumb.v), x + kThumb.w, float(kThumb.v + kThumb.h),
          FormLook(pressed ? PRESSED : NORMAL), 1);
    for (int line = 0; line < 3; ++line) {
      const float y = float(kThumb.v + 8 + 4 * line);
      sheet.Fill(RoundRect(x + 4, y, x + 12, y + 1, 0), kAmber);
    }
  }
  return true;
}

// A field's recessed frame: dark face, shadow at the top, light at the bottom.
const Look kRecess = {{20, 22, 30}, {34, 38, 50}, kRim, {12, 12, 18}, {92, 100, 124}};

bool DrawMenu1(Canvas& sheet) {
  const Look bar = {{96, 108, 140}, {40, 46, 66}, kRim, {150, 162, 192}, {26, 30, 44}};
  Plate(sheet, kTitleBar.u, kTitleBar.v, kTitleBar.u + kTitleBar.w, kTitleBar.v + kTitleBar.h, bar, 1);
  const Look message = {{214, 150, 44}, {140, 84, 20}, kRim, {252, 214, 120}, {84, 46, 10}};
  Plate(sheet, kMessageBar.u, kMessageBar.v, kMessageBar.u + kMessageBar.w,
        kMessageBar.v + kMessageBar.h, message, 1);
  // Field pieces: the fill repeats, the ends close it; the label start is
  // an amber tab.
  const auto recess = [&sheet](const Cell& c, float bevel) {
    Plate(sheet, float(c.u), float(c.v), float(c.u + c.w), float(c.v + c.h), kRecess, bevel);
  };
  sheet.FillWith(RoundRect(kFrameFill.u, kFrameFill.v, kFrameFill.u + kFrameFill.w, kFrameFill.v + kFrameFill.h, 0),
                 [](float, float y) {
                   const float t = (y - kFrameFill.v) / kFrameFill.h;
                   if (t < 0.06f) return kRim;
                   if (t < 0.14f) return kRecess.light;
                   if (t > 0.94f) return kRecess.dark;
                   return Mix(kRecess.top, kRecess.bottom, t);
                 });
  recess(kFrameEnd, 1);
  recess(kRowEnd, 1);
  Plate(sheet, kLabelStart.u, kLabelStart.v, kLabelStart.u + kLabelStart.w,
        kLabelStart.v + kLabelStart.h, message, 1);
  Plate(sheet, kHeaderStart.u, kHeaderStart.v, kHeaderStart.u + kHeaderStart.w,
        kHeaderStart.v + kHeaderStart.h, message, 1);
  recess(kBarMark, 1);
  const Look green = {{150, 230, 90}, {60, 150, 40}, kRim, {200, 250, 160}, {30, 90, 20}};
  Plate(sheet, kBar.u, kBar.v, kBar.u + kBar.w, kBar.v + kBar.h, green, 1);
  sheet.Fill(RoundRect(kBoxFill.u, kBoxFill.v, kBoxFill.u + kBoxFill.w, kBoxFill.v + kBoxFill.h, 0),
             {40, 46, 62});
  sheet.Fill(RoundRect(kDivider.u, kDivider.v, kDivider.u + kDivider.w, kDivider.v + kDivider.h, 0), kAmber);
  sheet.Fill(RoundRect(kBorder.u, kBorder.v, kBorder.u + kBorder.w, kBorder.v + kBorder.h, 0), kAmber);
  // The dialog box: white, the game tints it.
  sheet.Fill(RoundRect(kBox.u, kBox.v, kBox.u + kBox.w, kBox.v + kBox.h, 0), {255, 255, 255});
  for (int n = 0; n < 10; ++n) {
    const int u = kRowNumbers.u + (n % 5) * kRowNumbers.w, v = kRowNumbers.v + (n / 5) * (kRowNumbers.h + 2);
    Plate(sheet, float(u), float(v), float(u + kRowNumbers.w), float(v + kRowNumbers.h), message, 1);
    if (!CentredLabel(sheet, "DejaVuSans-Bold.ttf", 13, std::to_string(n + 1), u, kRowNumbers.w, v + 16,
                      {24, 16, 8})) {
      return false;
    }
  }
  return CentredLabel(sheet, "DejaVuSans-Bold.ttf", 13, "#", kHeaderStart.u, kHeaderStart.w,
                      kHeaderStart.v + 16, {24, 16, 8}) &&
         DrawBadge(sheet, kBadge.u + kBadge.w / 2.0f, kBadge.v + kBadge.h / 2.0f);
}

// ---------------------------------------------------------------------------
// Cfg/MenuTxts.cfg

struct SpriteLine {
  int u, v, w, h, x, y, slot;
};

SpriteLine At(const Cell& c, int slot, int x, int y, int du = 0, int dv = 0) {
  return {c.u + du, c.v + dv, c.w, c.h, x, y, slot};
}

// The default buttons' places on the 640 x 480 screen: back at the bottom
// left, forward at the bottom right, a third between them, a small one at
// the top right.
constexpr int kButtonRow = 418;

std::vector<SpriteLine> MenuSprites() {
  std::vector<SpriteLine> s(kMenuSpriteCount, SpriteLine{kBox.u, kBox.v, 1, 1, 0, 0, 8});
  // As the splash cuts a full-screen picture: top left, top middle, bottom
  // left, bottom middle, then the right strip folded into slot 2, its top in
  // the left half and its bottom in the right half.
  const SpriteLine background[6] = {{0, 0, 256, 256, 0, 0, 0},   {0, 0, 256, 256, 256, 0, 1},
                                    {0, 0, 256, 224, 0, 256, 3}, {0, 0, 256, 224, 256, 256, 4},
                                    {0, 0, 128, 256, 512, 0, 2}, {128, 0, 128, 224, 512, 256, 2}};
  std::copy(background, background + 6, s.begin());
  s[6] = At(kPointerCell, 5, 320, 240);  // tip at its place
  const struct {
    int first, x, y;
  } buttons[] = {{7, 16, kButtonRow}, {11, 496, kButtonRow}, {15, 256, kButtonRow}, {67, 496, 30}};
  for (const auto& b : buttons) {
    for (int f = 0; f < 4; ++f) s[b.first + f] = At(kButtons, 5, b.x, b.y, 0, f * kButtonH);
  }
  for (int f = 0; f < 4; ++f) {
    s[19 + f] = At(kLeftArrows, 5, 0, 0, f * kArrowW);
    s[23 + f] = At(kRightArrows, 5, 0, 0, f * kArrowW);
  }
  s[27] = At(kFrameEnd, 8, 0, 0);
  s[28] = At(kFrameFill, 8, 0, 0);
  s[29] = At(kBarMark, 8, 0, 0);
  s[30] = At(kBar, 8, 0, 0);
  s[31] = At(kLabelStart, 8, 0, 0);
  s[32] = At(kRowEnd, 8, 0, 0);
  s[33] = At(kBoxFill, 8, 0, 0);
  s[34] = At(kBadge, 8, 512, 352);
  s[35] = At(kTitleBar, 8, 0, 0);
  // The table header left of the centre. The first row number's place is
  // where the lobby's player rows start: its frames run 25 apart from there
  // and hold the player texts the lobby writes at y -9, 17, 43 and 69 (screen
  // 231 to 309), so the first frame stands 4 pixels above the first text
  // (the tables of times and standings take their rows from the header).
  s[36] = At(kHeaderStart, 8, 90, 72);
  s[37] = At(kRowEnd, 8, 0, 0);
  for (int n = 0; n < 10; ++n) {
    s[38 + n] = At(kRowNumbers, 8, 90, 227 + 25 * n, (n % 5) * kRowNumbers.w, (n / 5) * (kRowNumbers.h + 2));
  }
  s[48] = At(kDivider, 8, 320, 30);
  s[49] = At(kBorder, 8, 0, 0);
  for (int f = 0; f < 3; ++f) {
    s[50 + f] = At(kDialogA, 5, 0, 0, 0, f * (kDialogH + 2));
    s[53 + f] = At(kDialogB, 5, 0, 0, 0, f * (kDialogH + 2));
    s[56 + f] = At(kScrollUp, 5, 0, 0, 0, f * 18);
    s[59 + f] = At(kScrollDown, 5, 0, 0, 0, f * 18);
  }
  s[62] = At(kThumb, 5, 0, 0);
  s[63] = At(kThumb, 5, 0, 0, 18);
  s[64] = At(kBoxFill, 8, 0, 0);
  s[65] = At(kBox, 8, 0, 0);
  s[66] = At(kMessageBar, 8, 0, 0);
  return s;
}

std::string MenuTxts() {
  std::string text =
      "; menu sprites: u, v, w, h in texels of the slot's 256 x 256 texture,\n"
      "; x, y the default place on the 640 x 480 screen, texture slot\n"
      "[Textures]\n";
  int key = 0;
  for (const SpriteLine& s : MenuSprites()) {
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
  if (!DrawMenu0(menu0) || !DrawMenu1(menu1)) return false;
  const std::string sprites = MenuTxts();
  return tree.MakeFolder("Menu") &&
         tree.WriteFile("Menu/legal.tga", Tga24(legal, kWidth, kHeight)) &&
         tree.WriteFile("Menu/about_001.tga", Tga24(about, kWidth, kHeight)) &&
         tree.WriteFile("Menu/menu0.32a", menu0.OneBitRgba()) &&
         tree.WriteFile("Menu/menu1.32a", menu1.OneBitRgba()) &&
         tree.WriteFile("Cfg/menutxts.cfg", std::vector<uint8_t>(sprites.begin(), sprites.end())) &&
         WriteMenuBackgrounds(tree);
}
