// The quad list, sprite table, glyph sets and text of the menus.
#include "frontend/SpriteLayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/SoundManager.h"
#include "core/CfgReader.h"
#include "core/Log.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"

namespace {

constexpr int kGlyphLastCode = GLYPH_FIRST_CODE + GLYPHS_PER_SET - 1;  // 163
constexpr int kSpaceCode = 32;
constexpr float kSplashDepth = 11.0f;
constexpr uint8_t OPAQUE_ALPHA = 255;  // any other alpha is drawn translucent
constexpr int FLUSH_MENU = 1;
constexpr int RENDER_MODE_MENU_2D = 2;
// Glide build: the 1/z of a quad behind the preview is its depth times this,
// so the menu's depths (up to some 20) lie beyond 800 units, where no
// preview model reaches, and keep their order among themselves.
constexpr float kBehindPreviewScale = 1.0f / 16384.0f;

uint8_t Byte(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

void SetKey(CfgReader* reader, const char* prefix, int number) {
  std::snprintf(reader->key, sizeof reader->key, "%s%d", prefix, number);
}

void SpriteFileFatal(const char* why, const char* path, int key) {
  char text[512];
  std::snprintf(text, sizeof text, "%s in %s, key Txt%d", why, path, key);
  FatalError(text);
}

}  // namespace

int ParseNumbers(const char* value, float* numbers, int wanted) {
  int count = 0;
  const char* piece = value;
  while (count < wanted) {
    char* end = nullptr;
    const double number = std::strtod(piece, &end);
    if (end == piece) break;
    numbers[count++] = static_cast<float>(number);
    const char* comma = std::strchr(end, ',');
    if (comma == nullptr) break;
    piece = comma + 1;
  }
  return count;
}

float AlignedTextStart(float x, int alignment, int boxWidth, int width) {
  if (alignment == 0) return x;
  if (alignment == 1) return x + static_cast<float>(boxWidth / 2 - width / 2);
  if (alignment == 2) return x - static_cast<float>(width);
  return x + static_cast<float>(boxWidth - width);
}

int ReadCharacterMap(const char* path, CharMapEntry* map, int capacity) {
  CfgReader* reader = new CfgReader;
  std::snprintf(reader->fileName, sizeof reader->fileName, "%s", path);
  std::snprintf(reader->section, sizeof reader->section, "Reference");
  int count = 0;
  for (int entry = 0;; ++entry) {
    SetKey(reader, "Char", entry);
    reader->value[0] = '\0';
    if (reader->GetValue() == 0 || reader->value[0] == '\0') break;
    if (entry >= capacity) {
      LogPrint("SpriteLayer: %s holds more than %d characters; Char%d on are ignored\n", path,
               capacity, entry);
      break;
    }
    CharMapEntry& mapped = map[entry];
    const char* comma = std::strchr(reader->value, ',');
    const size_t characters = comma != nullptr ? size_t(comma - reader->value) : 0;
    mapped.character = characters > 0 ? static_cast<uint8_t>(reader->value[0]) : 0;
    mapped.second = characters > 1 ? static_cast<uint8_t>(reader->value[1]) : 0;
    mapped.glyph = comma != nullptr ? Byte(std::atoi(comma + 1)) : 0;
    count = entry + 1;
  }
  delete reader;
  return count;
}

int MapCharacter(uint8_t character, const CharMapEntry* map, int count) {
  if (character < 128) return character;
  for (int i = 0; i < count; ++i) {
    if (map[i].character == character) return map[i].glyph;
  }
  return kSpaceCode;
}

SpriteLayer::SpriteLayer(const char* charsPath) {
  charMapCount = static_cast<int8_t>(ReadCharacterMap(charsPath, charMap, CHAR_MAP_CAPACITY));
}

bool SpriteLayer::ReadSpriteLine(const char* path, int key, const char* value,
                                 SpriteRecord* record) {
  float n[7];
  if (ParseNumbers(value, n, 7) < 7) {
    SpriteFileFatal("A sprite needs seven numbers", path, key);
    return false;
  }
  if (!(n[6] > -1.0f && n[6] < static_cast<float>(IMAGE_SLOT_COUNT))) {
    SpriteFileFatal("Sprite texture slot outside 0..19", path, key);
    return false;
  }
  *record = {n[0] / 256.0f, 1.0f - n[1] / 256.0f, n[2] / 256.0f, -n[3] / 256.0f, n[4] - 320.0f,
             n[5] - 240.0f, n[2],                 n[3],          static_cast<int32_t>(n[6])};
  return true;
}

int SpriteLayer::ReadMenuSprites(const char* path) {
  CfgReader reader;
  std::snprintf(reader.fileName, sizeof reader.fileName, "%s", path);
  std::snprintf(reader.section, sizeof reader.section, "Textures");
  spriteCount = 0;
  for (int key = 0;; ++key) {
    SetKey(&reader, "Txt", key);
    reader.value[0] = '\0';
    if (reader.GetValue() == 0 || reader.value[0] == '\0') break;
    if (key >= SPRITE_CAPACITY) {
      SpriteFileFatal("More sprites than the table holds", path, key);
      break;
    }
    if (!ReadSpriteLine(path, key, reader.value, &sprites[key])) break;
    spriteCount = key + 1;
  }
  return spriteCount;
}

bool SpriteLayer::ReadGlyphSets(const char* path) {
  CfgReader reader;
  std::snprintf(reader.fileName, sizeof reader.fileName, "%s", path);
  std::snprintf(reader.section, sizeof reader.section, "Textures");
  const int first = spriteCount;
  for (int key = 0; key < GLYPH_SET_COUNT * GLYPHS_PER_SET; ++key) {
    if (first + key >= SPRITE_CAPACITY) {
      SpriteFileFatal("More sprites than the table holds", path, key);
      return false;
    }
    SetKey(&reader, "Txt", key);
    reader.value[0] = '\0';
    if (reader.GetValue() == 0 && gFatalPending) return false;
    if (!ReadSpriteLine(path, key, reader.value, &sprites[first + key])) return false;
    spriteCount = first + key + 1;
  }
  for (int set = 0; set < GLYPH_SET_COUNT; ++set) glyphSetFirst[set] = first + set * GLYPHS_PER_SET;
  return true;
}

int SpriteLayer::PushRectColoured(float x, float y, float w, float h, int sprite, float depth,
                                  int red, int green, int blue, int alpha) {
  if (quadCount >= SPRITE_QUAD_CAPACITY || sprite < 0 || sprite >= SPRITE_CAPACITY) {
    LogPrint("SpriteLayer: quad of sprite %d refused (%d queued)\n", sprite, quadCount);
    return -1;
  }
  quads[quadCount] = {x, y, w, h, depth, sprite, Byte(red), Byte(green), Byte(blue), Byte(alpha)};
  return quadCount++;
}

int SpriteLayer::PushSprite(int sprite, float depth) {
  if (sprite < 0 || sprite >= SPRITE_CAPACITY) return PushRect(0, 0, 0, 0, sprite, depth);
  const SpriteRecord& record = sprites[sprite];
  return PushRect(record.x, record.y, record.width, record.height, sprite, depth);
}

int SpriteLayer::PushSpriteAt(float x, float y, int sprite, float depth) {
  return PushSpriteColoured(x, y, sprite, depth, 255, 255, 255, 255);
}

int SpriteLayer::PushRect(float x, float y, float w, float h, int sprite, float depth) {
  return PushRectColoured(x, y, w, h, sprite, depth, 255, 255, 255, 255);
}

int SpriteLayer::PushSpriteColoured(float x, float y, int sprite, float depth, int red, int green,
                                    int blue, int alpha) {
  const bool known = sprite >= 0 && sprite < SPRITE_CAPACITY;
  const float w = known ? sprites[sprite].width : 0.0f;
  const float h = known ? sprites[sprite].height : 0.0f;
  return PushRectColoured(x, y, w, h, sprite, depth, red, green, blue, alpha);
}

void SpriteLayer::MoveQuad(float dx, float dy, int quad) {
  if (quad < 0 || quad >= quadCount) return;
  quads[quad].x += dx;
  quads[quad].y += dy;
}

void SpriteLayer::SetQuadSprite(int sprite, int quad) {
  if (quad < 0 || quad >= quadCount || sprite < 0 || sprite >= SPRITE_CAPACITY) return;
  quads[quad].sprite = sprite;
}

void SpriteLayer::SetQuadPlace(float x, float y, int sprite, int quad) {
  if (quad < 0 || quad >= quadCount || sprite < 0 || sprite >= SPRITE_CAPACITY) return;
  quads[quad].x = x;
  quads[quad].y = y;
  quads[quad].sprite = sprite;
}

void SpriteLayer::SetQuadColour(int red, int green, int blue, int alpha, int quad) {
  if (quad < 0 || quad >= quadCount) return;
  quads[quad].r = Byte(red);
  quads[quad].g = Byte(green);
  quads[quad].b = Byte(blue);
  quads[quad].a = Byte(alpha);
}

void SpriteLayer::FlushQuads(int first, int end) {
  gSoundManager.ReapVoices();
  gSoundManager.CommitVoices();
  if (first < 0) first = 0;
  if (end > quadCount) end = quadCount;
  // Painter's order: a greater depth lies in front, so the quads go from the
  // least depth up, the opaque ones of a depth before its translucent ones.
  // Each such group is flushed on a cleared depth buffer before the next:
  // the rasteriser batches triangles by texture and draws a batch either
  // opaque or translucent, so one flush must not hold both kinds of a
  // sheet (a dialog's translucent box beside its opaque title bar would
  // vanish), and what is drawn later must cover what lies behind it. The
  // groups are found again each round: a frame holds a handful of depths,
  // and nothing is allocated.
  bool drawn = false;
  bool started = false;
  float depth = 0.0f;
  bool opaque = true;  // the kind of the group drawn last
  for (;;) {
    bool found = false;
    float nextDepth = 0.0f;
    bool nextOpaque = true;
    for (int i = first; i < end; ++i) {
      const SpriteQuad& quad = quads[i];
      const bool quadOpaque = quad.a == OPAQUE_ALPHA;
      // Groups after the last one drawn: a greater depth, or the
      // translucent group of the same depth after its opaque one.
      const bool after =
          !started || quad.depth > depth || (quad.depth == depth && opaque && !quadOpaque);
      if (!after) continue;
      const bool before = !found || quad.depth < nextDepth ||
                          (quad.depth == nextDepth && quadOpaque && !nextOpaque);
      if (!before) continue;
      found = true;
      nextDepth = quad.depth;
      nextOpaque = quadOpaque;
    }
    if (!found) break;
    if (drawn) {
      gRasteriser.Flush(FLUSH_MENU);
      gRasteriser.SetRenderMode(RENDER_MODE_MENU_2D);  // clears the depth buffer
    }
    for (int i = first; i < end; ++i) {
      const SpriteQuad& quad = quads[i];
      if (quad.depth == nextDepth && (quad.a == OPAQUE_ALPHA) == nextOpaque) DrawQuadOf(i);
    }
    drawn = true;
    started = true;
    depth = nextDepth;
    opaque = nextOpaque;
  }
  // Each sprite's default place is that of its last quad in the list, in
  // whatever order the quads were drawn.
  for (int i = first; i < end; ++i) PlaceSprite(quads[i]);
}

void SpriteLayer::PlaceSprite(const SpriteQuad& quad) {
  SpriteRecord& record = sprites[quad.sprite];
  record.x = quad.x;
  record.y = quad.y;
  record.width = quad.w;
  record.height = quad.h;
}

void SpriteLayer::DrawQuadOf(int index) {
  const SpriteQuad& quad = quads[index];
  PlaceSprite(quad);
  const SpriteRecord& record = sprites[quad.sprite];
  const bool slotKnown = record.slot >= 0 && record.slot < IMAGE_SLOT_COUNT;
  DrawSprite(quad.sprite, slotKnown ? textureSlots[record.slot] : -1, quad.depth, quad.r, quad.g,
             quad.b, quad.a);
}

void SpriteLayer::DrawSprite(int sprite, int texture, float depth, int red, int green, int blue,
                             int alpha) {
  if (sprite < 0 || sprite >= SPRITE_CAPACITY) return;
  const SpriteRecord& s = sprites[sprite];
  const float r = Byte(red), g = Byte(green), b = Byte(blue), a = Byte(alpha);
  RasterVertex corner[4];
  corner[0].Set(s.x, s.y, depth, s.u, s.v, r, g, b, a);
  corner[1].Set(s.x, s.y + s.height, depth, s.u, s.v + s.dv, r, g, b, a);
  corner[2].Set(s.x + s.width, s.y + s.height, depth, s.u + s.du, s.v + s.dv, r, g, b, a);
  corner[3].Set(s.x + s.width, s.y, depth, s.u + s.du, s.v, r, g, b, a);
  if (gGlideBuild) {
    // Menu units are pixels from the screen's centre. The depth goes in as
    // 1/z, so a greater depth lies nearer, as in the OpenGL build's painter's
    // order.
    const float invZ = behindPreview ? depth * kBehindPreviewScale : depth;
    for (RasterVertex& c : corner) {
      c.sx = c.x;
      c.sy = c.y;
      c.invZ = invZ;
    }
    if (Byte(alpha) == 255) {
      gRasteriser.DrawQuad(4, corner, texture, 0, 0);
    } else {
      gRasteriser.DrawScreenPolygon(4, corner, texture);
    }
    return;
  }
  if (Byte(alpha) == 255) {
    gRasteriser.DrawTriangle(&corner[0], &corner[1], &corner[2], texture);
    gRasteriser.DrawTriangle(&corner[2], &corner[3], &corner[0], texture);
  } else {
    gRasteriser.BeginTranslucent(4);
    gRasteriser.DrawTranslucentTriangle(&corner[0], &corner[1], &corner[2], texture);
    gRasteriser.DrawTranslucentTriangle(&corner[2], &corner[3], &corner[0], texture);
  }
}

void SpriteLayer::DrawSplash(const char* path) {
  struct Piece {
    float x, y, w, h;
    int texture;
    float u, v, du, dv;
  };
  static const Piece kPieces[] = {
      {-320, -240, 256, 256, 0, 0.0f, 1, 1.0f, -1.0f},   // top left
      {-64, -240, 256, 256, 1, 0.0f, 1, 1.0f, -1.0f},    // top middle
      {-320, 16, 256, 224, 3, 0.0f, 1, 1.0f, -0.875f},   // bottom left
      {-64, 16, 256, 224, 4, 0.0f, 1, 1.0f, -0.875f},    // bottom middle
      {192, -240, 128, 256, 2, 0.0f, 1, 0.5f, -1.0f},    // right strip, top
      {192, 16, 128, 224, 2, 0.5f, 1, 0.5f, -0.875f},    // right strip, bottom
  };
  gRasteriser.FreeAllTextures();
  gRasteriser.Clear();
  gRasteriser.SetRenderMode(2);
  LoadScreenTga(path, TEXEL_SCREEN, 0);
  nextTextureSlot = 0;
  if (gFatalPending) return;
  for (const Piece& piece : kPieces) {
    SpriteRecord& record = sprites[0];
    record.x = piece.x;
    record.y = piece.y;
    record.width = piece.w;
    record.height = piece.h;
    record.u = piece.u;
    record.v = piece.v;
    record.du = piece.du;
    record.dv = piece.dv;
    DrawSprite(0, textureSlots[piece.texture], kSplashDepth, 255, 255, 255, 255);
  }
}

int SpriteLayer::GlyphCode(uint8_t character) const {
  return MapCharacter(character, charMap, charMapCount);
}

int SpriteLayer::GlyphSprite(int code, int glyphSet) const {
  if (glyphSet < 0 || glyphSet >= GLYPH_SET_COUNT) return -1;
  if (code < GLYPH_FIRST_CODE || code > kGlyphLastCode) return -1;
  const int sprite = glyphSetFirst[glyphSet] + code - GLYPH_FIRST_CODE;
  return sprite >= 0 && sprite < SPRITE_CAPACITY ? sprite : -1;
}

float SpriteLayer::Advance(uint8_t character, int glyphSet) const {
  int sprite = GlyphSprite(GlyphCode(character), glyphSet);
  if (sprite < 0) sprite = GlyphSprite(kSpaceCode, glyphSet);
  return sprite < 0 ? 0.0f : sprites[sprite].width;
}

int SpriteLayer::TextWidth(const char* text, int glyphSet) const {
  int width = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    width = static_cast<int>(static_cast<float>(width) + Advance(static_cast<uint8_t>(*c), glyphSet));
  }
  return width;
}

int SpriteLayer::TextBoxWidth(const char* text, int glyphSet) {
  if (text == nullptr || text[0] == '\0') return 200;
  const int sum = TextWidth(text, glyphSet);
  return sum < 150 ? 200 : sum + 20;
}

void SpriteLayer::DrawText(const char* text, float x, float y, int alignment, int boxWidth,
                           int glyphSet, float depth, int red, int green, int blue, int alpha) {
  if (text == nullptr || text[0] == '\0') return;
  if (alignment != 0) {
    const int width = TextWidth(text, glyphSet);
    x = AlignedTextStart(x, alignment, boxWidth, width);
    lastTextX = x;
    lastTextWidth = static_cast<float>(width);
  }
  for (const char* c = text; *c != '\0'; ++c) {
    const uint8_t character = static_cast<uint8_t>(*c);
    const int sprite = GlyphSprite(GlyphCode(character), glyphSet);
    if (sprite >= 0) PushSpriteColoured(x, y, sprite, depth, red, green, blue, alpha);
    x += Advance(character, glyphSet);
  }
  redraw = 1;
}
