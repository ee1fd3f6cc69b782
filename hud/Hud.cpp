// The Hud object: its two textures and everything it reads when it is built
// (Cfg/Hud.cfg, the rival names of Cfg/Driver.cfg, Cfg/Words.cfg and the
// character map of Cfg/Chars.cfg).
#include "hud/Hud.h"

#include <cstdio>
#include <cstring>

#include "core/CfgReader.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "frontend/ImageLoader.h"
#include "render/Rasteriser.h"

namespace {

constexpr char kHudConfig[] = "Cfg\\Hud.cfg";
constexpr char kDriverConfig[] = "Cfg\\Driver.cfg";
constexpr char kWordsConfig[] = "Cfg\\Words.cfg";
constexpr char kCharsConfig[] = "Cfg\\Chars.cfg";
constexpr char kAtlasPicture[] = "car/hud/Hud256.32a";
constexpr char kPanelPicture[] = "car/hud/AlphaAlap.32";
constexpr float kPivot = 64.0f;  // the default rotation pivot, HUD units
constexpr float kLayoutLines = 480.0f;  // bottom-anchored layouts are made for 480 lines

void ConfigFatal(const char* why, const CfgReader& reader) {
  char text[1024];
  std::snprintf(text, sizeof text, "Bad HUD configuration %s: [%s] %s: %s", reader.fileName,
                reader.section, reader.key, why);
  FatalError(text);
}

// Looks the key up; true when it holds a value that is not empty.
bool Lookup(CfgReader* reader, const char* section, const char* key, int number = -1) {
  std::snprintf(reader->section, sizeof reader->section, "%s", section);
  if (number < 0) {
    std::snprintf(reader->key, sizeof reader->key, "%s", key);
  } else {
    std::snprintf(reader->key, sizeof reader->key, "%s%d", key, number);
  }
  reader->value[0] = '\0';
  return reader->GetValue() != 0 && reader->value[0] != '\0';
}

// Copies a text into a field of `size` bytes; false (fatal) when it is longer.
bool CopyText(char* field, size_t size, const char* text, size_t length, const CfgReader& reader) {
  if (length >= size) {
    ConfigFatal("a text longer than its field", reader);
    return false;
  }
  std::memcpy(field, text, length);
  field[length] = '\0';
  return true;
}

// Splits the value found into comma-separated texts of `size` bytes each,
// `capacity` at most; returns the count, -1 (fatal) when malformed.
int SplitTexts(const CfgReader& reader, char* fields, size_t size, size_t stride, int capacity) {
  int count = 0;
  const char* piece = reader.value;
  for (;;) {
    const char* comma = std::strchr(piece, ',');
    const size_t length = comma != nullptr ? size_t(comma - piece) : std::strlen(piece);
    if (count >= capacity) {
      ConfigFatal("more texts than the list holds", reader);
      return -1;
    }
    if (!CopyText(fields + size_t(count) * stride, size, piece, length, reader)) return -1;
    ++count;
    if (comma == nullptr) return count;
    piece = comma + 1;
  }
}

}  // namespace

Hud::Hud() {
  imageLoader = new ImageLoader;
  if (gHudTextures[0] >= 0 && gHudTextures[1] >= 0 &&
      gHudTextures[0] < gRasteriser.GetTextureCount() &&
      gHudTextures[1] < gRasteriser.GetTextureCount()) {
    // The panel texture never changes; only the shared slot is refilled.
    sharedTexture = gHudTextures[0];
    alphaTexture = gHudTextures[1];
    imageLoader->LoadTextureInto(kAtlasPicture, 1, TEXEL_ONE_BIT_ALPHA, sharedTexture);
  } else {
    sharedTexture = imageLoader->LoadTexture(kAtlasPicture, 1, TEXEL_ONE_BIT_ALPHA);
    alphaTexture = imageLoader->LoadTexture(kPanelPicture, 0, TEXEL_ALPHA_MASK);
    if (sharedTexture >= 0 && alphaTexture >= 0) {
      gHudTextures[0] = sharedTexture;
      gHudTextures[1] = alphaTexture;
    }
  }
  loadedWord = -1;
  ReadHudConfig();
  if (!gFatalPending) ReadRivalNames();
  if (!gFatalPending) ReadWords();
  if (!gFatalPending) charMapCount = ReadCharacterMap(kCharsConfig, charMap, CHAR_MAP_CAPACITY);
  pivotX = kPivot * gHudScale[HUD_SCALE_ATLAS];
  pivotY = kPivot * gHudScale[HUD_SCALE_ATLAS];
}

Hud::~Hud() { delete imageLoader; }

namespace {

// The readers of Cfg/Hud.cfg share one CfgReader and the Hud's sprite table.
struct SpriteSection {
  const char* name;
  int scale;           // HUD_SCALE_
  int bottomAnchored;  // the first this many sprites keep their distance to the bottom
  int minimum;         // sprites the screens index
};

}  // namespace

// Reads one section of sprite lines (u, v, w, h, x, y) after the sprites
// read so far; returns its base, -1 (fatal) when malformed.
static int ReadSpriteSection(Hud* hud, CfgReader* reader, const SpriteSection& section) {
  const int base = hud->spriteCount;
  const float scale = gHudScale[section.scale];
  const float bottomShift = gScreenHalfHeight - kLayoutLines / 2.0f;
  for (int n = 0; Lookup(reader, section.name, "Txt", n); ++n) {
    if (hud->spriteCount >= HUD_SPRITE_CAPACITY) {
      ConfigFatal("more sprites than the table holds", *reader);
      return -1;
    }
    float v[6];
    if (ParseNumbers(reader->value, v, 6) < 6) {
      ConfigFatal("a sprite needs six numbers", *reader);
      return -1;
    }
    HudSprite& s = hud->sprites[hud->spriteCount++];
    s = {v[0] / 256.0f, 1.0f - v[1] / 256.0f, v[2] / 256.0f, -v[3] / 256.0f,
         v[4] * scale,  v[5] * scale,         v[2] * scale,  v[3] * scale};
    if (n < section.bottomAnchored) s.y += bottomShift;
  }
  if (hud->spriteCount - base < section.minimum) {
    std::snprintf(reader->key, sizeof reader->key, "Txt%d", hud->spriteCount - base);
    ConfigFatal("fewer sprites than the screens use", *reader);
    return -1;
  }
  return base;
}

void Hud::ReadHudConfig() {
  static const SpriteSection kAtlas = {"HudTextures", HUD_SCALE_ATLAS, 0, HUD_ATLAS_SPRITES};
  static const SpriteSection kHudChars = {"HudChars", HUD_SCALE_FONTS, 0, 0};
  static const SpriteSection kResults = {"ResultTextures", HUD_SCALE_SCREENS, 0, HUD_RESULT_SPRITES};
  static const SpriteSection kResultChars = {"ResultChars", HUD_SCALE_FONTS, 0, 0};
  static const SpriteSection kQuickMenu = {"QuickMenuTextures", HUD_SCALE_SCREENS,
                                           HUD_SPRITE_CAPACITY, HUD_QUICK_MENU_SPRITES};
  static const SpriteSection kReplay = {"ReplayTextures", HUD_SCALE_SCREENS,
                                        HUD_REPLAY_BOTTOM_SPRITES, HUD_REPLAY_SPRITES};
  CfgReader reader;
  std::snprintf(reader.fileName, sizeof reader.fileName, "%s", kHudConfig);
  spriteCount = 0;
  if (ReadSpriteSection(this, &reader, kAtlas) < 0) return;
  if ((hudCharsBase = ReadSpriteSection(this, &reader, kHudChars)) < 0) return;
  hudCharsCount = spriteCount - hudCharsBase;
  for (colourCount = 0; Lookup(&reader, "Colors", "Color", colourCount); ++colourCount) {
    float rgb[3];
    if (colourCount >= HUD_COLOUR_CAPACITY) return ConfigFatal("more colours than 8", reader);
    if (ParseNumbers(reader.value, rgb, 3) < 3) return ConfigFatal("a colour needs three numbers", reader);
    uint8_t* out = &colours[colourCount].r;
    for (int k = 0; k < 3; ++k) {
      const int component = static_cast<int>(rgb[k]);
      out[k] = static_cast<uint8_t>(component < 0 ? 0 : component > 255 ? 255 : component);
    }
  }
  if ((resultBase = ReadSpriteSection(this, &reader, kResults)) < 0) return;
  if ((resultCharsBase = ReadSpriteSection(this, &reader, kResultChars)) < 0) return;
  resultCharsCount = spriteCount - resultCharsBase;
  if (Lookup(&reader, "ResultTexts", "Texts") &&
      SplitTexts(reader, resultTexts[0].text, HUD_BLOCK_TEXT_SIZE, sizeof(HudTextBlock),
                 HUD_RESULT_TEXT_CAPACITY) < 0) {
    return;
  }
  LayOutResultTexts();
  if ((quickMenuBase = ReadSpriteSection(this, &reader, kQuickMenu)) < 0) return;
  if (Lookup(&reader, "QuickMenuTexts", "Texts") &&
      SplitTexts(reader, quickMenuTexts[0].text, HUD_BLOCK_TEXT_SIZE, sizeof(HudTextBlock),
                 HUD_QUICK_MENU_TEXT_CAPACITY) < 0) {
    return;
  }
  LayOutQuickMenuTexts();
  if ((replayBase = ReadSpriteSection(this, &reader, kReplay)) < 0) return;
  struct TextList {
    const char* section;
    const char* key;
    char (*texts)[HUD_TEXT_SIZE];
    int capacity;
  };
  const TextList numbered[] = {{"Errors", "Error", errorTexts, HUD_ERROR_TEXT_COUNT},
                               {"Heads", "Head", headTexts, HUD_HEAD_TEXT_COUNT}};
  for (const TextList& list : numbered) {
    for (int n = 0; Lookup(&reader, list.section, list.key, n); ++n) {
      if (n >= list.capacity) return ConfigFatal("more texts than the list holds", reader);
      if (!CopyText(list.texts[n], HUD_TEXT_SIZE, reader.value, std::strlen(reader.value), reader)) return;
    }
  }
  if (Lookup(&reader, "Buttons", "Button")) {
    SplitTexts(reader, buttonTexts[0], HUD_TEXT_SIZE, HUD_TEXT_SIZE, HUD_BUTTON_TEXT_COUNT);
  }
}

void Hud::LayOutResultTexts() {
  const HudSprite& r0 = sprites[resultBase];
  const float top = r0.y + 5.0f;
  const float columnWidths[4] = {180.0f, 65.0f, 72.0f, 60.0f};
  float left = r0.x + r0.w;
  for (int k = 0; k < 4; ++k) {
    resultTexts[k].x = left;
    resultTexts[k].y = top;
    resultTexts[k].width = columnWidths[k];
    resultTexts[k].height = 12.0f;
    left += columnWidths[k];
  }
  // The captions of the three buttons.
  const HudSprite& r14 = sprites[resultBase + 14];
  const HudSprite& r17 = sprites[resultBase + 17];
  const HudSprite& r20 = sprites[resultBase + 20];
  resultTexts[4].x = r14.x + r14.w - 15.0f;
  resultTexts[4].y = r14.y + 5.0f;
  resultTexts[5].x = r17.x + r17.w - 15.0f;
  resultTexts[5].y = r17.y + 5.0f;
  resultTexts[6].x = r20.x + 15.0f;
  resultTexts[6].y = r20.y + 5.0f;
  // The other headings of the multi-car results, over the last column.
  for (int k = 7; k <= 8; ++k) {
    resultTexts[k].x = resultTexts[3].x;
    resultTexts[k].y = top;
    resultTexts[k].width = 60.0f;
    resultTexts[k].height = 12.0f;
  }
}

void Hud::LayOutQuickMenuTexts() {
  const HudSprite& q0 = sprites[quickMenuBase];
  quickMenuTexts[0].x = -80.0f;
  quickMenuTexts[0].y = q0.y + 5.0f;
  quickMenuTexts[0].width = 180.0f;
  quickMenuTexts[0].height = 12.0f;
  // The captions of the three items: from, ending at and from their places.
  const HudSprite& q3 = sprites[quickMenuBase + 3];
  const HudSprite& q6 = sprites[quickMenuBase + 6];
  const HudSprite& q9 = sprites[quickMenuBase + 9];
  quickMenuTexts[1].x = q3.x + q3.w - 15.0f;
  quickMenuTexts[1].y = q3.y + 5.0f;
  quickMenuTexts[2].x = q6.x + 15.0f;
  quickMenuTexts[2].y = q6.y + 5.0f;
  quickMenuTexts[3].x = q9.x + q9.w - 15.0f;
  quickMenuTexts[3].y = q9.y + 5.0f;
}

void Hud::ReadRivalNames() {
  CfgReader reader;
  std::snprintf(reader.fileName, sizeof reader.fileName, "%s", kDriverConfig);
  rivalNameCount = 0;
  if (!Lookup(&reader, "Driver", "Names")) return;
  const int count = SplitTexts(reader, rivalNames[0].name, HUD_RIVAL_NAME_SIZE, sizeof(RivalName),
                               HUD_RIVAL_NAME_CAPACITY);
  for (int k = 0; k < count; ++k) rivalNames[k].used = 1;
  rivalNameCount = count > 0 ? count : 0;
}

void Hud::ReadWords() {
  CfgReader reader;
  std::snprintf(reader.fileName, sizeof reader.fileName, "%s", kWordsConfig);
  const float scale = gHudScale[HUD_SCALE_ATLAS];
  int word = 0;
  for (char section[32];; ++word) {
    std::snprintf(section, sizeof section, "Texture%d", word);
    if (!Lookup(&reader, section, "Txt", 0)) break;
    if (word >= HUD_WORD_CAPACITY) return ConfigFatal("more words than 6", reader);
    words[word] = {spriteCount, 0};
    for (int n = 0; Lookup(&reader, section, "Txt", n); ++n) {
      float v[4];
      if (spriteCount >= HUD_SPRITE_CAPACITY) return ConfigFatal("more sprites than the table holds", reader);
      if (ParseNumbers(reader.value, v, 4) < 4) return ConfigFatal("a word piece needs four numbers", reader);
      sprites[spriteCount++] = {v[0] / 256.0f, 1.0f - v[1] / 256.0f, v[2] / 256.0f, -v[3] / 256.0f,
                                0.0f, 0.0f, v[2] * scale, v[3] * scale};
      ++words[word].count;
    }
    wordCount = word + 1;
  }
  if (wordCount > HUD_DIGIT_WORD && words[HUD_DIGIT_WORD].count != HUD_DIGIT_WORD_SPRITES) {
    std::snprintf(reader.section, sizeof reader.section, "Texture%d", HUD_DIGIT_WORD);
    const int count = words[HUD_DIGIT_WORD].count;
    std::snprintf(reader.key, sizeof reader.key, "Txt%d",
                  count < HUD_DIGIT_WORD_SPRITES ? count : HUD_DIGIT_WORD_SPRITES);
    ConfigFatal("the digits word needs the ten digits and \":\"", reader);
  }
}
