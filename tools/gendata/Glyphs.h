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

// The accented letters of the texts (Latin-1), drawn as glyphs 128 .. 163
// of every glyph set after the codes 32 .. 127.
constexpr uint8_t kAccented[] = {
    0xC0, 0xC1, 0xC4, 0xC5, 0xC7, 0xC8, 0xC9, 0xD1, 0xD3, 0xD6, 0xDA, 0xDC,  // capitals
    0xE0, 0xE1, 0xE2, 0xE4, 0xE5, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED,
    0xEE, 0xEF, 0xF1, 0xF2, 0xF3, 0xF4, 0xF6, 0xF9, 0xFA, 0xFB, 0xFC, 0xDF};
static_assert(sizeof kAccented == 36, "glyphs 128 .. 163");

// The character glyph code 32 .. 163 shows (0 for DEL, which stays empty).
inline uint32_t CharacterOf(int code) {
  if (code < 127) return uint32_t(code);
  if (code == 127) return 0;
  return kAccented[code - 128];
}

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
