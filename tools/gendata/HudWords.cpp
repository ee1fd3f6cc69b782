// The big words of the race start and finish: "car/hud/Word0256.32" ..
// "Word4256.32" and "Cfg/Words.cfg". Words 0 .. 3 are "OUT", "GO!",
// "FINISH" and "RACE OVER", bold and outlined, a word too wide for the
// picture cut into strips that the HUD draws side by side; word 4 is the
// digits "0" .. "9" and ":", which word 3's picture also holds at the same
// texels, since the race's time is drawn under "RACE OVER" from it. Alpha
// is coverage.
#include <algorithm>
#include <string>

#include "gendata/HudGen.h"

namespace hud_gen {

namespace {


constexpr const char kWordFont[] = "DejaVuSans-Bold.ttf";
constexpr float kCapHeight = 0.73f;  // of the pixel size

struct WordLook {
  const char* text;   // strips separated by '|'
  int pixelSize;
  int edge;           // outline, pixels
  Colour top, bottom; // fill from the top of the capitals to the baseline
};

const WordLook kWords[5] = {
    {"OUT", 84, 3, {255, 150, 110}, {206, 36, 24}},
    {"GO!", 90, 3, {176, 255, 120}, {34, 176, 52}},
    {"FINISH", 60, 3, {255, 244, 170}, {240, 160, 30}},
    // The network race zooms "RACE OVER" in from 2.0 to 0.7 of its texels:
    // at 2.0 the word, and the time under it, still fit a 512-pixel screen.
    {"RACE|OVER", 36, 3, {244, 246, 255}, {150, 172, 214}},
    {"0|1|2|3|4|5|6|7|8|9|:", 25, 2, {255, 250, 230}, {226, 200, 120}},
};

std::vector<std::string> Strips(const std::string& text) {
  std::vector<std::string> strips;
  size_t start = 0;
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
    strips.push_back(text.substr(start, bar - start));
  }
  strips.push_back(text.substr(start));
  return strips;
}

// Draws the word's strips into the picture, reading order from row `top`;
// their rectangles. A strip of a spaced word ("RACE OVER") keeps half the
// space on the side it was cut.
bool PaintWord(Canvas& picture, const WordLook& look, int top, std::vector<Rect>* rects) {
  glyphs::Font font;
  if (!font.Open(kWordFont, look.pixelSize)) return false;
  const int cap = int(look.pixelSize * kCapHeight + 0.5f);
  const int height = cap + 2 * look.edge + 3;
  const int baseline = look.edge + 1 + cap;
  const std::vector<std::string> strips = Strips(look.text);
  const bool spaced = strips.size() == 2;
  const int halfSpace = spaced ? font.Advance(' ') / 2 : 0;
  int x = 0, y = top;
  for (size_t k = 0; k < strips.size(); ++k) {
    const int before = (spaced && k == 1) ? halfSpace : 0;
    const int after = (spaced && k == 0) ? halfSpace : 0;
    const int width = before + hud_art::TextAdvance(font, strips[k]) + 2 * look.edge + 2 + after;
    if (x + width > kSheetSide) x = 0, y += height + 1;
    if (width > kSheetSide || y + height > kSheetSide) return false;
    Canvas strip(width, height);
    const std::vector<uint8_t> ink =
        hud_art::TextCoverage(font, strips[k], width, height, before + look.edge + 1, baseline);
    strip.Lay(hud_art::Grown(ink, width, height, float(look.edge)), kEdge);
    strip.LayWith(ink, [&](float, float py) {
      const float t = std::min(std::max((py - (baseline - cap)) / cap, 0.0f), 1.0f);
      return paint::Mix(look.top, look.bottom, t);
    });
    picture.Put(strip, x, y);
    rects->push_back({x, y, width, height});
    x += width + 1;
  }
  return true;
}

}  // namespace

bool WriteWords(DataTree& tree) {
  std::string config = "; the big words: texel rectangles drawn side by side\n";
  std::vector<Rect> digits;
  Canvas digitRows(kSheetSide, kSheetSide);
  // The digits go below the rows of word 3 in both pictures.
  const int digitTop = 2 * (int(kWords[3].pixelSize * kCapHeight + 0.5f) + 2 * kWords[3].edge + 4);
  if (!PaintWord(digitRows, kWords[4], digitTop, &digits)) return false;
  for (int word = 0; word < 5; ++word) {
    Canvas picture(kSheetSide, kSheetSide);
    std::vector<Rect> rects;
    if (word == 4) {
      rects = digits;
    } else if (!PaintWord(picture, kWords[word], 0, &rects)) {
      return false;
    }
    if (word >= 3) {
      for (const Rect& r : digits) {
        for (int y = r.v; y < r.v + r.h; ++y) {
          for (int x = r.u; x < r.u + r.w; ++x) picture.Set(x, y, digitRows.At(x, y));
        }
      }
    }
    config += "[Texture" + std::to_string(word) + "]\n" + WordLines(rects);
    const std::string path = "car/hud/Word" + std::to_string(word) + "256.32";
    if (!tree.WriteFile(path, picture.CoverageRgba())) return false;
  }
  return tree.WriteFile("Cfg/Words.cfg", std::vector<uint8_t>(config.begin(), config.end()));
}

}  // namespace hud_gen
