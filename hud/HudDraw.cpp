// The HUD's drawing operations: every one fills the Hud's scratch quad and
// hands it to the rasteriser at once, inside the 2D overlay (render mode 10)
// that Hud::Frame or Hud::DrawBigWord selects. Nothing here allocates.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frontend/ImageLoader.h"
#include "hud/Hud.h"
#include "render/Rasteriser.h"

namespace {

// Depth of the HUD's quads in the overlay; larger is nearer.
constexpr float kQuadDepth = 1.0f;
// Panels are translucent, so they are drawn after the opaque quads; at a
// depth behind the quads' they never shade the frames and texts laid on
// them.
constexpr float kPanelDepth = 0.5f;
constexpr int kPanelSortGroup = 100;  // the sorted polygon buffer's group behind the HUD
constexpr int kDigitZeroSprite = 19;  // "0"; "1".."9" follow
constexpr int kPlusSprite = 29;
constexpr int kMinusSprite = 30;
constexpr int kPointSprite = 31;
constexpr int kNumberField = 5;       // DrawNumber right-aligns in five digit widths
constexpr float kWrappedLineStep = 12.0f;
constexpr int kSpaceCode = 32;

int Truncate(float value) { return static_cast<int>(value); }

// Hands the filled quad to the rasteriser. The OpenGL build's overlay takes
// the HUD units (pixels from the screen's centre) as camera-space x and y.
// The Glide build takes them as the screen position and the depth as 1/z
// (greater is nearer there too); it draws opaque quads at once and clips
// translucent ones to the screen into its sorted buffer.
void Submit(RasterVertex* quad, int texture, uint8_t translucent) {
  if (!gGlideBuild) {
    gRasteriser.DrawQuad(4, quad, texture, 0, translucent);
    return;
  }
  for (int k = 0; k < 4; ++k) {
    quad[k].sx = quad[k].x;
    quad[k].sy = quad[k].y;
    quad[k].invZ = quad[k].z;
  }
  if (translucent != 0) {
    gRasteriser.DrawClippedPolygon(4, quad, texture);
  } else {
    gRasteriser.DrawQuad(4, quad, texture, 0, 0);
  }
}

}  // namespace

void Hud::SetQuadLook(const HudSprite& s, bool mirrored, float depth, float r, float g, float b,
                      float a) {
  const float left = mirrored ? s.u + s.du : s.u;
  const float right = mirrored ? s.u : s.u + s.du;
  const float u[4] = {left, left, right, right};
  const float v[4] = {s.v, s.v + s.dv, s.v + s.dv, s.v};
  for (int k = 0; k < 4; ++k) {
    quad[k].z = depth;
    quad[k].u = u[k];
    quad[k].v = v[k];
    quad[k].r = r;
    quad[k].g = g;
    quad[k].b = b;
    quad[k].a = a;
  }
}

void Hud::SetCorners(float left, float top, float right, float bottom) {
  const float x[4] = {left, left, right, right};
  const float y[4] = {top, bottom, bottom, top};
  for (int k = 0; k < 4; ++k) {
    quad[k].x = x[k];
    quad[k].y = y[k];
  }
}

void Hud::SetTurnedCorners(const HudSprite& s, float x, float y, float w, float h, float angle) {
  const float c = std::cos(angle);
  const float sn = std::sin(angle);
  const float ox[4] = {0.0f, 0.0f, w, w};
  const float oy[4] = {0.0f, h, h, 0.0f};
  for (int k = 0; k < 4; ++k) {
    const float dx = s.x + ox[k] - pivotX;
    const float dy = s.y + oy[k] - pivotY;
    quad[k].x = x + c * dx - sn * dy + pivotX;
    quad[k].y = y + c * dy + sn * dx + pivotY;
  }
}

void Hud::DrawQuadAtDepth(float x, float y, float depth, float w, float h, int sprite, float angle,
                          uint8_t r, uint8_t g, uint8_t b) {
  if (!KnownSprite(sprite)) return;
  const HudSprite& s = sprites[sprite];
  const bool mirrored = angle == HUD_MIRROR;
  if (angle == 0.0f || mirrored) {
    SetCorners(x, y, x + w, y + h);
  } else {
    SetTurnedCorners(s, x, y, w, h, angle);
  }
  SetQuadLook(s, mirrored, depth, r, g, b, 255.0f);
  Submit(quad, sharedTexture, 0);
}

void Hud::DrawQuad(float x, float y, float w, float h, int sprite, float angle, uint8_t r,
                   uint8_t g, uint8_t b) {
  DrawQuadAtDepth(x, y, kQuadDepth, w, h, sprite, angle, r, g, b);
}

void Hud::DrawSprite(float x, float y, int sprite, float angle, uint8_t r, uint8_t g, uint8_t b) {
  if (!KnownSprite(sprite)) return;
  const HudSprite& s = sprites[sprite];
  if (angle == 0.0f) {
    DrawQuad(x + s.x, y + s.y, s.w, s.h, sprite, 0.0f, r, g, b);
  } else {
    DrawQuad(x, y, s.w, s.h, sprite, angle, r, g, b);
  }
}

void Hud::DrawFadedSprite(float x, float y, int sprite, float angle, float alpha) {
  if (!KnownSprite(sprite)) return;
  const HudSprite& s = sprites[sprite];
  if (angle == 0.0f) {
    SetCorners(x + s.x, y + s.y, x + s.x + s.w, y + s.y + s.h);
  } else {
    SetTurnedCorners(s, x, y, s.w, s.h, angle);
  }
  SetQuadLook(s, false, kQuadDepth, 255.0f, 255.0f, 255.0f, alpha);
  Submit(quad, sharedTexture, 1);
}

void Hud::DrawPanel(float x, float y, float w, float h, int sprite, float alpha) {
  if (!KnownSprite(sprite)) return;
  gRasteriser.SetSortGroup(kPanelSortGroup);
  const HudSprite& s = sprites[sprite];
  SetCorners(x + s.x, y + s.y, x + w, y + h);
  SetQuadLook(s, false, kPanelDepth, 1.0f, 1.0f, 1.0f, alpha);
  Submit(quad, alphaTexture, 1);
}

int Hud::DrawNumber(float x, float y, const char* text, int colour) {
  static const HudColour kColours[] = {{255, 255, 255}, {0, 255, 0}, {255, 0, 0}};
  const int length = static_cast<int>(std::strlen(text));
  const float digitWidth = KnownSprite(kDigitZeroSprite) ? sprites[kDigitZeroSprite].w : 0.0f;
  const float scale = gHudScale[HUD_SCALE_ATLAS];
  float pen = x + (static_cast<float>(kNumberField - length) * digitWidth + 10.0f) * scale;
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    int glyph = -1;
    if (c >= '0' && c <= '9') glyph = kDigitZeroSprite + (c - '0');
    if (c == '+') glyph = kPlusSprite;
    if (c == '-') glyph = kMinusSprite;
    if (c == '.') glyph = kPointSprite;
    if (glyph < 0 || !KnownSprite(glyph)) {
      pen += digitWidth;
      continue;
    }
    if (colour >= 0 && colour <= 2) {
      const HudColour& tint = kColours[colour];
      DrawSprite(pen, y, glyph, 0.0f, tint.r, tint.g, tint.b);
    }
    pen += sprites[glyph].w;
  }
  return length;
}

int Hud::FontGlyphs(int fontBase) const {
  if (fontBase == hudCharsBase && hudCharsCount > 0) return hudCharsCount;
  if (fontBase == resultCharsBase && resultCharsCount > 0) return resultCharsCount;
  return 0;
}

int Hud::GlyphSprite(uint8_t character, int fontBase) const {
  const int code = MapCharacter(character, charMap, charMapCount);
  if (code < kSpaceCode || code - kSpaceCode >= FontGlyphs(fontBase)) return -1;
  const int sprite = fontBase + code - kSpaceCode;
  return KnownSprite(sprite) ? sprite : -1;
}

float Hud::GlyphAdvance(uint8_t character, int fontBase) const {
  int sprite = GlyphSprite(character, fontBase);
  if (sprite < 0) sprite = GlyphSprite(kSpaceCode, fontBase);
  return sprite < 0 ? 0.0f : sprites[sprite].w;
}

int Hud::FontTextWidth(const char* text, size_t length, int fontBase) const {
  int width = 0;
  for (size_t i = 0; i < length; ++i) {
    width = Truncate(static_cast<float>(width) +
                     GlyphAdvance(static_cast<uint8_t>(text[i]), fontBase));
  }
  return width;
}

void Hud::DrawText(const char* text, float x, float y, int align, int boxWidth, int fontBase) {
  if (text == nullptr || text[0] == '\0') return;
  const size_t length = std::strlen(text);
  if (align != 0) x = AlignedTextStart(x, align, boxWidth, FontTextWidth(text, length, fontBase));
  for (size_t i = 0; i < length; ++i) {
    const uint8_t character = static_cast<uint8_t>(text[i]);
    const int glyph = GlyphSprite(character, fontBase);
    if (glyph >= 0) {
      DrawQuad(x, y, sprites[glyph].w, sprites[glyph].h, glyph, 0.0f, 255, 255, 255);
    }
    x += GlyphAdvance(character, fontBase);
  }
}

void Hud::DrawWrappedText(const char* text, int x, int y, int width) {
  if (text == nullptr || wordPictureLoaded != 0 || resultPictureLoaded != 0 ||
      mapPictureLoaded != 0) {
    return;
  }
  float pen = static_cast<float>(x);
  float top = static_cast<float>(y);
  int lineWidth = 0;
  const size_t length = std::strlen(text);
  size_t start = 0;
  while (start < length) {
    // A word runs up to and including the next space; a text that opens
    // with a space is one word.
    const char* space = std::strchr(text + start, ' ');
    const size_t end = space == nullptr || space == text ? length : size_t(space - text) + 1;
    const int wordWidth = FontTextWidth(text + start, end - start, hudCharsBase);
    if (lineWidth + wordWidth >= width) {
      pen -= static_cast<float>(lineWidth);
      top += kWrappedLineStep * gHudScale[HUD_SCALE_FONTS];
      lineWidth = wordWidth;
    } else {
      lineWidth += wordWidth;
    }
    for (size_t i = start; i < end; ++i) {
      const uint8_t character = static_cast<uint8_t>(text[i]);
      const int glyph = GlyphSprite(character, hudCharsBase);
      if (glyph >= 0) DrawSprite(pen, top, glyph, 0.0f, 255, 255, 255);
      pen += GlyphAdvance(character, hudCharsBase);
    }
    start = end;
  }
}

int Hud::TextWidth(const char* text) const {
  if (text == nullptr || text[0] == '\0') return 200;
  const int width = FontTextWidth(text, std::strlen(text), hudCharsBase);
  return width < 180 ? 200 : width + 20;
}

void Hud::DrawBigWord(float x, float y, float scale, int word, int32_t timeMs, float alpha) {
  gRasteriser.SetRenderMode(10);
  if (word < 0 || word >= wordCount) {
    gRasteriser.Flush(1);
    return;
  }
  if (wordPictureLoaded == 0 || word != loadedWord) {
    char path[64];
    std::snprintf(path, sizeof path, "car/hud/Word%d256.32", word);
    if (imageLoader != nullptr &&
        imageLoader->LoadTextureInto(path, 1, TEXEL_ALPHA_MASK, sharedTexture)) {
      loadedWord = word;
      MarkPicture(PICTURE_WORD);
    }
  }
  const float zoom = scale * 256.0f;
  // Each piece takes its size from its texels times the zoom.
  const auto sizePieces = [this, zoom](const WordEntry& entry) {
    int total = 0;
    for (int k = 0; k < entry.count; ++k) {
      HudSprite& piece = sprites[entry.first + k];
      piece.w = zoom * piece.du;
      piece.h = -zoom * piece.dv;
      total = Truncate(static_cast<float>(total) + piece.w);
    }
    return total;
  };
  const WordEntry& entry = words[word];
  const int total = sizePieces(entry);
  const float firstHeight = entry.count > 0 ? sprites[entry.first].h : 0.0f;
  const int wordLeft = Truncate(x - static_cast<float>(total) * 0.5f);
  const int top = Truncate(word == HUD_TIME_WORD ? y - firstHeight : y - firstHeight * 0.5f);
  int left = wordLeft;
  for (int k = 0; k < entry.count; ++k) {
    DrawFadedSprite(static_cast<float>(left), static_cast<float>(top), entry.first + k, 0.0f, alpha);
    left = Truncate(static_cast<float>(left) + sprites[entry.first + k].w);
  }
  if (word == HUD_TIME_WORD && wordCount > HUD_DIGIT_WORD &&
      words[HUD_DIGIT_WORD].count == HUD_DIGIT_WORD_SPRITES) {
    const WordEntry& digits = words[HUD_DIGIT_WORD];
    sizePieces(digits);
    const int32_t seconds = timeMs > 0 ? timeMs / 1000 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2i:%.2i:%.2i", seconds / 3600, seconds % 3600 / 60,
                  seconds % 60);
    const int penY = Truncate(static_cast<float>(top) + (sprites[digits.first].h + zoom * 0.1f));
    int penX = Truncate(static_cast<float>(wordLeft) + zoom * 0.3f);
    for (const char* c = text; *c != '\0'; ++c) {
      const int glyph = digits.first + (*c == ':' ? 10 : *c - '0');
      DrawFadedSprite(static_cast<float>(penX), static_cast<float>(penY), glyph, 0.0f, alpha);
      penX = Truncate(static_cast<float>(penX) + sprites[glyph].w);
    }
  }
  gRasteriser.Flush(1);
}

void Hud::MarkPicture(Picture picture) {
  hudPictureLoaded = picture == PICTURE_HUD;
  wordPictureLoaded = picture == PICTURE_WORD;
  resultPictureLoaded = picture == PICTURE_RESULT;
  replayPictureLoaded = picture == PICTURE_REPLAY;
  mapPictureLoaded = picture == PICTURE_MAP;
}
