// The HUD's window screens: "Menu/Result256.32a" (the results table, the
// pause menu and the results font) and "Menu/Replay256.32a" (the replay
// control bar, the confirmation box and, at the HUD atlas's texels, the HUD
// font), with their sections of "Cfg/Hud.cfg" and the screens' texts.
//
// Places are HUD units on a 480-line screen, x from the centre; the bars
// are 454 wide. Buttons are an icon with room beside it, on the side where
// the screens write the caption 15 units into the button.
#include <cmath>
#include <string>

#include "gendata/HudGen.h"

namespace hud_gen {

namespace {


const Colour kBar = {30, 38, 52};
const Colour kBarRim = {120, 140, 164};
const Colour kGold = {236, 180, 52};
const Colour kInk = {226, 232, 240};
const Colour kHover = {70, 110, 170};
const Colour kPressed = {236, 180, 52};

const FontLook kResultFont = {"DejaVuSans-Bold.ttf", 10, 14, 132, {250, 250, 244}, kEdge};

constexpr float kBarLeft = -217;  // the bars' left end: the title centred at x = 10
constexpr int kBarWidth = 454;
constexpr int kRowHeight = 20;
constexpr int kEndWidth = 40;     // left ends, with the place number
constexpr int kRightEnd = 37;     // the result columns fill 454 - 40 - 37
constexpr int kButtonWidth = 36, kButtonHeight = 22;

enum State { NORMAL, POINTER, PRESSED };

// A bar piece: plate with a light top rim; `colour` its face.
Canvas BarPiece(int width, int height, Colour face, float left, float right) {
  Canvas c(width, height);
  c.Fill(RoundRect(-left, 0, width + right, float(height), 4), kBarRim);
  c.FillWith(RoundRect(1 - left, 1, width + right - 1, float(height - 1), 3), [=](float, float y) {
    return paint::Shade(face, 1.15f - 0.3f * y / height);
  });
  return c;
}

// Icons drawn in a box centred on (cx, cy), about 14 units across.
enum Icon {
  ICON_LEAVE, ICON_SAVE, ICON_LOOP, ICON_PAUSE, ICON_PREVIOUS, ICON_PLAY, ICON_NEXT,
  ICON_REWIND, ICON_FARTHER, ICON_PREVIOUS_CAMERA, ICON_CAMERA, ICON_NEXT_CAMERA, ICON_NEARER,
  ICON_RESUME, ICON_RESTART, ICON_REPLAY, ICON_COLLAPSE, ICON_EXPAND
};

void Triangle(Canvas& c, float x, float cy, float size, bool right, Colour ink) {
  const float tip = right ? x + size : x - size;
  c.Fill(Polygon({{x, cy - size}, {tip, cy}, {x, cy + size}}), ink);
}

void Camera(Canvas& c, float cx, float cy, Colour ink) {
  c.Fill(RoundRect(cx - 5, cy - 3.5f, cx + 5, cy + 4.5f, 1.2f), ink);
  c.Fill(RoundRect(cx - 2, cy - 5.5f, cx + 2, cy - 3, 0.5f), ink);
  c.Fill(Circle(cx, cy + 0.5f, 2.4f), kEdge);
  c.Fill(Circle(cx, cy + 0.5f, 1.2f), ink);
}

void PaintIcon(Canvas& c, Icon icon, float cx, float cy, Colour ink) {
  switch (icon) {
    case ICON_LEAVE:
      c.Fill(RoundRect(cx - 6, cy - 6, cx + 1, cy + 6, 0.8f), ink);
      c.Fill(RoundRect(cx - 4.5f, cy - 4.5f, cx - 0.5f, cy + 4.5f, 0), kEdge);
      c.Fill(Segment(cx - 2, cy, cx + 3.5f, cy, 1.1f), ink);
      Triangle(c, cx + 3, cy, 3.2f, true, ink);
      break;
    case ICON_SAVE:
      c.Fill(RoundRect(cx - 6, cy - 6, cx + 6, cy + 6, 1), ink);
      c.Fill(RoundRect(cx - 3.5f, cy - 6, cx + 3.5f, cy - 1.5f, 0), kEdge);
      c.Fill(RoundRect(cx - 3.5f, cy + 1.5f, cx + 3.5f, cy + 6, 0.5f), kEdge);
      break;
    case ICON_LOOP:
    case ICON_RESTART:
      c.Fill(hud_art::ArcBand(cx, cy, 3.6f, 5.8f, -1.2f, 3.9f), ink);
      Triangle(c, cx + 1.5f, cy - 4.7f, 3.2f, true, ink);
      break;
    case ICON_PAUSE:
      c.Fill(RoundRect(cx - 5, cy - 6, cx - 1.5f, cy + 6, 0.6f), ink);
      c.Fill(RoundRect(cx + 1.5f, cy - 6, cx + 5, cy + 6, 0.6f), ink);
      break;
    case ICON_PREVIOUS:
      c.Fill(RoundRect(cx - 6, cy - 5.5f, cx - 4, cy + 5.5f, 0.4f), ink);
      Triangle(c, cx + 6, cy, 5.5f, false, ink);
      break;
    case ICON_PLAY:
    case ICON_RESUME:
    case ICON_REPLAY:
      Triangle(c, cx - 4.5f, cy, 6, true, ink);
      break;
    case ICON_NEXT:
      Triangle(c, cx - 6, cy, 5.5f, true, ink);
      c.Fill(RoundRect(cx + 4, cy - 5.5f, cx + 6, cy + 5.5f, 0.4f), ink);
      break;
    case ICON_REWIND:
      Triangle(c, cx, cy, 5.5f, false, ink);
      Triangle(c, cx + 6, cy, 5.5f, false, ink);
      break;
    case ICON_FARTHER:
    case ICON_NEARER:
      c.Fill(Ring(cx - 1.2f, cy - 1.2f, 3, 4.8f), ink);
      c.Fill(Segment(cx + 2, cy + 2, cx + 5.5f, cy + 5.5f, 1.3f), ink);
      c.Fill(Segment(cx - 3, cy - 1.2f, cx + 0.6f, cy - 1.2f, 0.7f), ink);
      if (icon == ICON_NEARER) c.Fill(Segment(cx - 1.2f, cy - 3, cx - 1.2f, cy + 0.6f, 0.7f), ink);
      break;
    case ICON_PREVIOUS_CAMERA:
      Camera(c, cx + 2, cy, ink);
      Triangle(c, cx - 4, cy, 3, false, ink);
      break;
    case ICON_CAMERA:
      Camera(c, cx, cy, ink);
      break;
    case ICON_NEXT_CAMERA:
      Camera(c, cx - 2, cy, ink);
      Triangle(c, cx + 4, cy, 3, true, ink);
      break;
    case ICON_COLLAPSE:
      c.Fill(Polygon({{cx - 5, cy - 2.5f}, {cx + 5, cy - 2.5f}, {cx, cy + 3.5f}}), ink);
      break;
    case ICON_EXPAND:
      c.Fill(Polygon({{cx - 5, cy + 2.5f}, {cx + 5, cy + 2.5f}, {cx, cy - 3.5f}}), ink);
      break;
  }
}

// A button: a round plate with the icon on a piece of bar, whose other end
// the caption starts on (the icon left when iconLeft).
Canvas Button(Icon icon, State state, bool iconLeft) {
  Canvas c = BarPiece(kButtonWidth, kButtonHeight, kBar, iconLeft ? 0 : 6, iconLeft ? 6 : 0);
  const float x0 = iconLeft ? 0 : kButtonWidth - 20;
  const Colour face = state == NORMAL ? Colour{52, 66, 90} : state == POINTER ? kHover : kPressed;
  c.Fill(RoundRect(x0, 0, x0 + 20, kButtonHeight, 5), kBarRim);
  c.FillWith(RoundRect(x0 + 1, 1, x0 + 19, kButtonHeight - 1, 4),
             [face](float, float y) { return paint::Shade(face, 1.2f - 0.4f * y / kButtonHeight); });
  PaintIcon(c, icon, x0 + 10, kButtonHeight * 0.5f, state == PRESSED ? kEdge : kInk);
  return c;
}

// The mouse pointer: an arrow with its tip at the top-left corner.
Canvas Pointer() {
  Canvas c(12, 19);
  c.Fill(Polygon({{1, 1}, {1, 15.5f}, {4.6f, 12.2f}, {10.5f, 12.2f}}), kInk);
  c.Fill(Polygon({{4, 11}, {7.4f, 17.8f}, {9.4f, 16.8f}, {6.2f, 10}}), kInk);
  c.Outline(kEdge, 1.0f);
  return c;
}

class ScreenSheet {
 public:
  explicit ScreenSheet(Sheet* sheet) : sheet_(sheet) {}
  // Places the piece as the next sprite of the section.
  bool Add(std::vector<SpriteLine>* section, const Canvas& piece, float x, float y) {
    SpriteLine line;
    line.x = x, line.y = y;
    if (!sheet_->Place(piece, "a screen sprite", &line.texels)) return false;
    section->push_back(line);
    return true;
  }
  // A piece the screens stretch across a bar (a few texels drawn hundreds
  // of pixels wide): placed with a copy of its first and last columns either
  // side, so that filtering at its ends meets its own colour, not the sheet's
  // empty border (which faded the ends, and cut them off under an alpha test).
  bool AddStretched(std::vector<SpriteLine>* section, const Canvas& piece, float x, float y) {
    const int w = piece.Width(), h = piece.Height();
    Canvas bled(w + 2, h);
    bled.Put(piece, 1, 0);
    for (int row = 0; row < h; ++row) {
      bled.Set(0, row, piece.At(0, row));
      bled.Set(w + 1, row, piece.At(w - 1, row));
    }
    SpriteLine line;
    line.x = x, line.y = y;
    if (!sheet_->Place(bled, "a stretched screen sprite", &line.texels)) return false;
    line.texels.u += 1;
    line.texels.w = w;
    section->push_back(line);
    return true;
  }
  // The next sprite of the section on another's texels.
  static void Again(std::vector<SpriteLine>* section, const SpriteLine& texels, float x, float y) {
    section->push_back({texels.texels, x, y});
  }

 private:
  Sheet* sheet_;
};

std::string Section(const char* name, const std::vector<SpriteLine>& sprites) {
  return std::string("[") + name + "]\n" + SpriteLines(sprites);
}

// ---------------------------------------------------------------------------
// Results and pause menu.

bool ResultSprites(Sheet& sheet, std::vector<SpriteLine>* results, std::vector<SpriteLine>* quick) {
  ScreenSheet s(&sheet);
  const float headY = -136, firstRowY = -110, buttonY = 112;
  // R0 heading left end, R1 the player's right end, R2 other right ends,
  // R3 the middle.
  bool ok = s.Add(results, BarPiece(kEndWidth, kRowHeight, {44, 60, 86}, 0, 6), kBarLeft, headY) &&
            s.Add(results, BarPiece(kRightEnd, kRowHeight, kGold, 6, 0), kBarLeft + kBarWidth - kRightEnd, headY) &&
            s.Add(results, BarPiece(kRightEnd, kRowHeight, kBar, 6, 0), kBarLeft + kBarWidth - kRightEnd, headY) &&
            s.AddStretched(results, BarPiece(4, kRowHeight, kBar, 6, 6), kBarLeft + kEndWidth, headY);
  // R4 .. R13: the rows' left ends, all alike: the multi-car results draw
  // R4 in every player's row, so no end carries a place of its own; the
  // rows' order gives it.
  const Canvas end = BarPiece(kEndWidth, kRowHeight, kBar, 0, 6);
  for (int r = 0; ok && r < 10; ++r) ok = s.Add(results, end, kBarLeft, firstRowY + r * (kRowHeight + 2));
  // R14 .. R22: buttons at slots 0 (replay), 1 (restart) and 2 (leave).
  const Icon slotIcons[3] = {ICON_REPLAY, ICON_RESTART, ICON_LEAVE};
  const float slotX[3] = {kBarLeft, kBarLeft + 170, kBarLeft + kBarWidth - kButtonWidth};
  for (int slot = 0; ok && slot < 3; ++slot) {
    for (const State state : {NORMAL, POINTER, PRESSED}) {
      ok = ok && s.Add(results, Button(slotIcons[slot], state, slot < 2), slotX[slot], buttonY);
    }
  }
  ok = ok && s.Add(results, Pointer(), 0, 0);  // R23
  if (!ok) return false;

  // Q0 .. Q2 title bar, Q3 .. Q11 items 0 (leave, left end), 1 (resume,
  // right end) and 2 (restart, middle), Q12 the pointer.
  const float titleY = 130, bodyY = 154;
  const SpriteLine& middle = (*results)[3];
  ok = s.Add(quick, BarPiece(30, kButtonHeight, {44, 60, 86}, 0, 6), kBarLeft, titleY) &&
       s.Add(quick, BarPiece(30, kButtonHeight, {44, 60, 86}, 6, 0), kBarLeft + kBarWidth - 30, titleY);
  if (!ok) return false;
  ScreenSheet::Again(quick, middle, kBarLeft + 30, titleY);
  const Icon items[3] = {ICON_LEAVE, ICON_RESUME, ICON_RESTART};
  const float itemX[3] = {kBarLeft, kBarLeft + kBarWidth - kButtonWidth, -40};
  for (int item = 0; ok && item < 3; ++item) {
    for (const State state : {NORMAL, POINTER, PRESSED}) {
      ok = ok && s.Add(quick, Button(items[item], state, item != 1), itemX[item], bodyY);
    }
  }
  if (!ok) return false;
  ScreenSheet::Again(quick, (*results)[23], 0, 0);
  return true;
}

// ---------------------------------------------------------------------------
// Replay bar and confirmation box.

constexpr float kReplayBarY = 200;  // 34 rows tall, 6 above the bottom edge
constexpr float kReplayBarLeft = -215;
constexpr int kCell = 30;           // item spacing

bool ReplaySprites(Sheet& sheet, std::vector<SpriteLine>* replay) {
  ScreenSheet s(&sheet);
  // The whole bar with every item's icon, cut into three pieces.
  const int barWidth = 13 * kCell + 40;
  Canvas bar(barWidth, 34);
  bar.Fill(RoundRect(0, 0, float(barWidth), 34, 6), kBarRim);
  bar.FillWith(RoundRect(1, 1, float(barWidth - 1), 33, 5),
               [](float, float y) { return paint::Shade(kBar, 1.2f - 0.4f * y / 34); });
  for (int d = 0; d < 13; ++d) {
    const float cx = 10 + d * kCell + 14, cy = 17;
    bar.Fill(RoundRect(cx - 13, 4, cx + 13, 30, 4), {20, 26, 36});
    PaintIcon(bar, Icon(ICON_LEAVE + d), cx, cy, kInk);
  }
  const int pieceWidth[3] = {150, 150, barWidth - 300};
  for (int p = 0, x = 0; p < 3; x += pieceWidth[p], ++p) {
    Canvas piece(pieceWidth[p], 34);
    for (int y = 0; y < 34; ++y) {
      for (int i = 0; i < pieceWidth[p]; ++i) piece.Set(i, y, bar.At(x + i, y));
    }
    if (!s.Add(replay, piece, kReplayBarLeft + x, kReplayBarY)) return false;
  }
  // P3, P4 collapse; P5, P6 expand (the collapsed bar's tab).
  const float toggleX = kReplayBarLeft + 10 + 13 * kCell + 2;
  for (const State state : {NORMAL, POINTER}) {
    Canvas c(24, 26);
    c.Fill(RoundRect(0.5f, 0.5f, 23.5f, 25.5f, 4), kBarRim);
    c.Fill(RoundRect(1.5f, 1.5f, 22.5f, 24.5f, 3), state == NORMAL ? Colour{20, 26, 36} : kHover);
    PaintIcon(c, ICON_COLLAPSE, 12, 13, kInk);
    if (!s.Add(replay, c, toggleX, kReplayBarY + 4)) return false;
  }
  for (const State state : {NORMAL, POINTER}) {
    Canvas c(40, 18);
    c.Fill(RoundRect(0.5f, 0.5f, 39.5f, 22, 5), kBarRim);
    c.Fill(RoundRect(1.5f, 1.5f, 38.5f, 22, 4), state == NORMAL ? kBar : kHover);
    PaintIcon(c, ICON_EXPAND, 20, 10, kInk);
    if (!s.Add(replay, c, 215 - 40, 240 - 18)) return false;
  }
  // P7 .. P19: each item's cell lit.
  for (int d = 0; d < 13; ++d) {
    Canvas c(26, 26);
    c.Fill(RoundRect(0, 0, 26, 26, 4), kHover);
    c.Fill(RoundRect(1, 1, 25, 25, 3), {96, 146, 214});
    PaintIcon(c, Icon(ICON_LEAVE + d), 13, 13, {255, 255, 255});
    if (!s.Add(replay, c, kReplayBarLeft + 10 + d * kCell + 1, kReplayBarY + 4)) return false;
  }
  if (!s.Add(replay, Pointer(), 0, 0)) return false;  // P20
  // P21 the box's frame line.
  Canvas line(3, 3);
  line.Fill(RoundRect(0, 0, 3, 3, 0), kBarRim);
  if (!s.Add(replay, line, 0, 0)) return false;
  (*replay).back().texels = {(*replay).back().texels.u + 1, (*replay).back().texels.v + 1, 1, 1};
  // P22 .. P27: cancel and confirm buttons, plates for their captions.
  for (int button = 0; button < 2; ++button) {
    for (const State state : {NORMAL, POINTER, PRESSED}) {
      Canvas c(60, 18);
      const Colour face = state == NORMAL ? kBar : state == POINTER ? kHover : kPressed;
      c.Fill(RoundRect(0, 0, 60, 18, 4), kBarRim);
      c.FillWith(RoundRect(1, 1, 59, 17, 3), [face](float, float y) {
        return paint::Shade(face, 1.2f - 0.4f * y / 18);
      });
      if (!s.Add(replay, c, 0, 0)) return false;
    }
  }
  // P28 .. P35 and P37 are not drawn: the frame line's texel.
  for (int n = 28; n <= 35; ++n) ScreenSheet::Again(replay, (*replay)[21], 0, 0);
  Canvas title(64, 14);
  title.FillWith(RoundRect(0, 0, 64, 14, 0), [](float x, float) {
    return paint::Mix({60, 100, 170}, {24, 40, 80}, x / 64);
  });
  if (!s.Add(replay, title, 0, 0)) return false;  // P36
  ScreenSheet::Again(replay, (*replay)[21], 0, 0);  // P37
  // P38: the box's panel, drawn with the panel mask; its place insets the
  // top-left corner by a unit.
  ScreenSheet::Again(replay, (*replay)[36], 1, 1);
  return true;
}

// Bottom-anchored sprites are written for a 480-line screen.
std::string Texts() {
  return "[ResultTexts]\nTexts=Driver,Time,Penalty,Total,Replay,Restart,Leave,Result,Gates\n"
         "[QuickMenuTexts]\nTexts=Paused,Leave,Resume,Restart\n"
         "[Errors]\nError0=The replay could not be saved.\nError1=The replay file is damaged.\n"
         "Error2=No room left for the replay.\nError3=Leave the race?\nError4=Leave the replay?\n"
         "[Heads]\nHead0=Message\nHead1=Leave\nHead2=Replay\nHead3=Results\nHead4=Paused\n"
         "Head5=Warning\nHead6=Error\n"
         "[Buttons]\nButton=OK,Cancel,Back,Next,Yes,No\n";
}

}  // namespace

bool BuildScreens(ScreenData* data) {
  Sheet results;
  const std::vector<Rect> resultFont = PutFont(results, kResultFont, kSheetSide - FontRows(kResultFont));
  std::vector<SpriteLine> resultSprites, quickSprites;
  if (resultFont.empty() || !ResultSprites(results, &resultSprites, &quickSprites)) return false;

  Sheet replay;
  std::vector<SpriteLine> replaySprites;
  if (PutFont(replay, kHudFont, HudFontTop()).empty() || !ReplaySprites(replay, &replaySprites)) {
    return false;
  }
  std::vector<SpriteLine> glyphs;
  for (const Rect& glyph : resultFont) glyphs.push_back({glyph, 0, 0});
  data->resultPicture = results.Picture().OneBitRgba();
  data->replayPicture = replay.Picture().OneBitRgba();
  data->config = Section("ResultTextures", resultSprites) + Section("ResultChars", glyphs) +
                 Section("QuickMenuTextures", quickSprites) +
                 Section("ReplayTextures", replaySprites) + Texts();
  return true;
}

}  // namespace hud_gen
