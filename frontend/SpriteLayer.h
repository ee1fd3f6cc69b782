// The menus' flat drawing: sprites cut out of the menu textures, queued as
// quads into one list that the menu frame draws each frame, and text in four
// glyph sets. Quads stay queued from frame to frame: a screen is built once,
// moved and recoloured in place while it is shown, and rebuilt when the
// screen changes. Coordinates are those of the 640 x 480 menu space centred
// on the screen (x -320..320, y -240..240, y down).
//
// Texts are single-byte Latin-1. A character below 128 is its own glyph
// code; one of 128 or above goes through the character map read from
// "Cfg/Chars.cfg" [Reference] (its accented letters to glyphs 128..163),
// and one the map does not list draws as a space. A code outside the glyph
// set (below 32, above 163) draws nothing and advances by the space's width.
#pragma once

#include <cstdint>

#include "frontend/ImageLoader.h"

enum : int {
  SPRITE_QUAD_CAPACITY = 4000,  // queued quads; pushes beyond are refused
  SPRITE_CAPACITY = 1607,       // sprite records: menu sprites, then the glyph sets
  GLYPH_SET_COUNT = 4,
  GLYPHS_PER_SET = 132,         // character codes 32 .. 163
  GLYPH_FIRST_CODE = 32,
  CHAR_MAP_CAPACITY = 40,       // character-map entries; more are ignored (logged)
};

// One queued quad.
struct SpriteQuad {
  float x, y, w, h;  // menu space
  float depth;       // the z given to its corners
  int32_t sprite;    // index into the sprite table
  uint8_t r, g, b, a;
};

// A rectangle of a menu texture and the place it is drawn by default.
struct SpriteRecord {
  float u, v;           // texture coordinates of the top-left corner (v = 1 at the top row)
  float du, dv;         // extents in texture coordinates; dv is negative
  float x, y;           // default place: file x - 320, file y - 240
  float width, height;  // pixels
  int32_t slot;         // index into ImageLoader::textureSlots, 0..19
};

// A character of 128 or above and the glyph code it is drawn with.
struct CharMapEntry {
  uint8_t character;
  uint8_t second;  // the key's second character, kept but never compared
  uint8_t glyph;
};

// Reads a character map: section "Reference" of path, keys Char0, Char1, ..
// until the first missing or empty one, each value the character(s), a
// comma and a decimal glyph code. Entries beyond capacity are ignored
// (logged). A missing file is the file layer's fatal error. Returns the
// entries read.
int ReadCharacterMap(const char* path, CharMapEntry* map, int capacity);
// The glyph code of a Latin-1 character: its own code below 128, else the
// glyph of the first map entry for it, else the space's (32).
int MapCharacter(uint8_t character, const CharMapEntry* map, int count);
// Where a text of `width` starts: alignment 0 at x, 1 centred in a box of
// boxWidth from x (both halves whole units), 2 ending at x, any other
// right-aligned in the box.
float AlignedTextStart(float x, int alignment, int boxWidth, int width);
// Up to `wanted` comma-separated decimal numbers of a configuration value;
// returns how many of the leading pieces are numbers.
int ParseNumbers(const char* value, float* numbers, int wanted);

class SpriteLayer : public ImageLoader {
 public:
  // Reads the character map (charsPath, section "Reference", keys Char0,
  // Char1, .. until the first missing or empty one; each value the
  // character(s), a comma and a decimal glyph code). A missing file is the
  // file layer's fatal error.
  explicit SpriteLayer(const char* charsPath = "Cfg/Chars.cfg");

  // Reads the menu sprites: section "Textures", keys Txt0, Txt1, .. until the
  // first missing or empty key, into sprites 0 .. n-1; returns n. Each value
  // is u, v, w, h, x, y, slot (a w x h rectangle at texel (u, v), its default
  // place on the 640 x 480 screen, its texture slot). Fatal, naming file and
  // key, for a line with fewer than seven numbers, a slot outside 0..19 or
  // more sprites than the table holds.
  int ReadMenuSprites(const char* path);
  // Reads the four glyph sets, Txt0 .. Txt527 of section "Textures", into the
  // 528 sprites after the menu sprites (glyph set g first at
  // glyphSetFirst[g]); every key must be there. False (fatal, as above) on a
  // bad or missing line or when the table is full.
  bool ReadGlyphSets(const char* path);

  // Push operations append a quad and return its index, or -1 when the list
  // is full or the sprite is not in the table (refused, logged).
  int PushSprite(int sprite, float depth);  // at the sprite's place and size, white
  int PushSpriteAt(float x, float y, int sprite, float depth);
  int PushRect(float x, float y, float w, float h, int sprite, float depth);
  int PushSpriteColoured(float x, float y, int sprite, float depth, int red, int green, int blue,
                         int alpha);
  int PushRectColoured(float x, float y, float w, float h, int sprite, float depth, int red,
                       int green, int blue, int alpha);
  // In-place edits of a queued quad; a quad index outside the list is ignored.
  void MoveQuad(float dx, float dy, int quad);
  void SetQuadSprite(int sprite, int quad);
  void SetQuadPlace(float x, float y, int sprite, int quad);
  void SetQuadColour(int red, int green, int blue, int alpha, int quad);
  // Reaps and commits the sound voices (the modal menu loops run without
  // the main loop), then draws quads first .. end-1 (clamped to the queued
  // ones) in the menu's 2D render mode, back to front: by depth from the
  // least (a greater depth is in front), at each depth the opaque quads
  // before the translucent ones, each group flushed over a cleared depth
  // buffer. Each quad's place and size are copied into its sprite's record,
  // so the sprite's default place follows the last quad of the range.
  void FlushQuads(int first, int end);
  // Draws one sprite record as two triangles with the texture index given:
  // opaque with alpha 255, else translucent.
  void DrawSprite(int sprite, int texture, float depth, int red, int green, int blue, int alpha);
  // Frees every texture, clears the screen and draws the 640 x 480 TGA full
  // screen through sprite record 0 (overwritten) with textures 0..4; the
  // next texture slot becomes 0. The caller presents the frame.
  void DrawSplash(const char* path);
  // The box width of a dialog for the text: 200 for a text narrower than 150
  // (or empty), else its width + 20 (so 150 gives 170).
  int TextBoxWidth(const char* text, int glyphSet);
  // Queues one quad per character from (x, y). Alignment 0: from x; 1:
  // centred in a box of boxWidth from x; 2: ending at x; other: right-aligned
  // in the box. With an alignment the start and width are kept in lastTextX
  // and lastTextWidth. Sets the redraw flag.
  void DrawText(const char* text, float x, float y, int alignment, int boxWidth, int glyphSet,
                float depth, int red, int green, int blue, int alpha);

  // The glyph code a character is drawn with (character mapping above).
  int GlyphCode(uint8_t character) const;
  // The sprite of a glyph code in a set, -1 when the code or set is outside
  // the glyphs (drawn as nothing).
  int GlyphSprite(int code, int glyphSet) const;
  // How far a character moves the text on: its glyph's width (the space's
  // for a code outside the glyphs).
  float Advance(uint8_t character, int glyphSet) const;
  // The sum of the advances, truncated to whole units after each character.
  int TextWidth(const char* text, int glyphSet) const;

  SpriteQuad quads[SPRITE_QUAD_CAPACITY] = {};
  SpriteRecord sprites[SPRITE_CAPACITY] = {};
  int32_t spriteCount = 0;                     // records read (menu sprites and glyphs)
  int32_t glyphSetFirst[GLYPH_SET_COUNT] = {};  // sprite of character 32 in each set
  int32_t quadCount = 0;        // queued quads; the front end cuts it back per screen
  int32_t nextTextureSlot = 0;  // the front end's texture loading counter
  float lastTextX = 0.0f;       // start and width of the last aligned text
  float lastTextWidth = 0.0f;
  int32_t redraw = 0;           // the front end's redraw flag; DrawText sets it
  // Glide build: set while the menu frame draws the layer behind its 3D
  // preview (FrontEnd::DrawMenuFrame). Glide has no depth clear between the
  // layers, so those quads take a 1/z far beyond any preview model instead
  // of their depth, which would lie nearer than the model and hide it.
  bool behindPreview = false;
  CharMapEntry charMap[CHAR_MAP_CAPACITY] = {};
  int8_t charMapCount = 0;

 private:
  // A quad's place and size into its sprite's record.
  void PlaceSprite(const SpriteQuad& quad);
  // Quad `index` drawn with its sprite's texture.
  void DrawQuadOf(int index);
  // The value of key Txt<key> into a record; false (fatal) when malformed.
  bool ReadSpriteLine(const char* path, int key, const char* value, SpriteRecord* record);
};
