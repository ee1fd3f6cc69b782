// The generated HUD data read back through the configuration reader and the
// file layer: every sprite section of Cfg/Hud.cfg with the counts the
// screens index, each sprite inside its picture and showing texels, the
// stretched bar middles bordered by their own edges, equal
// digits, the HUD font at the same texels in the atlas and the replay
// picture, the big words with word 3 holding word 4's digits, the panel
// mask, the rival names and the map overview under the event's route, and
// the tutorial's lines each within one line of the HUD font.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/CfgList.h"
#include "core/CfgReader.h"
#include "core/Files.h"
#include "core/Log.h"
#include "hud/Hud.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

std::string Value(const char* file, const char* section, const std::string& key) {
  CfgReader reader;
  std::snprintf(reader.fileName, sizeof reader.fileName, "%s", file);
  std::snprintf(reader.section, sizeof reader.section, "%s", section);
  std::snprintf(reader.key, sizeof reader.key, "%s", key.c_str());
  reader.GetValue();
  return reader.value;
}

// Comma-separated numbers, as the HUD reads them.
std::vector<float> Numbers(const std::string& value) {
  std::vector<float> numbers;
  const char* p = value.c_str();
  while (*p != '\0') {
    char* end = nullptr;
    numbers.push_back(std::strtof(p, &end));
    if (end == p) return {};
    p = *end == ',' ? end + 1 : end;
    if (*end != ',' && *end != '\0') return {};
  }
  return numbers;
}

std::vector<std::string> List(const std::string& value) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1) {
    items.push_back(value.substr(start, comma - start));
  }
  items.push_back(value.substr(start));
  return items;
}

// Every "Txt<n>" line of the section until the first missing one.
std::vector<std::vector<float>> Lines(const char* file, const char* section) {
  std::vector<std::vector<float>> lines;
  for (int n = 0;; ++n) {
    const std::string value = Value(file, section, "Txt" + std::to_string(n));
    if (value.empty()) return lines;
    lines.push_back(Numbers(value));
  }
}

using Picture = std::vector<uint8_t>;

Picture Read(const char* path) {
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return {};
  Picture bytes(256 * 256 * 4 + 1);
  bytes.resize(file->Read(bytes.data(), bytes.size()));
  CloseFile(file);
  return bytes;
}

uint8_t Alpha(const Picture& p, int u, int v) { return p[(size_t(v) * 256 + u) * 4 + 3]; }

// Texels of the rectangle with any alpha.
int Shown(const Picture& p, const std::vector<float>& rect) {
  int shown = 0;
  for (int v = int(rect[1]); v < int(rect[1] + rect[3]); ++v) {
    for (int u = int(rect[0]); u < int(rect[0] + rect[2]); ++u) shown += Alpha(p, u, v) != 0;
  }
  return shown;
}

bool Inside(const std::vector<float>& rect) {
  return rect[0] >= 0 && rect[1] >= 0 && rect[2] > 0 && rect[3] > 0 && rect[0] + rect[2] <= 256 &&
         rect[1] + rect[3] <= 256;
}

constexpr char kHud[] = "Cfg/Hud.cfg";
constexpr int32_t kRoutePoints = 128;  // as the map overview reads them

struct SectionCase {
  const char* section;
  const char* picture;
  size_t count;  // what the screens index
  bool font;     // glyphs: the space and DEL show nothing
};

const SectionCase kSections[] = {
    {"HudTextures", "car/hud/Hud256.32a", 73, false},
    {"HudChars", "car/hud/Hud256.32a", 132, true},
    {"ResultTextures", "Menu/Result256.32a", 24, false},
    {"ResultChars", "Menu/Result256.32a", 132, true},
    {"QuickMenuTextures", "Menu/Result256.32a", 13, false},
    {"ReplayTextures", "Menu/Replay256.32a", 39, false},
};

TEST(HudData, SpriteSectionsHaveTheirCountsAndShowTexelsInsideTheirPictures) {
  gFatalPending = false;
  for (const SectionCase& c : kSections) {
    SCOPED_TRACE(c.section);
    const auto lines = Lines(kHud, c.section);
    ASSERT_EQ(lines.size(), c.count);
    const Picture picture = Read(c.picture);
    ASSERT_EQ(picture.size(), size_t(256 * 256 * 4));
    for (size_t n = 0; n < lines.size(); ++n) {
      SCOPED_TRACE("sprite " + std::to_string(n));
      ASSERT_EQ(lines[n].size(), 6u);
      EXPECT_TRUE(Inside(lines[n]));
      const bool blank = c.font && (n == 0 || n == 95);
      if (blank) {
        EXPECT_EQ(Shown(picture, lines[n]), 0);
      } else {
        EXPECT_GT(Shown(picture, lines[n]), 0);
      }
      if (c.font) {
        EXPECT_EQ(lines[n][4], 0.0f);  // glyph places are 0, 0
        EXPECT_EQ(lines[n][5], 0.0f);
        EXPECT_EQ(lines[n][3], lines[0][3]);
      }
    }
    // Sprite sheets are cut out with one bit of alpha.
    for (size_t i = 3; i < picture.size(); i += 4) {
      ASSERT_TRUE(picture[i] == 0 || picture[i] == 255) << "texel " << i / 4;
    }
  }
  EXPECT_FALSE(gFatalPending);
}

// The bar middles the screens stretch across hundreds of pixels have their
// edge columns copied either side, so that filtering at the ends meets the
// bar's own texels: an empty border faded them and, under the Glide build's
// alpha test, cut off a quarter of every bar.
TEST(HudData, StretchedBarMiddlesAreBorderedByTheirOwnEdgeColumns) {
  const Picture picture = Read("Menu/Result256.32a");
  ASSERT_EQ(picture.size(), size_t(256 * 256 * 4));
  const struct {
    const char* section;
    int sprite;
  } middles[] = {{"ResultTextures", 3}, {"QuickMenuTextures", 2}};
  for (const auto& m : middles) {
    SCOPED_TRACE(m.section);
    const std::vector<float> rect = Numbers(Value(kHud, m.section, "Txt" + std::to_string(m.sprite)));
    ASSERT_EQ(rect.size(), 6u);
    const int u = int(rect[0]), v = int(rect[1]), w = int(rect[2]), h = int(rect[3]);
    ASSERT_GE(u, 1);
    ASSERT_LE(u + w, 255);
    for (int row = v; row < v + h; ++row) {
      const auto texel = [&](int column) {
        return std::vector<uint8_t>(&picture[(size_t(row) * 256 + column) * 4],
                                    &picture[(size_t(row) * 256 + column) * 4 + 4]);
      };
      EXPECT_EQ(texel(u - 1), texel(u)) << "row " << row;
      EXPECT_EQ(texel(u + w), texel(u + w - 1)) << "row " << row;
    }
  }
}

// The Hud's own reader takes every file as generated.
TEST(HudData, TheHudReadsTheGeneratedConfiguration) {
  gFatalPending = false;
  Hud hud;
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(hud.hudCharsBase, 73);
  EXPECT_EQ(hud.hudCharsCount, 132);
  EXPECT_EQ(hud.resultCharsCount, 132);
  EXPECT_EQ(hud.quickMenuBase - hud.resultCharsBase, 132);
  EXPECT_EQ(hud.replayBase - hud.quickMenuBase, 13);
  EXPECT_EQ(hud.words[0].first - hud.replayBase, 39);  // the words' pieces follow
  EXPECT_EQ(hud.colourCount, 8);
  EXPECT_EQ(hud.rivalNameCount, 20);
  ASSERT_EQ(hud.wordCount, 5);
  EXPECT_EQ(hud.words[4].count, 11);
  EXPECT_STREQ(hud.quickMenuTexts[0].text, "Paused");
  EXPECT_STREQ(hud.errorTexts[3], "Leave the race?");
  EXPECT_STREQ(hud.buttonTexts[4], "Yes");
  // The box's message fits the box's width rule, and the digits line up.
  EXPECT_EQ(hud.TextWidth(hud.errorTexts[3]), 200);
  for (int n = 20; n <= 28; ++n) EXPECT_EQ(hud.sprites[n].w, hud.sprites[19].w);
  // The map's texels lie under the map sprite's place: texel (c, r) at
  // place (c - 128, r - 128).
  EXPECT_FLOAT_EQ(hud.sprites[71].x, -128.0f);
  EXPECT_FLOAT_EQ(hud.sprites[71].u, 0.0f);
  EXPECT_FLOAT_EQ(hud.sprites[71].v, 1.0f);
  EXPECT_FLOAT_EQ(hud.sprites[71].dv, -1.0f);
  gFatalPending = false;
}

TEST(HudData, DigitsAndGearLettersShareOneWidth) {
  const auto hud = Lines(kHud, "HudTextures");
  ASSERT_EQ(hud.size(), 73u);
  for (int n = 17; n <= 28; ++n) {
    EXPECT_EQ(hud[size_t(n)][2], hud[19][2]) << "sprite " << n;
    EXPECT_EQ(hud[size_t(n)][3], hud[19][3]) << "sprite " << n;
  }
  for (int n = 19; n <= 31; ++n) {
    EXPECT_EQ(hud[size_t(n)][4], 0.0f) << "digits are drawn at the pen";
    EXPECT_EQ(hud[size_t(n)][5], 0.0f);
  }
  // The map sprite is the whole picture centred on the origin.
  EXPECT_EQ(hud[71], (std::vector<float>{0, 0, 256, 256, -128, -128}));
  for (const char* section : {"ResultChars", "HudChars"}) {
    const auto glyphs = Lines(kHud, section);
    for (int digit = '1'; digit <= '9'; ++digit) {
      EXPECT_EQ(glyphs[size_t(digit - 32)][2], glyphs['0' - 32][2]) << section;
    }
  }
}

TEST(HudData, ReplayPictureCarriesTheHudFontAtTheAtlasTexels) {
  const Picture atlas = Read("car/hud/Hud256.32a");
  const Picture replay = Read("Menu/Replay256.32a");
  ASSERT_EQ(atlas.size(), replay.size());
  for (const auto& glyph : Lines(kHud, "HudChars")) {
    for (int v = int(glyph[1]); v < int(glyph[1] + glyph[3]); ++v) {
      const size_t row = (size_t(v) * 256 + size_t(glyph[0])) * 4;
      ASSERT_EQ(0, std::memcmp(&atlas[row], &replay[row], size_t(glyph[2]) * 4))
          << "glyph at " << glyph[0] << "," << glyph[1];
    }
  }
}

TEST(HudData, BigWordsAndWordThreesTime) {
  constexpr char kWords[] = "Cfg/Words.cfg";
  std::vector<std::vector<std::vector<float>>> words;
  for (int k = 0;; ++k) {
    const std::string section = "Texture" + std::to_string(k);
    const auto lines = Lines(kWords, section.c_str());
    if (lines.empty()) break;
    words.push_back(lines);
  }
  ASSERT_EQ(words.size(), 5u);
  ASSERT_EQ(words[4].size(), 11u);  // "0" .. "9" and ":"
  for (size_t k = 0; k < words.size(); ++k) {
    const std::string path = "car/hud/Word" + std::to_string(k) + "256.32";
    const Picture picture = Read(path.c_str());
    ASSERT_EQ(picture.size(), size_t(256 * 256 * 4)) << path;
    bool partial = false;  // alpha is coverage
    for (size_t i = 3; i < picture.size(); i += 4) partial |= picture[i] > 0 && picture[i] < 255;
    EXPECT_TRUE(partial) << path;
    for (const auto& rect : words[k]) {
      ASSERT_EQ(rect.size(), 4u) << path;
      EXPECT_TRUE(Inside(rect)) << path;
      EXPECT_GT(Shown(picture, rect), 0) << path;
    }
    if (k < 3) continue;
    // Words 3 and 4 hold the digits at word 4's texels.
    const Picture digits = Read("car/hud/Word4256.32");
    for (const auto& rect : words[4]) {
      for (int v = int(rect[1]); v < int(rect[1] + rect[3]); ++v) {
        const size_t row = (size_t(v) * 256 + size_t(rect[0])) * 4;
        ASSERT_EQ(0, std::memcmp(&picture[row], &digits[row], size_t(rect[2]) * 4)) << path;
      }
    }
  }
  // The time under "RACE OVER" starts below the word (DrawBigWord's rule:
  // word 4's height + a tenth of 256 from the word's top).
  EXPECT_GE(words[4][0][3] + 25.6f, words[3][0][3]);
  for (size_t d = 1; d < 10; ++d) EXPECT_EQ(words[4][d][2], words[4][0][2]);
}

// The multi-car results draw row 0's left end (R4) in every player's row,
// so the row ends carry no place of their own: all ten look alike.
TEST(HudData, ResultRowEndsCarryNoPlace) {
  const Picture picture = Read("Menu/Result256.32a");
  ASSERT_EQ(picture.size(), size_t(256 * 256 * 4));
  const auto sprites = Lines(kHud, "ResultTextures");
  ASSERT_EQ(sprites.size(), 24u);
  const std::vector<float>& first = sprites[4];
  for (size_t row = 5; row <= 13; ++row) {
    const std::vector<float>& end = sprites[row];
    ASSERT_EQ(end[2], first[2]) << "R" << row;
    ASSERT_EQ(end[3], first[3]) << "R" << row;
    for (int v = 0; v < int(first[3]); ++v) {
      const size_t a = ((size_t(first[1]) + size_t(v)) * 256 + size_t(first[0])) * 4;
      const size_t b = ((size_t(end[1]) + size_t(v)) * 256 + size_t(end[0])) * 4;
      ASSERT_EQ(0, std::memcmp(&picture[a], &picture[b], size_t(first[2]) * 4)) << "R" << row << " line " << v;
    }
  }
}

// Every big word at the largest scale the race draws it (Words 0 and 3:
// fade x 1.3 + 0.7; word 1: fade x 2; word 2: fade x 1.3 + 0.2; the fade
// starts at 1) fits the narrowest race screen, 512 pixels, as does the time
// "00:00:00" under "RACE OVER", drawn from 0.3 x 256 x scale right of the
// word's left edge (DrawBigWord's rule; one pixel per HUD unit).
TEST(HudData, BigWordsFitTheNarrowestRaceScreenAtTheirLargest) {
  constexpr float kHalfScreen = 256.0f;
  constexpr char kWords[] = "Cfg/Words.cfg";
  const float largest[4] = {2.0f, 2.0f, 1.5f, 2.0f};
  const auto digits = Lines(kWords, "Texture4");
  ASSERT_EQ(digits.size(), 11u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("word " + std::to_string(k));
    const auto strips = Lines(kWords, ("Texture" + std::to_string(k)).c_str());
    ASSERT_FALSE(strips.empty());
    const float scale = largest[k];
    float total = 0.0f;
    for (const auto& strip : strips) total = float(int(total + strip[2] * scale));
    const float left = float(int(-total * 0.5f));
    EXPECT_GE(left, -kHalfScreen) << "the word is " << total << " pixels wide";
    if (k != 3) continue;
    float pen = float(int(left + 256.0f * scale * 0.3f));
    for (const char c : std::string("00:00:00")) {
      pen = float(int(pen + digits[c == ':' ? 10 : size_t(c - '0')][2] * scale));
    }
    EXPECT_LE(pen, kHalfScreen) << "the time ends there";
  }
}

TEST(HudData, ColoursTextsAndPanelMask) {
  std::vector<std::vector<float>> colours;
  for (int n = 0; n < 9; ++n) {
    const std::string value = Value(kHud, "Colors", "Color" + std::to_string(n));
    if (value.empty()) break;
    colours.push_back(Numbers(value));
    ASSERT_EQ(colours.back().size(), 3u);
  }
  ASSERT_EQ(colours.size(), 8u);
  EXPECT_GT(colours[0][1], colours[0][0]);  // green
  EXPECT_GT(colours[7][0], colours[7][1]);  // red
  for (size_t n = 1; n < colours.size(); ++n) {
    EXPECT_LE(colours[n][1] - colours[n][0], colours[n - 1][1] - colours[n - 1][0]);
  }

  const auto results = List(Value(kHud, "ResultTexts", "Texts"));
  EXPECT_GE(results.size(), 9u);
  const auto quick = List(Value(kHud, "QuickMenuTexts", "Texts"));
  EXPECT_EQ(quick, (std::vector<std::string>{"Paused", "Leave", "Resume", "Restart"}));
  for (const auto& text : results) EXPECT_LE(text.size(), 27u);
  EXPECT_EQ(Value(kHud, "Errors", "Error3"), "Leave the race?");
  const auto buttons = List(Value(kHud, "Buttons", "Button"));
  ASSERT_EQ(buttons.size(), 6u);
  EXPECT_EQ(buttons[4], "Yes");
  EXPECT_EQ(buttons[5], "No");
  for (int n = 0; n < 7; ++n) {
    const std::string head = Value(kHud, "Heads", "Head" + std::to_string(n));
    EXPECT_FALSE(head.empty());
    EXPECT_LE(head.size(), 63u);
  }
  EXPECT_TRUE(Value(kHud, "Heads", "Head7").empty());

  DataFile* mask = OpenFile("car/hud/AlphaAlap.32", FILE_READ);
  ASSERT_NE(mask, nullptr);
  uint8_t bytes[1025];
  ASSERT_EQ(mask->Read(bytes, sizeof bytes), 1024u);
  CloseFile(mask);
  for (int i = 3; i < 1024; i += 4) EXPECT_EQ(bytes[i], 0) << "inverted to opaque on loading";
}

TEST(HudData, RivalNamesUseMappedLetters) {
  const auto names = List(Value("Cfg/Driver.cfg", "Driver", "Names"));
  ASSERT_GE(names.size(), 17u);
  ASSERT_LE(names.size(), 20u);
  std::string mapped;
  for (int n = 0;; ++n) {
    const std::string entry = Value("Cfg/Chars.cfg", "Reference", "Char" + std::to_string(n));
    if (entry.empty()) break;
    mapped += entry[0];
  }
  int accented = 0;
  for (const std::string& name : names) {
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 24u) << name;
    for (const char c : name) {
      if (uint8_t(c) < 128) continue;
      ++accented;
      EXPECT_NE(mapped.find(c), std::string::npos) << name << " has an unmapped letter";
    }
  }
  EXPECT_GT(accented, 0);
}

TEST(HudData, MapOverviewShowsTheTerrainUnderTheRoute) {
  EXPECT_EQ(Value("terrain/single/highmoor/terrain.cfg", "Terrain", "TerrainLongName"), "High Moor");
  const Picture map = Read("terrain/single/highmoor/textures/High_Moor.map");
  ASSERT_EQ(map.size(), size_t(256 * 256 * 4));
  for (size_t i = 3; i < map.size(); i += 4) ASSERT_EQ(map[i], 255);
  // The marker square samples white while the map holds the slot.
  const auto marker = Lines(kHud, "HudTextures")[72];
  for (int v = int(marker[1]); v < int(marker[1] + marker[3]); ++v) {
    for (int u = int(marker[0]); u < int(marker[0] + marker[2]); ++u) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(map[(size_t(v) * 256 + u) * 4 + k], 255);
    }
  }
  // Texel (c, r) is cell (c, r): the route's cells are track on the map,
  // earth brown, not the grass around it.
  int32_t points[kRoutePoints][2];
  const int32_t count =
      ReadRouteTable("terrain/single/highmoor/trophies/quarry.cfg", points, kRoutePoints);
  ASSERT_GT(count, 10);
  DataFile* kinds = OpenFile("terrain/single/highmoor/demo1.txt", FILE_READ);
  ASSERT_NE(kinds, nullptr);
  std::vector<uint8_t> ground(256 * 256);
  ASSERT_EQ(kinds->Read(ground.data(), ground.size()), ground.size());
  CloseFile(kinds);
  int onTrack = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int c = points[k][0], r = points[k][1];
    onTrack += ground[size_t(r) * 256 + c] == 1;
    const uint8_t* texel = &map[(size_t(r) * 256 + c) * 4];
    EXPECT_GT(texel[0], texel[2]) << "cell " << c << "," << r;  // brown earth
  }
  EXPECT_EQ(onTrack, count);
}

// Every line of the tutorial fits the 400 HUD units the race gives it in the
// HUD font: a longer line is wrapped 12 units down, onto the next line of
// its section 14 units below.
TEST(HudData, EveryTutorialLineFitsOneLineOfTheHudFont) {
  const auto glyphs = Lines(kHud, "HudChars");
  ASSERT_EQ(glyphs.size(), 132u);
  CfgList texts;
  ASSERT_NE(texts.Load("Cfg/tutorial.cfg"), 0);
  constexpr int kWidth = 400;
  int sections = 0;
  for (int s = 0;; ++s) {
    const std::string key = "s" + std::to_string(s);
    const int lines = texts.GetInt(key.c_str(), 0);
    if (lines == 0) break;
    ++sections;
    for (int i = 0; i < lines; ++i) {
      const std::string line = texts.GetString((key + "_" + std::to_string(i)).c_str(), "");
      EXPECT_FALSE(line.empty()) << key << " line " << i;
      // The wrap of the race's text drawing: a word runs up to and including
      // the next space; the line breaks where a word reaches the width.
      int lineWidth = 0, breaks = 0;
      int wordWidth = 0;
      for (size_t c = 0; c < line.size(); ++c) {
        const int code = static_cast<uint8_t>(line[c]) - 32;
        ASSERT_GE(code, 0);
        ASSERT_LT(code, 132);
        wordWidth += int(glyphs[size_t(code)][2]);
        if (line[c] != ' ' && c + 1 < line.size()) continue;
        if (lineWidth + wordWidth >= kWidth) {
          ++breaks;
          lineWidth = wordWidth;
        } else {
          lineWidth += wordWidth;
        }
        wordWidth = 0;
      }
      EXPECT_EQ(breaks, 0) << key << " line " << i << " \"" << line << "\" is wrapped";
    }
  }
  EXPECT_GE(sections, 4) << "the opening and a gate's tip";
}

}  // namespace
