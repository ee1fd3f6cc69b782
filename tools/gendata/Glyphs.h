// Text pictures of the generator: glyphs of the DejaVu fonts that
// fonts-dejavu-core installs, rasterised by FreeType into alpha coverage.
// Only the generator uses FreeType; the game reads the pictures it makes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glyphs {

// Where fonts-dejavu-core puts its fonts; the environment variable
// GROLVANE_FONT_DIR names another folder (tests of a missing font).
constexpr const char kFontFolder[] = "/usr/share/fonts/truetype/dejavu/";

// One font at one pixel size.
class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Opens the font folder's fileName at the size (pixels per em). False, with a
  // message naming the font, when it is missing or unreadable.
  bool Open(const std::string& fileName, int pixelSize);
  // Whole pixels from the baseline up to the top of the tallest glyph, and
  // down to the bottom of the lowest (positive).
  int Ascent() const;
  int Descent() const;
  // The pen's advance for the character (a Unicode code point), rounded to
  // whole pixels from the unhinted width, so equal designs (the digits)
  // advance equally.
  int Advance(uint32_t code);
  // Draws the character's coverage into an alpha plane of `stride` bytes a
  // row, pen at (x, baseline), keeping the larger coverage where glyphs meet;
  // nothing is drawn outside the clip rectangle [left, right) x [top, bottom).
  void Draw(uint32_t code, std::vector<uint8_t>* alpha, int stride, int x, int baseline, int left,
            int top, int right, int bottom);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace glyphs
