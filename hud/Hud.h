// The local car's 2D overlay in the race: the race display, the map overview
// and the big start and finish words, drawn in HUD units (one unit a screen
// pixel, origin at the screen centre, x right, y down). One Hud exists per
// race, for the local car; it reads every configuration file it uses when it
// is built.
//
// All screens share one 256 x 256 texture (sharedTexture): the HUD atlas,
// a word picture, the results picture, the replay picture or the map. A
// screen loads its picture only while its own flag is clear, so the first
// frame after another screen pays one upload and later frames none.
//
// A configuration that breaks one of the limits below (a line with fewer
// numbers than its form, a list beyond its capacity, a text longer than its
// field, a section with fewer sprites than the screens index) is fatal,
// naming the file and key (FatalError, core/Log.h).
#pragma once

#include <cstdint>

#include "frontend/SpriteLayer.h"
#include "render/RasterVertex.h"

class CarPhysics;
class ImageLoader;
struct ChampionshipTable;
struct Vec3;

enum : int {
  HUD_SPRITE_CAPACITY = 600,
  HUD_WORD_CAPACITY = 6,
  HUD_COLOUR_CAPACITY = 8,
  HUD_RESULT_TEXT_CAPACITY = 12,
  HUD_QUICK_MENU_TEXT_CAPACITY = 4,
  HUD_BLOCK_TEXT_SIZE = 28,  // text of a text block, NUL included
  HUD_RIVAL_NAME_CAPACITY = 20,
  HUD_RIVAL_NAME_SIZE = 32,
  HUD_RESULT_ROW_CAPACITY = 10,
  HUD_MULTI_ROWS = 4,        // player rows of a multi-car results table
  HUD_ERROR_TEXT_COUNT = 5,
  HUD_BUTTON_TEXT_COUNT = 6,
  HUD_HEAD_TEXT_COUNT = 7,
  HUD_TEXT_SIZE = 64,        // error, button and head texts, NUL included
  HUD_DAMAGE_PARTS = 10,
  // Sprites the screens index in each section; fewer are malformed.
  HUD_ATLAS_SPRITES = 73,
  HUD_RESULT_SPRITES = 24,
  HUD_QUICK_MENU_SPRITES = 13,
  HUD_REPLAY_SPRITES = 39,
  HUD_REPLAY_BOTTOM_SPRITES = 21,  // [ReplayTextures] 0..20 keep their distance to the bottom
  HUD_TIME_WORD = 3,               // the word with a time under it ("RACE OVER")
  HUD_DIGIT_WORD = 4,              // "0".."9" and ":", drawn from the time word's picture
  HUD_DIGIT_WORD_SPRITES = 11,
  HUD_NO_ITEM = 255,               // Hud::Frame's result when nothing was chosen
};

// The three HUD scales (atlas and race display; results, pause-menu and
// replay sprites; fonts). Every configured size and place is multiplied by
// them; they are all 1.
enum : int { HUD_SCALE_ATLAS = 0, HUD_SCALE_SCREENS = 1, HUD_SCALE_FONTS = 2 };
inline constexpr float gHudScale[3] = {1.0f, 1.0f, 1.0f};

// The angle that is no rotation but draws the texture mirrored left to right.
inline constexpr float HUD_MIRROR = 4294967296.0f;

// One configured rectangle of the shared picture.
struct HudSprite {
  float u;   // left texture coordinate, texel column / 256
  float v;   // top texture coordinate, 1 - texel row / 256 (rows from the top)
  float du;  // texel width / 256
  float dv;  // - texel height / 256
  float x;   // configured left, HUD units
  float y;   // configured top, HUD units
  float w;   // HUD units
  float h;
};
static_assert(sizeof(HudSprite) == 32, "a sprite is eight floats");

struct HudTextBlock {
  float x, y, width, height;  // HUD units
  char text[HUD_BLOCK_TEXT_SIZE];
};

struct WordEntry {
  int32_t first;  // sprite index of the word's first piece
  int32_t count;  // its pieces, left to right
};

struct RivalName {
  char name[HUD_RIVAL_NAME_SIZE];
  uint8_t used;
};

struct ResultRow {
  char name[32];
  char time[10];
  char penalty[5];
  char total[5];
  uint8_t isPlayer;
};

struct HudColour {
  uint8_t r, g, b;
};

class Hud {
 public:
  // Loads the HUD atlas and the panel texture and reads Cfg/Hud.cfg,
  // Cfg/Driver.cfg [Driver] Names, Cfg/Words.cfg and the character map of
  // Cfg/Chars.cfg. A Hud built again in the same race (a restart) loads its
  // two pictures into the textures of the one before (gHudTextures,
  // core/Engine.h) instead of creating new ones.
  Hud();
  ~Hud();
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;


  // One frame of one screen (HUD_SCREEN_, car/CarManagger.h): the car is the local car (its
  // position and player slot are read), viewDirection the camera's
  // horizontal viewing direction (x and z used). Returns the chosen item in
  // the low byte, HUD_NO_ITEM for none: on the pause menu 0 leave (after
  // the confirmation box, on the confirming frame and the next), 1 resume,
  // 2 restart; on the results 0 leave, 1 restart, 2 watch the replay. While
  // the confirmation box is open it is drawn instead of any screen.
  int32_t Frame(const CarPhysics& car, const Vec3& viewDirection, uint8_t screen);

  // The results of a single-player race in resultRows: the player among
  // rivals drawn with RandomFloat from the names of Cfg/Driver.cfg (numbered
  // names "Driver 12" stand in for the 17 the draw needs), ranked by their
  // total; an unfinished race lists ten rivals. With standings (a
  // championship race; stage 0 = its first race) the places 1 to 6 score
  // 10, 6, 4, 3, 2, 1 points: the first race sets the ten entries, later
  // ones add to the entry of the same name (names compared within their 24
  // characters) or replace the lowest entry when it has fewer points, then
  // sort highest first. Marker 1 (result) becomes the player's row or 255,
  // marker 2 (place) the index of the entry holding the player's name or
  // 255. Built on the first results frame after another screen.
  void BuildResultTable(ChampionshipTable* standings, int32_t stage);
  // The results of a multi-car race: the race's players (GameLogic
  // playerCount, at most 4) by race position, leading first (positions
  // outside 1..count after, in slot order); isPlayer marks localSlot.
  // The scores it ranked are kept in rowScores.
  void BuildPlayerRows(int localSlot);

  // Drawing primitives. Places and sizes are HUD units; a sprite index
  // outside the sprites read draws nothing. Angles are radians, turning a
  // sprite's configured rectangle about (pivotX, pivotY) before it is moved
  // by (x, y); HUD_MIRROR draws it unturned and mirrored.
  //
  // The core quad: angle 0 or HUD_MIRROR puts its top-left corner at (x, y)
  // with size (w, h); any other angle turns the sprite's configured
  // rectangle of size (w, h). Opaque, in the colour given, on sharedTexture.
  void DrawQuadAtDepth(float x, float y, float depth, float w, float h, int sprite, float angle,
                       uint8_t r, uint8_t g, uint8_t b);
  void DrawQuad(float x, float y, float w, float h, int sprite, float angle, uint8_t r, uint8_t g,
                uint8_t b);
  // Angle 0: the sprite at its configured place moved by (x, y), its own
  // size; otherwise DrawQuad(x, y, own size, ...) (turned, or mirrored with
  // its corner at (x, y)).
  void DrawSprite(float x, float y, int sprite, float angle, uint8_t r, uint8_t g, uint8_t b);
  // White, translucent with the alpha given (0..255); angle 0 at the
  // configured place moved by (x, y), else turned about the pivot.
  void DrawFadedSprite(float x, float y, int sprite, float angle, float alpha);
  // A translucent near-black panel through the panel texture: top-left at
  // (x + sprite x, y + sprite y) (the sprite's place an inset), bottom-right
  // at (x + w, y + h). Drawn behind the HUD's quads, never over them.
  void DrawPanel(float x, float y, float w, float h, int sprite, float alpha);
  // Digits, "+", "-" and "." right-aligned in a field of five digit widths
  // from x (a longer text starts further left); colour 0 white, 1 green, 2
  // red, others draw nothing. Other characters advance a digit width.
  // Returns the character count.
  int DrawNumber(float x, float y, const char* text, int colour);
  // One white line in the font whose first glyph (character 32) is
  // fontBase: align 0 from x, 1 centred in boxWidth from x, 2 ending at x,
  // others right-aligned in boxWidth.
  void DrawText(const char* text, float x, float y, int align, int boxWidth, int fontBase);
  // Word-wrapped text in the HUD font, lines 12 units apart, each starting
  // at x; a word that would reach `width` starts a new line. Draws nothing
  // while the shared texture holds a picture without the HUD font.
  void DrawWrappedText(const char* text, int x, int y, int width);
  // Word `word` (below wordCount) zoomed by scale and centred on (x, y)
  // (word 3 hangs below y with the time under it, hours:minutes:seconds;
  // a negative time shows as 0), translucent with the alpha given; selects
  // the overlay and flushes.
  void DrawBigWord(float x, float y, float scale, int word, int32_t timeMs, float alpha);
  // The box width for a text in the HUD font: 200 when empty or narrower
  // than 180, else its width + 20.
  int TextWidth(const char* text) const;

  // The confirmation box with error text `message`: opened (centred, on the
  // replay picture) on the first call, then worked and drawn each frame
  // while boxState is 2; set boxTitle before opening it. Confirming closes
  // it and sets boxConfirmed, cancelling or Escape closes it without.
  void DrawQuestionBox(int message);

  // The sprite of a character in a font, -1 when it has none; how far the
  // character moves the pen (the space's width when it has no glyph).
  int GlyphSprite(uint8_t character, int fontBase) const;
  float GlyphAdvance(uint8_t character, int fontBase) const;
  // The sum of the advances, truncated to whole units after each character.
  int FontTextWidth(const char* text, size_t length, int fontBase) const;

  ImageLoader* imageLoader = nullptr;  // owned
  RasterVertex quad[4];                // scratch: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right
  int32_t sharedTexture = -1;          // the 256 x 256 picture slot of every screen
  int32_t alphaTexture = -1;           // the 8 x 8 panel texture
  int32_t spriteCount = 0;             // sprites read
  int32_t wordCount = 0;
  int32_t loadedWord = -1;             // word picture in the slot, -1 none
  int32_t quickMenuBase = 0;
  int32_t replayBase = 0;
  int32_t colourCount = 0;
  int32_t hudCharsBase = 0;
  int32_t resultBase = 0;
  int32_t resultCharsBase = 0;
  int32_t rivalNameCount = 0;
  int32_t lastKey = 0;
  int32_t hudCharsCount = 0;           // glyphs of the HUD font (characters 32 on)
  int32_t resultCharsCount = 0;        // glyphs of the results font
  // The confirmation box's geometry.
  int32_t dragOffsetX = 0, dragOffsetY = 0, boxWidth = 0, boxHeight = 0, boxX = 0, boxY = 0;
  WordEntry words[HUD_WORD_CAPACITY] = {};
  HudSprite sprites[HUD_SPRITE_CAPACITY] = {};
  HudColour colours[HUD_COLOUR_CAPACITY] = {};
  HudTextBlock resultTexts[HUD_RESULT_TEXT_CAPACITY] = {};
  HudTextBlock quickMenuTexts[HUD_QUICK_MENU_TEXT_CAPACITY] = {};
  RivalName rivalNames[HUD_RIVAL_NAME_CAPACITY] = {};
  ResultRow resultRows[HUD_RESULT_ROW_CAPACITY] = {};
  CharMapEntry charMap[CHAR_MAP_CAPACITY] = {};
  int32_t charMapCount = 0;
  char errorTexts[HUD_ERROR_TEXT_COUNT][HUD_TEXT_SIZE] = {};
  char buttonTexts[HUD_BUTTON_TEXT_COUNT][HUD_TEXT_SIZE] = {};
  char headTexts[HUD_HEAD_TEXT_COUNT][HUD_TEXT_SIZE] = {};
  // Screen state; 255 = none.
  uint8_t hoverItem = 0;
  uint8_t pressedItem = 0;
  uint8_t chosenItem = 0;   // the result of Frame
  uint8_t boxMessage = 0;
  uint8_t boxTitle = 0;
  uint8_t boxState = 0;     // 0 no box, 2 the question box is open (it owns the frame)
  uint8_t shownScreen = HUD_NO_ITEM;  // the screen the last frame drew (not the box); 255 none
  uint8_t playerRowCount = 0;         // rows of a multi-car results table
  // The scores the multi-car rows were built from: while the results show,
  // a score that changes (a frag of a player still racing, reported by the
  // host) builds them again, so that every machine ends with the same table.
  int32_t rowScores[HUD_MULTI_ROWS] = {};
  float pivotX = 0.0f;      // rotation pivot of turned sprites, HUD units
  float pivotY = 0.0f;
  // Which picture the shared slot holds; at most one is set.
  uint8_t hudPictureLoaded = 0;
  uint8_t wordPictureLoaded = 0;
  uint8_t resultPictureLoaded = 0;
  uint8_t replayPictureLoaded = 0;
  uint8_t mapPictureLoaded = 0;
  uint8_t barCollapsed = 0;
  uint8_t boxConfirmed = 0;
  // Colour index of each damage-diagram part, written by the race rules.
  uint8_t damageLevels[HUD_DAMAGE_PARTS] = {};
  // The map picture or route could not be read: the overview shows only its
  // markers (said once in the log).
  uint8_t mapMissing = 0;

 private:
  enum Picture { PICTURE_HUD, PICTURE_WORD, PICTURE_RESULT, PICTURE_REPLAY, PICTURE_MAP };
  // Sets the flag of the picture now in the slot and clears the others.
  void MarkPicture(Picture picture);
  // Fills the scratch quad's texture coordinates from the sprite (mirrored
  // or not) and its z and colour.
  void SetQuadLook(const HudSprite& s, bool mirrored, float depth, float r, float g, float b,
                   float a);
  // The scratch quad's corners: the sprite's configured rectangle of size
  // (w, h) turned about the pivot and moved by (x, y).
  void SetTurnedCorners(const HudSprite& s, float x, float y, float w, float h, float angle);
  void SetCorners(float left, float top, float right, float bottom);
  bool KnownSprite(int sprite) const { return sprite >= 0 && sprite < spriteCount; }
  // The font's glyph count for a font base, 0 for an unknown base.
  int FontGlyphs(int fontBase) const;

  // Configuration readers (HudConfig.cpp).
  void ReadHudConfig();
  void ReadRivalNames();
  void ReadWords();
  // The places of the results and pause-menu text blocks, from their sprites.
  void LayOutResultTexts();
  void LayOutQuickMenuTexts();

  // Screens (HudRace.cpp). Anchors are indices into gHudAnchors.
  enum Anchor { ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT, ANCHOR_TOP_RIGHT, ANCHOR_TOP_LEFT };
  void DrawRaceDisplay(const CarPhysics& car, float viewHeading);
  void DrawGauges(float viewHeading);
  void DrawSwitchPanel(float shift);
  void DrawGateNeedles(const CarPhysics& car, float viewHeading);
  void DrawSinglePlayerPanels();
  void DrawScorePanels(const CarPhysics& car, float viewHeading, int slot, bool firstToPoint);
  void DrawRallyPanels(int slot);
  void DrawMapOverview(const CarPhysics& car, float viewHeading);
  void LoadMapPicture();
  // White sprite at the anchor.
  void DrawAtAnchor(int anchor, int sprite);
  // A number or a time at label sprite `label`'s place + (dx, 15) from the anchor.
  void DrawValue(int anchor, int label, float dx, const char* text);
  // The background of the panel at the anchor.
  void DrawPanelBack(int anchor);
  // The angle of a needle from the compass towards a post (map units).
  float PostNeedleAngle(const CarPhysics& car, const Vec3& post, float viewHeading) const;

  // Replay bar and confirmation box (HudReplay.cpp).
  void DrawReplayBar();
  // Loads the replay picture into the slot: the pointer's area the whole
  // screen, no hover or pressed item, the bar open.
  void OpenReplayPicture();
  void OpenQuestionBox(int message);
  // UpdateMouse, then lastKey.
  void ReadScreenInput();
  // The pointer sprite at the pointer, its own size.
  void DrawPointer(int sprite);
  void BarHover();
  void BarKey();
  void BoxHover();
  void BoxInput();
  // A box button's picture for its item's state, its bottom edge at `bottom`.
  void DrawBoxButton(int sprite, uint8_t item, float left, float bottom);

  // Pause menu and results (HudResults.cpp).
  struct ItemButton {
    uint8_t item;
    int sprite;       // normal picture; + 1 under the pointer, + 2 pressed
    float x, y;       // top-left, HUD units
    float hitHeight;  // height of the hit rectangle (its width the sprite's)
    // The caption's left and right edges: the words answer the pointer as
    // the button does, in the button's row (equal when there are none).
    float captionLeft, captionRight;
  };
  // The button of the item with its caption, which DrawText draws from x
  // (align 0) or ending at x (align 2) in the results font.
  ItemButton CaptionedButton(uint8_t item, int sprite, float x, float y, float hitHeight,
                             const char* caption, float captionX, int align) const;
  void DrawPauseMenu();
  void DrawResults(const CarPhysics& car);
  // Loads the results picture into the slot: the pointer's area the whole
  // screen, no hover or pressed item.
  void OpenResultPicture();
  // The shared item handling: hover by the pointer (mouse changed) or by
  // the key (absent: the item the keys skip), the buttons drawn for their
  // state, a press, then the choice on the release.
  void WorkItems(const ItemButton* buttons, int count, uint8_t absent);
  // A results bar: the left end drawn from leftSprite over (x, y, w, h),
  // the stretched middle to 454 units and the right end (the player's or
  // the others').
  void DrawResultBar(int leftSprite, float x, float y, float w, float h, bool player);
  void FoldChampionship(ChampionshipTable* standings, int32_t stage);
};
