// The HUD's sample data, shared by its modules: 256 x 256 sprite sheets
// packed from painted pieces, the configuration lines that name their
// rectangles, and the outlined fonts of the HUD and the results.
#pragma once

#include <string>
#include <vector>

#include "gendata/HudCanvas.h"
#include "gendata/TerrainGen.h"
#include "gendata/Writer.h"

namespace hud_gen {

using hud_art::Canvas;
using hud_art::Circle;
using hud_art::Colour;
using hud_art::Polygon;
using hud_art::Ring;
using hud_art::RoundRect;
using hud_art::Segment;

constexpr int kSheetSide = 256;
// The dark rim of every outlined piece and glyph.
const Colour kEdge = {8, 10, 14};

// A rectangle of texels, top row first.
struct Rect {
  int u = 0, v = 0, w = 0, h = 0;
};

// One configured sprite: its texels and its place in HUD units (pixels from
// the screen centre, y down; bottom-anchored sections on a 480-line screen).
struct SpriteLine {
  Rect texels;
  float x = 0, y = 0;
};

// A 256 x 256 picture filled piece by piece: each piece goes to the first
// free place, reading row by row, with a texel of space round it so that
// filtering never reaches a neighbour.
class Sheet {
 public:
  Sheet();
  // Places the piece; false (reported, naming it) when it does not fit.
  bool Place(const hud_art::Canvas& piece, const char* name, Rect* where);
  // Marks the rectangle taken (with its border) without painting it.
  void Reserve(const Rect& rect);
  hud_art::Canvas& Picture() { return picture_; }
  const hud_art::Canvas& Picture() const { return picture_; }

 private:
  bool Free(int u, int v, int w, int h) const;
  hud_art::Canvas picture_;
  std::vector<uint8_t> taken_;
};

// "Txt<n>=u,v,w,h,x,y" lines from n = 0.
std::string SpriteLines(const std::vector<SpriteLine>& sprites);
// "Txt<n>=u,v,w,h" lines (the word pictures').
std::string WordLines(const std::vector<Rect>& rects);

// An outlined font: glyphs of codes 32 .. 32 + count - 1 (Latin-1 as the
// menu's glyph sets, accented letters at 128 .. 163), light ink on a dark
// edge one texel wide, in cells of one height whose width is the advance
// plus the edge on both sides.
struct FontLook {
  const char* file;
  int pixelSize;
  int cellHeight;
  int count;
  paint::Colour ink;
  paint::Colour edge;
};
// Draws every glyph of the font into the sheet's rows from `top` down,
// reserving them; the rectangles in code order. Empty when the font is
// missing (reported) or the glyphs do not fit above the sheet's bottom.
std::vector<Rect> PutFont(Sheet& sheet, const FontLook& look, int top);
// The rows PutFont needs for the font.
int FontRows(const FontLook& look);

// The HUD font: in the HUD atlas and, at the same texels, in the replay
// picture, whose confirmation box writes with it.
extern const FontLook kHudFont;
// The top row of the HUD font in both pictures.
int HudFontTop();

// Sheets and sections of "Cfg/Hud.cfg" besides the atlas's.
struct ScreenData {
  std::vector<uint8_t> resultPicture;  // "Menu/Result256.32a"
  std::vector<uint8_t> replayPicture;  // "Menu/Replay256.32a"
  std::string config;                  // their sections and the texts
};
bool BuildScreens(ScreenData* data);

// "car/hud/Word0256.32" .. "Word4256.32" and "Cfg/Words.cfg".
bool WriteWords(DataTree& tree);

// The map overview of each single-player terrain with its "terrain.cfg"
// (long name and catalogue); the marker square's texels (the atlas's) are
// white on the map too, since the markers are drawn while the map holds the
// HUD's picture slot.
bool WriteTerrainMap(DataTree& tree, const Rect& marker);
// The land's shaded map, 256 x 256 RGBA by grid cell, with the marker texels
// white when one is given.
std::vector<uint8_t> LandMapPicture(const terrain_gen::Land& land, const Rect* marker);

}  // namespace hud_gen
