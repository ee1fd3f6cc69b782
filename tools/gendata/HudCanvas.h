// Painting the HUD's pictures: a canvas of straight (not premultiplied)
// colour with coverage, shapes laid over it anti-aliased by 4 x 4 samples a
// pixel, text from the DejaVu fonts, and the two ways the game's loaders
// want the alpha: coverage as it stands (word pictures, glyph sheets) or one
// bit (the ".32a" sprite sheets, cut at half coverage, with the colour of
// the cut-out texels bled from their shown neighbours so filtering at the
// edges never pulls in a foreign colour).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gendata/Glyphs.h"
#include "gendata/Paint.h"

namespace hud_art {

using paint::Colour;

// Inside test of a shape at a point (pixel units, pixel centres at .5).
using Shape = std::function<bool(float x, float y)>;

Shape Circle(float cx, float cy, float radius);
Shape Ring(float cx, float cy, float inner, float outer);
// A rectangle [x0, x1) x [y0, y1) with corners rounded by radius.
Shape RoundRect(float x0, float y0, float x1, float y1, float radius);
// A convex polygon, corners in either winding order.
Shape Polygon(std::vector<std::pair<float, float>> corners);
// A band of half width `half` round the segment, with round ends.
Shape Segment(float x0, float y0, float x1, float y1, float half);
// The part of a ring between two angles (radians, screen angles: 0 to the
// right, growing clockwise since y runs down), from `from` to `to`.
Shape ArcBand(float cx, float cy, float inner, float outer, float from, float to);

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Lays the colour over the shape's coverage (colour.a scales it).
  void Fill(const Shape& shape, Colour colour);
  // As Fill, the colour chosen per pixel (at the pixel centre).
  void FillWith(const Shape& shape, const std::function<Colour(float x, float y)>& colour);
  // Lays a coverage plane (0..255, the canvas's size) over the canvas.
  void Lay(const std::vector<uint8_t>& coverage, Colour colour);
  void LayWith(const std::vector<uint8_t>& coverage,
               const std::function<Colour(float x, float y)>& colour);
  // Puts a dark rim under everything painted: the coverage grown by radius
  // pixels in the edge colour, the painting over it.
  void Outline(Colour edge, float radius);
  // Copies another canvas in with its top-left corner at (x, y), replacing
  // what was there.
  void Put(const Canvas& other, int x, int y);

  // The RGBA bytes with alpha = coverage.
  std::vector<uint8_t> CoverageRgba() const;
  // The RGB bytes, rows from the top, coverage ignored.
  std::vector<uint8_t> Rgb() const;
  // The RGBA bytes with alpha 255 where coverage >= 0.5, else 0.
  std::vector<uint8_t> OneBitRgba() const;

  Colour At(int x, int y) const;  // straight colour, a = coverage 0..255
  void Set(int x, int y, Colour colour);

 private:
  int width_, height_;
  std::vector<Colour> pixels_;  // straight colour, a in 0..255
};

// Text coverage on a plane of the given size: the pen at (x, baseline).
std::vector<uint8_t> TextCoverage(glyphs::Font& font, const std::string& latin1, int width,
                                  int height, int x, int baseline);
// The coverage grown by `radius` pixels (a disc), for outlines.
std::vector<uint8_t> Grown(const std::vector<uint8_t>& coverage, int width, int height,
                           float radius);
// Whole pixels of the text's advance (Latin-1 bytes).
int TextAdvance(glyphs::Font& font, const std::string& latin1);

}  // namespace hud_art
