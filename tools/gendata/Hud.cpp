// The race display's data: "car/hud/Hud256.32a" (the atlas: panels, dial,
// compass, lamps, damage diagram, labels, digits, icons, needles and the HUD
// font), "car/hud/AlphaAlap.32" (the panel mask), "Cfg/Hud.cfg" and the
// rival names of "Cfg/Driver.cfg" (followed by the driver figures' outfits).
//
// Places are HUD units from the anchor each sprite is drawn at: the
// bottom-left anchor A (the compass and the gate panel), the bottom-right B
// (dial and switch panel), the top-right C and the top-left D. The dial's
// centre is B + (143.5, 0.5) and the compass's A + (46.5, 0.5), the pivots
// the display turns its needles about; a needle points up (the compass and
// gate needles) or left (the engine-speed needle) before it is turned.
//
// The switch panel (sprite 7) also carries the dial's scale: it is drawn
// after the dial, and in the in-car view, where the dial is left out, it
// moves 96 units right and the scale leaves the screen. So the dial itself
// is a plain face and reads as well drawn mirrored as the compass.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gendata/HudGen.h"
#include "gendata/Modules.h"

namespace hud_gen {

namespace {

using hud_art::Shape;

// Colours of the display.
const Colour kPanel = {24, 30, 40};         // panel face
const Colour kPanelRim = {112, 130, 150};   // panel border
const Colour kLabelInk = {150, 182, 214};   // label text
const Colour kLocalInk = {255, 214, 64};    // the local player's label
const Colour kWhite = {248, 248, 244};
const Colour kOff = {70, 80, 94};           // unlit lamps and shafts
const Colour kDriven = {84, 214, 96};       // a driven axle, the transfer case
const Colour kLocked = {255, 176, 40};      // a locked differential
const Colour kRed = {232, 52, 36};
const Colour kMetal = {176, 182, 194};

const FontLook kDigitFont = {"DejaVuSans-Bold.ttf", 12, 13, 0, kWhite, kEdge};
constexpr const char kBoldFont[] = "DejaVuSans-Bold.ttf";
constexpr int kLabelFontSize = 9;
constexpr int kLabelHeight = 14;  // the plate from row 3
constexpr int kLabelIndent = 6;   // empty columns before the plate
constexpr int kPanelHeight = 34;

constexpr float kDialX = 143.5f, kDialY = 0.5f;       // B-relative dial centre
constexpr float kCompassX = 46.5f, kCompassY = 0.5f;  // A-relative compass centre
constexpr int kDialSide = 91;

// The switch panel's canvas: B-relative x 2 .. 183, y -40 .. 46.
constexpr int kPanelLeft = 2, kPanelTop = -40;
constexpr int kSwitchWidth = 181, kSwitchHeight = 86;

// The single-player and score panels' anchors.
constexpr float kGatePanelX = 98, kGatePanelY = 12;  // A-relative
constexpr float kRightPanelEnd = 128;                // C-relative right edge

enum HudSprite {
  S_PANEL = 0, S_COMPASS_NEEDLE = 1, S_COMPASS_CAP = 2, S_UNUSED_3 = 3, S_UNUSED_4 = 4,
  S_NEXT_GATE_NEEDLE = 5, S_TARGET_NEEDLE = 6, S_SWITCH_PANEL = 7, S_FRONT_DRIVEN = 8,
  S_FRONT_LOCKED = 9, S_CENTRE = 10, S_REAR_LOCKED = 11, S_FRONT_SHAFT = 12, S_REAR_SHAFT = 13,
  S_HANDBRAKE = 14, S_LOW_OFF = 15, S_LOW_ON = 16, S_GEAR_R = 17, S_GEAR_N = 18, S_DIGIT_0 = 19,
  S_DAMAGE = 32, S_DIAL = 42, S_REV_NEEDLE = 43, S_SPEED = 44, S_DIST = 45, S_NEXT = 46,
  S_GATE = 47, S_TIME = 48, S_BEST = 49, S_TOP_RIGHT = 50, S_PEN = 51, S_PLAYER = 52, S_POS = 60,
  S_MP_TIME = 61, S_RANK = 62, S_STAGE = 63, S_RALLY_POS = 64, S_RALLY_GATE = 65,
  S_GATE_KIND = 66, S_GATE_NEEDLE = 70, S_MAP = 71, S_MARKER = 72, HUD_SPRITES = 73
};

// A shape given in other coordinates, moved by (dx, dy) onto the canvas.
Shape Moved(const Shape& shape, float dx, float dy) {
  return [shape, dx, dy](float x, float y) { return shape(x + dx, y + dy); };
}

// `c` lighter at the top of [top, bottom) and darker at the bottom.
std::function<Colour(float, float)> Shine(Colour c, float top, float bottom, float amount) {
  return [=](float, float y) {
    const float t = std::min(std::max((y - top) / (bottom - top), 0.0f), 1.0f);
    return paint::Shade(c, 1 + amount * (0.5f - t));
  };
}

// Text on the canvas, on a dark edge one texel wide when `edged`.
void Write(Canvas& canvas, glyphs::Font& font, const std::string& text, int x, int baseline,
           Colour ink, bool edged) {
  const std::vector<uint8_t> cover =
      hud_art::TextCoverage(font, text, canvas.Width(), canvas.Height(), x, baseline);
  if (edged) canvas.Lay(hud_art::Grown(cover, canvas.Width(), canvas.Height(), 1.0f), kEdge);
  canvas.Lay(cover, ink);
}

void WriteCentred(Canvas& canvas, glyphs::Font& font, const std::string& text, float x,
                  int baseline, Colour ink, bool edged) {
  const int left = int(std::lround(x - hud_art::TextAdvance(font, text) * 0.5f));
  Write(canvas, font, text, left, baseline, ink, edged);
}

// ---------------------------------------------------------------------------
// Pictures shared by the switch panel and its lamps (canvas coordinates of
// the lamp's 18 x 18 box at x, y).

void PaintHandbrake(Canvas& c, glyphs::Font& font, float x, float y, Colour ink) {
  const float cx = x + 9, cy = y + 9;
  c.Fill(Circle(cx, cy, 9), kEdge);
  c.Fill(Ring(cx, cy, 4.6f, 6.2f), ink);
  c.Fill(hud_art::ArcBand(cx, cy, 7.3f, 8.5f, 2.4f, 3.9f), ink);
  c.Fill(hud_art::ArcBand(cx, cy, 7.3f, 8.5f, -0.76f, 0.76f), ink);
  WriteCentred(c, font, "P", cx, int(cy + 3.5f), ink, false);
}

void PaintLowRange(Canvas& c, glyphs::Font& font, float x, float y, Colour ink) {
  c.Fill(RoundRect(x, y + 2, x + 18, y + 16, 2.5f), ink);
  c.Fill(RoundRect(x + 1.2f, y + 3.2f, x + 16.8f, y + 14.8f, 1.5f), kEdge);
  WriteCentred(c, font, "LO", x + 9, int(y + 12.5f), ink, false);
}

// Drivetrain schematic, B-relative: the axles across with their
// differentials, the shafts and the transfer case down the middle.
constexpr float kAxleX0 = 43, kAxleX1 = 61, kShaftX = 52, kFrontAxleY = -14, kRearAxleY = 16;

void PaintAxle(Canvas& c, float dx, float dy, float y, Colour ink, bool locked) {
  c.Fill(Moved(Segment(kAxleX0 + 1.6f, y, kAxleX1 - 1.6f, y, 1.6f), dx, dy), ink);
  if (locked) {
    c.Fill(Moved(Circle(kShaftX, y, 4.2f), dx, dy), ink);
    c.Fill(Moved(Segment(kShaftX - 1.8f, y, kShaftX + 1.8f, y, 0.8f), dx, dy), kEdge);
  } else {
    c.Fill(Moved(Circle(kShaftX, y, 4.2f), dx, dy), kEdge);
    c.Fill(Moved(Ring(kShaftX, y, 2.5f, 4.2f), dx, dy), ink);
  }
}

Shape CentreCase() { return RoundRect(kShaftX - 5, -4, kShaftX + 5, 6, 1.5f); }

// The ten parts of the 4x4 seen from above, nose up, in the order of the
// damage levels: front, front-left wheel, bonnet, front-right wheel, left
// side, cab roof, right side, rear-left wheel, rear-right wheel, rear.
struct DamagePart {
  int x, y, w, h;  // in the diagram's 26 x 60 box
  float radius;
};
constexpr DamagePart kDamageParts[10] = {
    {4, 0, 18, 3, 1.5f},  {0, 8, 4, 11, 1.5f},  {5, 4, 16, 14, 2.5f}, {22, 8, 4, 11, 1.5f},
    {5, 19, 3, 27, 1.0f}, {9, 19, 8, 27, 1.5f}, {18, 19, 3, 27, 1.0f}, {0, 37, 4, 11, 1.5f},
    {22, 37, 4, 11, 1.5f}, {4, 47, 18, 13, 2.5f}};
constexpr int kDiagramX = 8, kDiagramY = -28;  // B-relative top-left of the box

// The engine-speed scale: 0 .. 6 thousand over 240 degrees clockwise from
// lower left, where the needle stands at rest; red from 5.2.
float ScaleAngle(float thousands) { return (150 + 40 * thousands) * 3.14159265f / 180; }

void PaintScale(Canvas& c, glyphs::Font& numbers, glyphs::Font& small) {
  const float dx = float(kPanelLeft), dy = float(kPanelTop);
  const float cx = kDialX - dx, cy = kDialY - dy;
  c.Fill(hud_art::ArcBand(cx, cy, 35.2f, 39.4f, ScaleAngle(5.2f), ScaleAngle(6)), kRed);
  for (int k = 0; k <= 12; ++k) {
    const float a = ScaleAngle(k * 0.5f);
    const bool major = k % 2 == 0;
    const float inner = major ? 32.5f : 35.2f;
    c.Fill(Segment(cx + inner * std::cos(a), cy + inner * std::sin(a), cx + 38.4f * std::cos(a),
                   cy + 38.4f * std::sin(a), major ? 1.0f : 0.6f),
           major ? kWhite : Colour{168, 176, 188});
  }
  for (int m = 0; m <= 6; ++m) {
    const float a = ScaleAngle(float(m));
    WriteCentred(c, numbers, std::to_string(m), cx + 26.5f * std::cos(a),
                 int(std::lround(cy + 26.5f * std::sin(a) + 3.5f)), {228, 232, 240}, true);
  }
  WriteCentred(c, small, "x1000", cx, int(cy - 8), {150, 160, 176}, true);
  c.Fill(Circle(cx, cy, 5.6f), kEdge);
  c.FillWith(Circle(cx, cy, 4.5f), Shine(kMetal, cy - 4.5f, cy + 4.5f, 0.6f));
  c.Fill(Circle(cx, cy, 1.3f), {40, 44, 52});
}

// ---------------------------------------------------------------------------

class AtlasBuilder {
 public:
  bool Build();
  const std::vector<SpriteLine>& Sprites() const { return sprites_; }
  const std::vector<Rect>& Font() const { return font_; }
  std::vector<uint8_t> Picture() const { return sheet_.Picture().OneBitRgba(); }

 private:
  bool Put(int index, const Canvas& art, float x, float y, const char* name) {
    SpriteLine& line = sprites_[size_t(index)];
    line.x = x, line.y = y;
    return sheet_.Place(art, name, &line.texels);
  }
  // Sprite `index` as the switch panel's own texels at B-relative (x, y):
  // drawn there, it covers the panel's picture of it exactly.
  void PanelPart(int index, int x, int y, int w, int h) {
    SpriteLine& line = sprites_[size_t(index)];
    const Rect& panel = sprites_[S_SWITCH_PANEL].texels;
    line.texels = {panel.u + x - kPanelLeft, panel.v + y - kPanelTop, w, h};
    line.x = float(x), line.y = float(y);
  }
  bool Fonts();
  bool Marker();
  bool Digits();
  bool SwitchPanel();
  bool Lamps();
  bool Dial();
  bool Needles();
  bool Panel();
  bool Labels();
  bool GateIcons();

  Sheet sheet_;
  std::vector<SpriteLine> sprites_ = std::vector<SpriteLine>(HUD_SPRITES);
  std::vector<Rect> font_;
  glyphs::Font small_, label_;
  int digitWidth_ = 0;
};

bool AtlasBuilder::Fonts() {
  if (!small_.Open(kBoldFont, 8) || !label_.Open(kBoldFont, kLabelFontSize)) return false;
  font_ = PutFont(sheet_, kHudFont, HudFontTop());
  return !font_.empty();
}

// The white square of the map markers, in the corner that the map picture
// keeps white as well; the sprites that are only places point at it.
bool AtlasBuilder::Marker() {
  Canvas white(4, 4);
  white.Fill(RoundRect(0, 0, 4, 4, 0), kWhite);
  Rect block;
  if (!sheet_.Place(white, "the marker square", &block)) return false;
  sprites_[S_MARKER].texels = {block.u + 1, block.v + 1, 2, 2};
  sprites_[S_MAP] = {{0, 0, kSheetSide, kSheetSide}, -128, -128};
  for (const int place : {S_UNUSED_3, S_UNUSED_4, S_SPEED, S_TOP_RIGHT}) {
    sprites_[size_t(place)].texels = sprites_[S_MARKER].texels;
  }
  return true;
}

// Digits "0" .. "9", "+", "-", "." and the gear letters R and N, all but the
// signs one width, so that numbers line up.
bool AtlasBuilder::Digits() {
  glyphs::Font font;
  if (!font.Open(kDigitFont.file, kDigitFont.pixelSize)) return false;
  digitWidth_ = font.Advance('0') + 2;
  const int height = kDigitFont.cellHeight;
  const int baseline = (height - font.Ascent() - font.Descent()) / 2 + font.Ascent();
  const std::string glyphs = "0123456789+-.RN";
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const char c = glyphs[k];
    const bool sign = k >= 10 && k < 13;
    const int width = sign ? font.Advance(uint8_t(c)) + 2 : digitWidth_;
    Canvas glyph(width, height);
    WriteCentred(glyph, font, std::string(1, c), width * 0.5f, baseline, kWhite, true);
    const bool letter = k >= 13;
    const int index = letter ? (c == 'R' ? S_GEAR_R : S_GEAR_N) : S_DIGIT_0 + int(k);
    // The gear letters stand where the gear digits are drawn.
    const float x = letter ? 79 - digitWidth_ * 0.5f : 0;
    const float y = letter ? -30 : 0;
    if (!Put(index, glyph, x, y, "a digit")) return false;
  }
  // The speed readout: five digits right-aligned to end under the dial's
  // centre for three digits.
  sprites_[S_SPEED].x = kDialX + 1.5f * digitWidth_ - 10 - 5 * digitWidth_;
  sprites_[S_SPEED].y = 15;
  return true;
}

bool AtlasBuilder::SwitchPanel() {
  Canvas panel(kSwitchWidth, kSwitchHeight);
  const float dx = float(kPanelLeft), dy = float(kPanelTop);
  // The panel's face covers x 2 .. 94; the rest of the canvas is the scale.
  panel.Fill(RoundRect(0, 0, 92, kSwitchHeight, 4), kPanelRim);
  panel.FillWith(RoundRect(1, 1, 91, kSwitchHeight - 1, 3), Shine(kPanel, 0, kSwitchHeight, 0.25f));
  // Drivetrain, unlit but for the rear axle, which is always driven.
  for (const float y : {kFrontAxleY, kRearAxleY}) {
    for (const float x : {kAxleX0 - 3.5f, kAxleX1 + 0.5f}) {
      panel.Fill(Moved(RoundRect(x, y - 5, x + 3, y + 5, 1), dx, dy), {12, 12, 14});
    }
  }
  panel.Fill(Moved(RoundRect(kShaftX - 1, kFrontAxleY + 4, kShaftX + 1, kRearAxleY - 4, 0), dx, dy),
             kOff);
  PaintAxle(panel, dx, dy, kFrontAxleY, kOff, false);
  PaintAxle(panel, dx, dy, kRearAxleY, kDriven, false);
  panel.Fill(Moved(CentreCase(), dx, dy), kOff);
  // Gear window.
  const float gx = 69 - dx, gy = -34 - dy;
  panel.Fill(RoundRect(gx, gy, gx + 20, gy + 21, 2.5f), kPanelRim);
  panel.Fill(RoundRect(gx + 1, gy + 1, gx + 19, gy + 20, 1.5f), {6, 8, 10});
  PaintHandbrake(panel, small_, 70 - dx, -6 - dy, kOff);
  PaintLowRange(panel, small_, 70 - dx, 18 - dy, kOff);
  // The damage diagram: the body's shadow between white parts.
  const float ox = kDiagramX - dx, oy = kDiagramY - dy;
  panel.Fill(RoundRect(ox + 3, oy - 1, ox + 23, oy + 61, 3), kEdge);
  for (const DamagePart& p : kDamageParts) {
    const float x0 = ox + p.x, y0 = oy + p.y;
    panel.FillWith(RoundRect(x0, y0, x0 + p.w, y0 + p.h, p.radius), Shine(kWhite, y0, y0 + p.h, 0.14f));
  }
  glyphs::Font numbers;
  if (!numbers.Open(kBoldFont, 8)) return false;
  PaintScale(panel, numbers, small_);
  if (!Put(S_SWITCH_PANEL, panel, dx, dy, "the switch panel")) return false;
  PanelPart(S_LOW_OFF, 70, 18, 18, 18);
  for (int i = 0; i < 10; ++i) {
    const DamagePart& p = kDamageParts[i];
    PanelPart(S_DAMAGE + i, kDiagramX + p.x, kDiagramY + p.y, p.w, p.h);
  }
  return true;
}

bool AtlasBuilder::Lamps() {
  struct Lamp {
    int index;
    int x, y, w, h;  // B-relative box
  };
  const Lamp lamps[] = {{S_FRONT_DRIVEN, 43, -19, 18, 10}, {S_FRONT_LOCKED, 43, -19, 18, 10},
                        {S_REAR_LOCKED, 43, 11, 18, 10},   {S_CENTRE, 47, -4, 10, 10},
                        {S_FRONT_SHAFT, 51, -10, 2, 6},    {S_REAR_SHAFT, 51, 6, 2, 6},
                        {S_HANDBRAKE, 70, -6, 18, 18},     {S_LOW_ON, 70, 18, 18, 18}};
  for (const Lamp& lamp : lamps) {
    Canvas c(lamp.w, lamp.h);
    const float dx = float(lamp.x), dy = float(lamp.y);
    switch (lamp.index) {
      case S_FRONT_DRIVEN: PaintAxle(c, dx, dy, kFrontAxleY, kDriven, false); break;
      case S_FRONT_LOCKED: PaintAxle(c, dx, dy, kFrontAxleY, kLocked, true); break;
      case S_REAR_LOCKED: PaintAxle(c, dx, dy, kRearAxleY, kLocked, true); break;
      case S_CENTRE:
        c.Fill(Moved(CentreCase(), dx, dy), kDriven);
        c.Fill(Moved(RoundRect(kShaftX - 2, -1, kShaftX + 2, 3, 0.5f), dx, dy), {30, 110, 40});
        break;
      case S_FRONT_SHAFT:
      case S_REAR_SHAFT: c.Fill(RoundRect(0, 0, 2, 6, 0), kDriven); break;
      case S_HANDBRAKE: PaintHandbrake(c, small_, 0, 0, kRed); break;
      default: PaintLowRange(c, small_, 0, 0, kWhite); break;  // tinted amber when drawn
    }
    if (!Put(lamp.index, c, dx, dy, "a lamp")) return false;
  }
  return true;
}

// The dial face: a bezel round a dark face, the same both ways round.
bool AtlasBuilder::Dial() {
  Canvas dial(kDialSide, kDialSide);
  const float c = kDialSide * 0.5f;
  dial.FillWith(Circle(c, c, 45.5f), Shine({196, 202, 214}, 0, float(kDialSide), 0.7f));
  dial.Fill(Circle(c, c, 42.4f), kEdge);
  dial.FillWith(Circle(c, c, 41.6f), [c](float x, float y) {
    const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / 41.6f;
    return paint::Mix({40, 46, 60}, {14, 17, 24}, d);
  });
  return Put(S_DIAL, dial, 2, 1, "the dial");
}

// Needles, each about its pivot: the engine speed's pointing left, the
// compass's red half north (up), the gate needles up at the compass rim.
bool AtlasBuilder::Needles() {
  Canvas rev(46, 7);
  rev.Fill(Polygon({{0.5f, 3.5f}, {38, 0.8f}, {45.5f, 1.8f}, {45.5f, 5.2f}, {38, 6.2f}}), kEdge);
  rev.Fill(Polygon({{2, 3.5f}, {38, 1.8f}, {44.5f, 2.6f}, {44.5f, 4.4f}, {38, 5.2f}}), {255, 112, 40});
  if (!Put(S_REV_NEEDLE, rev, kDialX - 38, kDialY - 3.5f, "the engine-speed needle")) return false;

  Canvas compass(10, 62);
  compass.Fill(Polygon({{5, 1.5f}, {8.6f, 31}, {1.4f, 31}}), {240, 60, 44});
  compass.Fill(Polygon({{5, 60.5f}, {8.6f, 31}, {1.4f, 31}}), {226, 230, 238});
  compass.Outline(kEdge, 1.0f);
  if (!Put(S_COMPASS_NEEDLE, compass, kCompassX - 5, kCompassY - 31, "the compass needle")) return false;

  Canvas cap(12, 12);
  cap.Fill(Circle(6, 6, 5.6f), kEdge);
  cap.FillWith(Circle(6, 6, 4.5f), Shine(kMetal, 1.5f, 10.5f, 0.6f));
  cap.Fill(Circle(6, 6, 1.3f), {40, 44, 52});
  if (!Put(S_COMPASS_CAP, cap, kCompassX - 6, kCompassY - 6, "the compass cap")) return false;

  Canvas target(12, 12);
  target.Fill(Polygon({{6, 1.2f}, {10.8f, 10.8f}, {1.2f, 10.8f}}), {196, 255, 70});
  target.Outline(kEdge, 1.0f);
  if (!Put(S_GATE_NEEDLE, target, kCompassX - 6, kCompassY - 41.5f, "the gate needle")) return false;

  Canvas next(8, 10);
  next.Fill(Polygon({{4, 1.2f}, {6.8f, 8.8f}, {1.2f, 8.8f}}), {120, 196, 255});
  next.Outline(kEdge, 1.0f);
  if (!Put(S_NEXT_GATE_NEEDLE, next, kCompassX - 4, kCompassY - 39.5f, "the next gate's needle")) {
    return false;
  }
  Canvas point(10, 30);
  point.Fill(Polygon({{5, 1.2f}, {8.8f, 9.5f}, {1.2f, 9.5f}}), {255, 96, 224});
  point.Fill(Segment(5, 8, 5, 28, 1.4f), {255, 96, 224});
  point.Outline(kEdge, 1.0f);
  return Put(S_TARGET_NEEDLE, point, kCompassX - 5, kCompassY - 40.5f, "the target needle");
}

// Panel columns: a label with its value 15 rows below, the value a
// five-digit field that DrawNumber starts 10 units right of label x - 5.
int SecondColumn(int digitWidth) { return 5 * digitWidth + 12; }
int PanelWidth(int digitWidth) { return SecondColumn(digitWidth) + 5 + 5 * digitWidth + 7; }

bool AtlasBuilder::Panel() {
  const int width = PanelWidth(digitWidth_);
  Canvas panel(width, kPanelHeight);
  panel.Fill(RoundRect(0, 0, float(width), kPanelHeight, 3), kPanelRim);
  panel.Fill(RoundRect(1, 1, float(width - 1), kPanelHeight - 1, 2), kPanel);
  return Put(S_PANEL, panel, 0, 0, "the panel");
}

// Labels: text on a plate of the panel's face, which hides a label drawn
// earlier at the same place (the top-right panel's second column).
bool AtlasBuilder::Labels() {
  struct Label {
    int index;
    const char* text;
    Colour ink;
  };
  const Label labels[] = {
      {S_DIST, "DIST", kLabelInk},     {S_NEXT, "NEXT", kLabelInk},    {S_GATE, "GATE", kLabelInk},
      {S_TIME, "TIME", kLabelInk},     {S_BEST, "BEST", kLabelInk},    {S_PEN, "PEN", kLabelInk},
      {S_PLAYER, "P1", kLocalInk},     {S_PLAYER + 1, "P1", kLabelInk}, {S_PLAYER + 2, "P2", kLocalInk},
      {S_PLAYER + 3, "P2", kLabelInk}, {S_PLAYER + 4, "P3", kLocalInk}, {S_PLAYER + 5, "P3", kLabelInk},
      {S_PLAYER + 6, "P4", kLocalInk}, {S_PLAYER + 7, "P4", kLabelInk}, {S_POS, "POS", kLabelInk},
      {S_RANK, "RANK", kLabelInk},     {S_STAGE, "STAGE", kLabelInk}};
  const int second = SecondColumn(digitWidth_);
  const float right = kRightPanelEnd - 5 - PanelWidth(digitWidth_);  // sprite 50's x
  const int plateEnd = kLabelIndent + 2 + hud_art::TextAdvance(label_, "PEN") + 3;
  for (const Label& l : labels) {
    int width = kLabelIndent + 2 + hud_art::TextAdvance(label_, l.text) + 3;
    // P4 and GATE cover PEN.
    if (l.index == S_PLAYER + 6 || l.index == S_PLAYER + 7 || l.index == S_GATE) {
      width = std::max(width, plateEnd);
    }
    Canvas c(width, kLabelHeight);
    c.Fill(RoundRect(kLabelIndent, 3, float(width), kLabelHeight, 0), kPanel);
    Write(c, label_, l.text, kLabelIndent + 2, 11, l.ink, false);
    if (!Put(l.index, c, 0, 0, "a label")) return false;
  }
  auto place = [&](int index, float x, float y) { sprites_[size_t(index)].x = x, sprites_[size_t(index)].y = y; };
  auto share = [&](int index, int from, float x, float y) {
    sprites_[size_t(index)].texels = sprites_[size_t(from)].texels;
    place(index, x, y);
  };
  // Top left (D): time and best, players 1 and 2.
  place(S_TIME, 0, 0), place(S_BEST, float(second), 0);
  for (int p = 0; p < 2; ++p) place(S_PLAYER + p, 0, 0), place(S_PLAYER + 2 + p, float(second), 0);
  // Top right (C): the panel 5 right of sprite 50; distance and penalty,
  // players 3 and 4, the rally's position and gate.
  place(S_TOP_RIGHT, right, 0), place(S_DIST, right, 0), place(S_PEN, right + second, 0);
  for (int p = 4; p < 6; ++p) place(S_PLAYER + p, right, 0), place(S_PLAYER + 2 + p, right + second, 0);
  share(S_RALLY_POS, S_POS, right, 0);
  share(S_RALLY_GATE, S_GATE, right + second, 0);
  // Bottom left (A): the next gate, or the position (rank) and time.
  place(S_NEXT, kGatePanelX, kGatePanelY), place(S_GATE, kGatePanelX + second, kGatePanelY);
  place(S_POS, kGatePanelX, kGatePanelY), place(S_RANK, kGatePanelX, kGatePanelY);
  place(S_STAGE, kGatePanelX, kGatePanelY);
  share(S_MP_TIME, S_TIME, kGatePanelX + second, kGatePanelY);
  return true;
}

// Gate kinds: the first gate (a green flag), the last (a chequered flag),
// a gate of plain posts (red and white) and of ford posts (blue and yellow).
bool AtlasBuilder::GateIcons() {
  for (int kind = 0; kind < 4; ++kind) {
    Canvas c(16, 16);
    if (kind < 2) {
      c.Fill(Segment(3.5f, 2, 3.5f, 14.5f, 0.9f), {210, 214, 222});
      if (kind == 0) {
        c.Fill(Polygon({{4.4f, 2}, {14.5f, 3.5f}, {14.5f, 9}, {4.4f, 8.5f}}), {80, 220, 90});
      } else {
        c.FillWith(Polygon({{4.4f, 2}, {14.5f, 2}, {14.5f, 9}, {4.4f, 9}}), [](float x, float y) {
          const bool light = (int((x - 4.4f) / 2.5f) + int((y - 2) / 2.33f)) % 2 == 0;
          return light ? Colour{245, 245, 245} : Colour{20, 20, 24};
        });
      }
    } else {
      const Colour a = kind == 2 ? Colour{230, 40, 30} : Colour{40, 100, 230};
      const Colour b = kind == 2 ? Colour{245, 245, 245} : Colour{250, 210, 40};
      for (const float x : {3.5f, 12.5f}) {
        c.FillWith(RoundRect(x - 1.5f, 1.5f, x + 1.5f, 14.5f, 0.8f),
                   [a, b](float, float y) { return int(y / 2.6f) % 2 == 0 ? a : b; });
      }
      c.Fill(Segment(5.5f, 8, 10.5f, 8, 0.5f), {200, 204, 212});
    }
    c.Outline(kEdge, 1.0f);
    if (!Put(S_GATE_KIND + kind, c, kGatePanelX + 8, kGatePanelY + 15, "a gate icon")) return false;
  }
  return true;
}

bool AtlasBuilder::Build() {
  // The largest first; the font keeps the bottom rows.
  return Fonts() && Marker() && SwitchPanel() && Dial() && Digits() && Panel() && Needles() &&
         Labels() && Lamps() && GateIcons();
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Damage colours, undamaged to wrecked.
const Colour kDamageColours[8] = {{40, 220, 70},  {130, 228, 56}, {196, 230, 44},
                                  {244, 218, 40}, {250, 170, 34}, {248, 120, 30},
                                  {240, 66, 30},  {220, 22, 22}};

// Invented rival drivers of the results, at most 24 characters, some with
// the accented letters of the glyph sets (Latin-1).
const char* const kRivals[] = {
    "Mika Lindqvist",   "Joana Ribeiro",   "Tom\xE1s Herrera", "Elise Marchand",
    "Bj\xF6rn Aasen",   "Luc\xED" "a Navarro", "K\xE1lm\xE1n Szab\xF3", "Hannes Gruber",
    "In\xE8s Lef\xE8vre", "Declan Byrne",    "Sofia Esposito",  "J\xFCrgen Kessler",
    "Agn\xE8s Roux",    "Ruairi Walsh",    "No\xE9mie Perrin", "\xC5sa Holmgren",
    "I\xF1\x61ki Etxeberria", "Fran\xE7ois Dumont", "Marta Nowicka", "\xD3lafur Sveinsson"};

std::string HudConfig(const AtlasBuilder& atlas, const ScreenData& screens) {
  std::string text = "; the HUD's sprites, font, colours and texts\n[HudTextures]\n";
  text += SpriteLines(atlas.Sprites());
  std::vector<SpriteLine> glyphLines;
  for (const Rect& glyph : atlas.Font()) glyphLines.push_back({glyph, 0, 0});
  text += "[HudChars]\n" + SpriteLines(glyphLines) + "[Colors]\n";
  for (int n = 0; n < 8; ++n) {
    const Colour& c = kDamageColours[n];
    text += "Color" + std::to_string(n) + "=" + std::to_string(int(c.r)) + "," +
            std::to_string(int(c.g)) + "," + std::to_string(int(c.b)) + "\n";
  }
  return text + screens.config;
}

}  // namespace

}  // namespace hud_gen

bool WriteHud(DataTree& tree) {
  using namespace hud_gen;
  AtlasBuilder atlas;
  ScreenData screens;
  if (!atlas.Build() || !BuildScreens(&screens)) return false;
  // The panel mask: inverted on loading, so alpha 0 makes it opaque and the
  // panel's own alpha sets how much it shows.
  std::vector<uint8_t> mask(1024, 255);
  for (size_t i = 3; i < mask.size(); i += 4) mask[i] = 0;
  std::string rivals = "; rival drivers of the results\n[Driver]\nNames=";
  for (size_t i = 0; i < sizeof kRivals / sizeof kRivals[0]; ++i) {
    rivals += (i > 0 ? "," : "") + std::string(kRivals[i]);
  }
  rivals += "\n" + DriverFigureKeys() + DriverOutfitSections();
  return tree.MakeFolder("car/hud") && tree.MakeFolder("Menu") &&
         tree.WriteFile("car/hud/Hud256.32a", atlas.Picture()) &&
         tree.WriteFile("car/hud/AlphaAlap.32", mask) &&
         tree.WriteFile("Menu/Result256.32a", screens.resultPicture) &&
         tree.WriteFile("Menu/Replay256.32a", screens.replayPicture) &&
         tree.WriteFile("Cfg/Hud.cfg", Text(HudConfig(atlas, screens))) &&
         tree.WriteFile("Cfg/Driver.cfg", Text(Crlf(rivals))) && WriteWords(tree) &&
         WriteTerrainMap(tree, atlas.Sprites()[S_MARKER].texels);
}
