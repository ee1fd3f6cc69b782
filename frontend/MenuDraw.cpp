// Menu screen drawing. FrontEnd::BuildScreen lays the current screen out
// once, when it opens, into the sprite layer's quad list after the frame
// quads: background picture, default buttons, title, then by the layout type
// the text items, the option fields with their frames and arrow items, or
// the frames of the tables. FrontEnd::ShowOptionValues appends what changes
// after that layout (the option values, the rows of the tables and the
// pointer) and is run again whenever the values change; it always starts
// from the end of the layout, so the list never grows from one redraw to
// the next.
//
// Places are in the centred 640 x 480 menu space (y down). The frames and
// table pieces take their sizes and, for the default buttons, the header and
// the row numbers, their places from the sprite table.

#include <cstdio>

#include "core/Input.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"

namespace {

// Sprites by role.
enum : int {
  SPRITE_POINTER = 6,
  SPRITE_LEFT_ARROW = 19,
  SPRITE_RIGHT_ARROW = 23,
  SPRITE_FRAME_END = 27,
  SPRITE_FRAME_FILL = 28,
  SPRITE_BAR_MARK = 29,
  SPRITE_BAR = 30,
  SPRITE_LABEL_FRAME = 31,
  SPRITE_ROW_END = 32,
  SPRITE_TABLE_HEADER = 36,
  SPRITE_ROW_NUMBER = 38,  // 38 .. 47: rows 1 to 10
  SPRITE_DIVIDER = 48,
};

// Option ids as the layouts tell them apart.
enum : int {
  ID_LABELLED_FIRST = 129,   // 129..254: a labelled field (id - 128)
  ID_KEYS_FIRST = 164,       // 164..183: key bindings, labelled
  ID_KEYS_LAST = 183,
  ID_LAST_SETTING = 254,
  ID_NONE = 255,             // skipped entirely
  ID_CAR_DATA_FIRST = 256,   // 256..511: car data rows
  ID_STATIC_TEXT = 512,      // 512 and above: a static line
  ID_TEAM_NAME = 158,        // the text inputs of the two-column layout
  ID_PLAYER_NAME = 194,
  ID_CO_DRIVER_NAME = 198,
};

// Targets of the arrow items.
constexpr int TARGET_STEP_DOWN = 250;
constexpr int TARGET_STEP_UP = 251;

constexpr float FRAME_DEPTH = 11.0f;
constexpr float BUTTON_DEPTH = 13.0f;
constexpr float TEXT_DEPTH = 14.0f;
constexpr float POINTER_DEPTH = 19.0f;
constexpr int BACKGROUND_TEXEL_FORMAT = 10;

// Title style: centred in a box of 320 from x -160.
constexpr float TITLE_X = -160.0f;
constexpr int TITLE_BOX = 320;
constexpr float TITLE_Y = -237.0f;
constexpr int TITLE_GLYPHS = 2;
constexpr int ROW_GLYPHS = 3;      // menu rows and page headings
constexpr int TABLE_GLYPHS = 0;    // table style: glyph set 0, white, opaque
constexpr int BUTTON_GLYPHS = 2;

constexpr float MENU_ROW_PITCH = 44.0f;
constexpr float MENU_ROW_HEIGHT = 42.0f;
constexpr uint8_t ROW_GREY = 150;
constexpr uint8_t DISABLED_GREY = 128;
constexpr int TRANSLUCENT = 254;   // alpha of captions and titles

constexpr float TABLE_WIDTH = 440.0f;  // the frame between a row's number and its end
constexpr float TABLE_ROW_PITCH = 25.0f;
constexpr int BEST_TIME_TABLE_ROWS = 5;
constexpr int LOBBY_MAX_ROWS = 4;

constexpr int OPTION_COLUMN_FIELDS = 12;  // the second column's static lines end at the right

class ScreenBuilder {
 public:
  ScreenBuilder(FrontEnd& frontEnd, MenuScreen& screen, int number)
      : fe_(frontEnd), s_(screen), number_(number), next_(screen.defaultButtons) {}

  void Run() {
    DefaultButtons();
    const int type = s_.layout;
    if (type == LAYOUT_TWO_COLUMNS || type == LAYOUT_OPTION_LIST) {
      fe_.PushRect(0.0f, -210.0f, 1.0f, 376.0f, SPRITE_DIVIDER, FRAME_DEPTH);
    }
    fe_.DrawText(s_.title, TITLE_X, TITLE_Y, 1, TITLE_BOX, TITLE_GLYPHS, TEXT_DEPTH, 0, 0, 0,
                 TRANSLUCENT);
    for (int f = 0; f < OPTION_FIELD_CAPACITY; ++f) {
      s_.fields[f].leftArrow = -1;
      s_.fields[f].rightArrow = -1;
    }
    if (type == LAYOUT_MENU) {
      MenuRows();
    } else if (type == LAYOUT_FIELD_LIST) {
      FieldRows(false);
    } else if (type == LAYOUT_TWO_COLUMNS || type == LAYOUT_OPTION_LIST) {
      OptionFields(type == LAYOUT_TWO_COLUMNS);
    } else if (type == LAYOUT_TABLES) {
      Tables();
    } else if (type == LAYOUT_INFORMATION) {
      InformationPage();
    }
    s_.arrowItems = next_ - s_.defaultButtons;
  }

 private:
  const SpriteRecord& Sprite(int sprite) const {
    static const SpriteRecord kNone = {};
    return sprite >= 0 && sprite < SPRITE_CAPACITY ? fe_.sprites[sprite] : kNone;
  }

  void TableText(const char* text, float x, float y, int alignment) {
    fe_.DrawText(text, x, y, alignment, 0, TABLE_GLYPHS, TEXT_DEPTH, 255, 255, 255, 255);
  }
  void Heading(const char* text, float y) {
    fe_.DrawText(text, TITLE_X, y, 1, TITLE_BOX, ROW_GLYPHS, TEXT_DEPTH, 255, 255, 255, TRANSLUCENT);
  }

  // Each default button at its sprite's place; its caption placed by the
  // alignment code. A button going nowhere (255) is grey and unselectable.
  // The main menu, the root of every route, has nowhere to go back to: its
  // Back button is not drawn (no quads: a quad of no size would become the
  // sprite's default size) and cannot be selected.
  void DefaultButtons() {
    for (int i = 0; i < s_.defaultButtons; ++i) {
      MenuItem& item = s_.items[i];
      const SpriteRecord& sprite = Sprite(item.sprite);
      item.x = sprite.x;
      item.y = sprite.y;
      item.width = sprite.width;
      item.height = sprite.height;
      item.highlighted = 0;
      item.firstQuad = fe_.quadCount;
      if (number_ == SCREEN_MAIN && item.target == TARGET_PARENT) {
        item.width = 0.0f;
        item.height = 0.0f;
        item.selectable = 0;
        item.endQuad = fe_.quadCount;
        continue;
      }
      fe_.PushSprite(item.sprite, BUTTON_DEPTH);
      uint8_t ink = 255;
      if (item.target == TARGET_NONE) {
        item.selectable = 0;
        ink = DISABLED_GREY;
      }
      float x = item.x + 8.0f;
      int alignment = item.alignment;
      if (item.alignment == 2) {
        x = item.x + item.width - 8.0f;
      } else if (item.alignment == 3 || item.alignment == 4) {
        x = item.x + item.width - 28.0f;
        alignment = item.alignment - 3;
      } else if (item.alignment >= 5) {
        x = item.x + 28.0f;
        alignment = item.alignment - 3;
      }
      fe_.DrawText(item.caption, x, item.y + 4.0f, alignment, 0, BUTTON_GLYPHS, TEXT_DEPTH, ink, ink,
                   ink, TRANSLUCENT);
      item.endQuad = fe_.quadCount;
    }
  }

  // Type 0: the text items stacked about the middle, 44 apart, each as wide
  // as its caption.
  void MenuRows() {
    const int n = s_.textItems;
    for (int k = 0; k < n; ++k) {
      MenuItem& item = s_.items[s_.defaultButtons + k];
      const float y = -22.0f * static_cast<float>(n + 1) + MENU_ROW_PITCH * static_cast<float>(k);
      item.firstQuad = fe_.quadCount;
      fe_.DrawText(item.caption, TITLE_X, y, 1, TITLE_BOX, ROW_GLYPHS, TEXT_DEPTH, ROW_GREY, ROW_GREY,
                   ROW_GREY, TRANSLUCENT);
      item.endQuad = fe_.quadCount;
      const bool drawn = item.caption[0] != '\0';
      item.x = drawn ? fe_.lastTextX : 0.0f;
      item.width = drawn ? fe_.lastTextWidth : 0.0f;
      item.y = y;
      item.height = MENU_ROW_HEIGHT;
      item.alignment = 0;
      item.highlighted = 0;
      // The profile lists keep the rows their filling left unselectable.
      if (fe_.emptyProfileRows == 0) item.selectable = 1;
      if (number_ == SCREEN_CHAMPIONSHIPS && !fe_.ChampionshipAvailable(k)) item.selectable = 0;
      if (item.target == TARGET_NONE) item.selectable = 0;
    }
  }

  // An arrow item of field f after the items so far; none once the items
  // are full (logged).
  void Arrow(int f, bool right, float x, float y) {
    if (next_ >= MENU_ITEM_CAPACITY) {
      LogPrint("FrontEnd: screen %d has no room for the arrows of field %d\n", number_, f);
      return;
    }
    const int sprite = right ? SPRITE_RIGHT_ARROW : SPRITE_LEFT_ARROW;
    MenuItem& item = s_.items[next_];
    item.x = x;
    item.y = y;
    item.width = Sprite(sprite).width;
    item.height = Sprite(sprite).height;
    item.sprite = sprite;
    item.target = right ? TARGET_STEP_UP : TARGET_STEP_DOWN;
    item.optionField = static_cast<uint8_t>(f);
    item.highlighted = 0;
    item.selectable = 1;
    item.firstQuad = fe_.quadCount;
    fe_.PushRect(x, y, item.width, item.height, sprite, BUTTON_DEPTH);
    item.endQuad = fe_.quadCount;
    (right ? s_.fields[f].rightArrow : s_.fields[f].leftArrow) = next_++;
  }

  // Types 1 and 3: the label left of a framed value, arrows outside it; a
  // car data row has a bar mark instead of arrows. The tables skip static
  // lines and frame 20 units less.
  void FieldRows(bool tables) {
    const float labelFrameWidth = Sprite(SPRITE_LABEL_FRAME).width;
    for (int f = 0; f < s_.optionFields; ++f) {
      const OptionField& field = s_.fields[f];
      if (field.id == ID_NONE || (tables && field.id == ID_STATIC_TEXT)) continue;
      const float x = field.x, y = field.y, w = field.width, h = field.height;
      if (field.id > ID_LAST_SETTING) {
        TableText(field.label, x - 134.0f, y + 5.0f, 0);
        fe_.PushRect(x - 134.0f, y, w + 134.0f, h, SPRITE_FRAME_FILL, FRAME_DEPTH);
        fe_.PushSpriteAt(x - labelFrameWidth - 134.0f, y, SPRITE_LABEL_FRAME, FRAME_DEPTH);
        fe_.PushSpriteAt(x, y, SPRITE_FRAME_END, FRAME_DEPTH);
        fe_.PushSpriteAt(x + w, y, SPRITE_ROW_END, FRAME_DEPTH);
        fe_.PushSpriteAt(x + w - 70.0f, y + 2.0f, SPRITE_BAR_MARK, FRAME_DEPTH);
        continue;
      }
      TableText(field.label, x - 170.0f, y + 5.0f, 0);
      fe_.PushRect(x - 170.0f, y, w + (tables ? 150.0f : 170.0f), h, SPRITE_FRAME_FILL, FRAME_DEPTH);
      fe_.PushSpriteAt(x - labelFrameWidth - 170.0f, y, SPRITE_LABEL_FRAME, FRAME_DEPTH);
      Arrow(f, false, x - 32.0f, y);
      Arrow(f, true, x + w + 32.0f - Sprite(SPRITE_RIGHT_ARROW).width, y);
    }
  }

  // Types 2 and 4: static lines, car data frames, and labelled settings
  // with arrows just outside their frames. The text inputs (type 2) and the
  // key bindings (type 4) only step up.
  void OptionFields(bool twoColumns) {
    for (int f = 0; f < s_.optionFields; ++f) {
      const OptionField& field = s_.fields[f];
      const int id = field.id;
      const float x = field.x, y = field.y, w = field.width, h = field.height;
      if (id == ID_NONE) continue;
      if (id >= ID_STATIC_TEXT) {
        const bool right = f >= OPTION_COLUMN_FIELDS;
        fe_.DrawText(field.label, right ? x + w - 3.0f : x + 3.0f, y + 5.0f, right ? 2 : 0, 0,
                     TITLE_GLYPHS, TEXT_DEPTH, 255, 255, 255, TRANSLUCENT);
        continue;
      }
      if (id >= ID_CAR_DATA_FIRST) {
        fe_.PushSpriteAt(x, y, SPRITE_FRAME_END, FRAME_DEPTH);
        fe_.PushRect(x + 1.0f, y, w, h, SPRITE_FRAME_FILL, FRAME_DEPTH);
        fe_.PushSpriteAt(x + w, y, SPRITE_FRAME_END, FRAME_DEPTH);
        continue;
      }
      if (id >= ID_LABELLED_FIRST) {
        fe_.DrawText(field.label, x - 68.0f, y + 5.0f, 0, 0, TITLE_GLYPHS, TEXT_DEPTH, 255, 255, 255,
                     TRANSLUCENT);
      }
      const bool upOnly = twoColumns
                              ? id == ID_TEAM_NAME || id == ID_PLAYER_NAME || id == ID_CO_DRIVER_NAME
                              : id >= ID_KEYS_FIRST && id <= ID_KEYS_LAST;
      const float inset = !twoColumns && upOnly ? 80.0f : 10.0f;
      fe_.PushRect(x + inset, y, w - inset - 10.0f, h, SPRITE_FRAME_FILL, FRAME_DEPTH);
      if (upOnly) {
        fe_.PushSpriteAt(x + inset, y, SPRITE_FRAME_END, FRAME_DEPTH);
      } else {
        Arrow(f, false, x - 5.0f, y);
      }
      Arrow(f, true, x + w + 5.0f - Sprite(SPRITE_RIGHT_ARROW).width, y);
    }
  }

  // A table frame row: the piece `first` at (its x, y), the fill 440 wide
  // after it, the row end.
  void TableRow(int first, float y) {
    const SpriteRecord& piece = Sprite(first);
    fe_.PushRect(piece.x + piece.width, y, TABLE_WIDTH, piece.height, SPRITE_FRAME_FILL, FRAME_DEPTH);
    fe_.PushSpriteAt(piece.x, y, first, FRAME_DEPTH);
    fe_.PushSpriteAt(piece.x + piece.width + TABLE_WIDTH, y, SPRITE_ROW_END, FRAME_DEPTH);
  }

  // The header bar with its column titles (fields 1..columns) and `rows`
  // numbered rows under it.
  void Table(int columns, int rows) {
    const SpriteRecord& header = Sprite(SPRITE_TABLE_HEADER);
    TableRow(SPRITE_TABLE_HEADER, header.y);
    const float left = header.x + header.width;
    const float titleY = header.y + 4.0f;
    TableText(s_.fields[1].label, left + 4.0f, titleY, 0);
    if (columns == 3) TableText(s_.fields[2].label, left + 120.0f, titleY, 0);
    TableText(s_.fields[columns].label, header.x + TABLE_WIDTH, titleY, 2);
    for (int k = 0; k < rows; ++k) {
      TableRow(SPRITE_ROW_NUMBER + k, header.y + TABLE_ROW_PITCH * static_cast<float>(k + 1));
    }
  }

  void Tables() {
    if (number_ == SCREEN_BEST_TIMES) {
      Heading(s_.fields[0].label, -192.0f);
      Table(3, BEST_TIME_TABLE_ROWS);
      FieldRows(true);
    } else if (number_ == SCREEN_LOBBY) {
      Heading(s_.fields[5].label, -86.0f);
      int rows = gNetGameInfo.maxPlayers;
      rows = rows < 0 ? 0 : rows > LOBBY_MAX_ROWS ? LOBBY_MAX_ROWS : rows;
      const float top = Sprite(SPRITE_ROW_NUMBER).y;
      for (int k = 0; k < rows; ++k) {
        TableRow(SPRITE_ROW_NUMBER + k, top + TABLE_ROW_PITCH * static_cast<float>(k));
      }
    } else if (number_ == SCREEN_STANDINGS || number_ == SCREEN_FINAL_STANDINGS) {
      Heading(s_.fields[0].label, -192.0f);
      Table(2, STANDING_ROWS);
      FieldRows(true);
    }
  }

  void InformationPage() {
    if (number_ == SCREEN_MODEL_PAGE || number_ == SCREEN_MODEL_PAGE_2) {
      Heading(s_.fields[0].label, -184.0f);
    } else if (number_ == SCREEN_FINAL_LOST) {
      Heading(s_.fields[0].label, -123.0f);
      Heading(s_.fields[1].label, -69.0f);
    }
  }

  FrontEnd& fe_;
  MenuScreen& s_;
  const int number_;
  int next_;  // the next arrow item
};

// The value texts and bars of the option fields.
void DrawOptionValues(FrontEnd& fe, const MenuScreen& screen, float depth) {
  const float barStep = fe.sprites[SPRITE_BAR].width + 1.0f;
  for (int f = 0; f < screen.optionFields; ++f) {
    const OptionField& field = screen.fields[f];
    const int id = field.id;
    const float x = field.x, y = field.y, w = field.width;
    if (id >= 0 && id <= ID_LAST_SETTING) {
      const float shift = id >= ID_KEYS_FIRST && id <= ID_KEYS_LAST ? 20.0f : 0.0f;
      fe.DrawText(field.valueText, x + shift, y + 5.0f, 1, static_cast<int>(w), TABLE_GLYPHS, depth, 255,
                  255, 255, 255);
    } else if (id >= ID_CAR_DATA_FIRST && id < ID_STATIC_TEXT) {
      if (screen.layout != LAYOUT_TWO_COLUMNS) {
        fe.DrawText(field.valueText, x + w - 3.0f, y + 5.0f, 2, 0, TABLE_GLYPHS, depth, 255, 255, 255, 255);
      }
      // A full quad list ends the bars.
      for (int k = 0; k < field.barCount; ++k) {
        if (fe.PushSpriteAt(x + 2.0f + barStep * static_cast<float>(k), y + 3.0f, SPRITE_BAR, BUTTON_DEPTH) < 0) {
          break;
        }
      }
    }
  }
}

// Row k of a table's text: its y and the x after the row number.
float TableRowY(const FrontEnd& fe, int k) {
  return fe.sprites[SPRITE_TABLE_HEADER].y + TABLE_ROW_PITCH * static_cast<float>(k + 1) + 4.0f;
}

void DrawTableText(FrontEnd& fe, const char* text, float x, float y, int alignment) {
  fe.DrawText(text, x, y, alignment, 0, TABLE_GLYPHS, TEXT_DEPTH, 255, 255, 255, 255);
}

// The five best times of the best-times terrain's best-times track.
void DrawBestTimes(FrontEnd& fe) {
  const int terrain = fe.bestTimesTerrain;
  if (terrain < 0 || terrain > fe.lastSingleTerrain || terrain >= TERRAIN_CAPACITY) return;
  const TerrainRecord& record = fe.terrains[terrain];
  const int track = fe.bestTimesTrack[terrain];
  if (track < 0 || track > record.lastTrack || track >= TRACK_CAPACITY) return;
  const SpriteRecord& number = fe.sprites[SPRITE_ROW_NUMBER];
  const float left = number.x + number.width;
  for (int k = 0; k < BEST_TIME_ROWS; ++k) {
    const BestTimeRow& row = record.tracks[track].bestTimes[k];
    const float y = TableRowY(fe, k);
    DrawTableText(fe, row.holder, left + 4.0f, y, 0);
    // A vehicle the catalogue does not hold shows no name.
    if (row.vehicle >= 0 && row.vehicle <= fe.lastVehicle && row.vehicle < VEHICLE_CAPACITY) {
      DrawTableText(fe, fe.vehicles[row.vehicle].longName, left + 120.0f, y, 0);
    }
    char points[16];
    std::snprintf(points, sizeof points, "%d", row.points);
    DrawTableText(fe, points, number.x + TABLE_WIDTH, y, 2);
  }
}

// The standings of the chosen championship.
void DrawStandings(FrontEnd& fe) {
  const int c = fe.championship;
  if (c < 0 || c > fe.lastChampionship || c >= CHAMPIONSHIP_CAPACITY) return;
  const SpriteRecord& number = fe.sprites[SPRITE_ROW_NUMBER];
  for (int k = 0; k < STANDING_ROWS; ++k) {
    const StandingRow& row = fe.championshipTables[c].rows[k];
    const float y = TableRowY(fe, k);
    DrawTableText(fe, row.name, number.x + number.width + 4.0f, y, 0);
    char points[16];
    std::snprintf(points, sizeof points, "%d", row.points);
    DrawTableText(fe, points, number.x + TABLE_WIDTH, y, 2);
  }
}

}  // namespace

void FrontEnd::BuildScreen() {
  MenuScreen* screen = Screen();
  if (screen == nullptr) return;
  LogPrint("FrontEnd: screen %d\n", currentScreen);
  LoadScreenTga(screen->background, BACKGROUND_TEXEL_FORMAT, SCREEN_SLOT_REPLACE);
  screen->cursor = MENU_ITEM_NONE;
  ScreenBuilder(*this, *screen, currentScreen).Run();
  screen->pressed = MENU_ITEM_NONE;
  screen->cursor = MENU_ITEM_NONE;
  foregroundMark = quadCount;
  overlayMark = quadCount;
  layoutQuadCount = quadCount;
  ShowOptionValues(TEXT_DEPTH);
}

void FrontEnd::ShowOptionValues(float depth) {
  keepRedrawing = 0;
  // A list cut back below the layout (the credits) does not get it back.
  if (overlayMark < quadCount) quadCount = overlayMark;
  foregroundMark = quadCount;
  if (const MenuScreen* screen = Screen()) {
    if (screen->optionFields > 0) {
      WriteOptionValues();
      DrawOptionValues(*this, *screen, depth);
    }
    if (currentScreen == SCREEN_BEST_TIMES) {
      DrawBestTimes(*this);
    } else if (currentScreen == SCREEN_LOBBY) {
      DrawLobbyTable();
    } else if (currentScreen == SCREEN_STANDINGS || currentScreen == SCREEN_FINAL_STANDINGS) {
      DrawStandings(*this);
    } else if (currentScreen == SCREEN_MODEL_PAGE || currentScreen == SCREEN_MODEL_PAGE_2) {
      keepRedrawing = 1;
      previewKind = 3;  // the object preview A holds, turning
    }
  }
  layoutQuadCount = quadCount;
  optionsDirty = 0;
  gInputManagger.pointerQuad = quadCount;
  PushSpriteAt(static_cast<float>(gInputManagger.mouseX), static_cast<float>(gInputManagger.mouseY),
               SPRITE_POINTER, POINTER_DEPTH);
}
