// One of the 40 menu screens: its buttons, text items and arrows with their
// targets, its option fields, title and background. The records exist while
// the menus are shown; the menu loop moves the cursor and pressed items and
// the highlight over them.
#pragma once

#include <cstdint>

enum : int {
  MENU_ITEM_CAPACITY = 64,
  OPTION_FIELD_CAPACITY = 25,
  MENU_ITEM_NONE = 255,  // cursor and pressed item: none
};

// Layout types (key DefaultButtons of a screen's section). Any other value
// has only default buttons and a background.
enum : int {
  LAYOUT_MENU = 0,          // text items stacked in the middle
  LAYOUT_FIELD_LIST = 1,    // labelled fields with arrows outside them
  LAYOUT_TWO_COLUMNS = 2,   // two columns of settings, text inputs
  LAYOUT_TABLES = 3,        // best times, lobby, standings
  LAYOUT_OPTION_LIST = 4,   // two columns of settings, key bindings
  LAYOUT_INFORMATION = 5,   // a page of headings
};

// Screens whose number the code knows.
enum : int {
  SCREEN_MAIN = 0,
  SCREEN_PROFILE = 1,
  SCREEN_EVENT_TYPE = 2,
  SCREEN_NETWORK = 3,
  SCREEN_HOST_MODE = 5,
  SCREEN_JOIN = 6,
  SCREEN_OPTIONS_PAGE = 7,
  SCREEN_READY = 12,
  SCREEN_LOAD_LIST = 15,
  SCREEN_BEST_TIMES = 16,
  SCREEN_DISPLAY = 17,
  SCREEN_GAME_AND_SOUND = 18,
  SCREEN_KEYS = 19,
  SCREEN_SERVERS = 20,
  SCREEN_LOBBY = 21,
  SCREEN_CHAMPIONSHIPS = 22,
  SCREEN_NEW_PROFILE = 23,
  SCREEN_STANDINGS = 24,
  SCREEN_FINAL_STANDINGS = 25,
  SCREEN_CHAMPIONSHIP_RESUME = 25,  // the final standings' confirm resumes the championship
  SCREEN_MODEL_PAGE = 26,
  SCREEN_FINAL_LOST = 27,
  SCREEN_CHAMPIONSHIP_START = 28,
  SCREEN_MODEL_PAGE_2 = 29,
  SCREEN_DELETE_LIST = 30,
};

// Item targets the menu loop acts on by itself (the others are actions).
enum : int {
  TARGET_SCREEN_END = 40,    // 0..39 name screens; 40..124 name nothing
  TARGET_CREDITS = 125,
  TARGET_START_RACE = 126,
  TARGET_PARENT = 127,
  TARGET_ACTION_FIRST = 129, // 129..254 run a screen action
  TARGET_NONE = 255,         // a disabled item
};

// One button, text item or arrow.
struct MenuItem {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // centred 640 x 480 menu space, y down
  int32_t target = 0;     // ButtonTarget
  int32_t firstQuad = 0;  // the item's quads, set when the screen is built
  int32_t endQuad = 0;
  int32_t sprite = 0;     // base sprite: +1 hover, +2 pressed, +3 hidden
  char caption[32] = {};
  char info[255] = {};    // shown while a text item is highlighted
  uint8_t alignment = 0;
  uint8_t optionField = 0;  // the field an arrow item belongs to
  uint8_t highlighted = 0;
  uint8_t selectable = 0;
};

// One field of a field layout.
struct OptionField {
  int32_t barCount = 0;
  int32_t id = 0;  // OptionId; 512 = a static text line
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  char label[32] = {};
  char valueText[32] = {};
  int32_t leftArrow = -1;  // item numbers, -1 = none
  int32_t rightArrow = -1;
};

class MenuScreen {
 public:
  // Item i at y = 24 i - 219; no cursor, nothing pressed.
  MenuScreen();
  // Fills the record from section "Menu<n>" of Cfg\Menu.cfg: the layout
  // type, the default buttons of its button set, then by the type the text
  // items, option fields and labels, texts and the background picture
  // "Menu/<TGA_Name>.tga". Lists stop at 64 items and 25 fields and texts at
  // their fields (logged, counted in cutEntries). A missing file is the file
  // layer's fatal error.
  void Load(int screenNumber);

  // Items 0 .. defaultButtons + arrowItems - 1 change their sprite (picture
  // items); the textItems after them change their colour.
  int PictureItemCount() const { return defaultButtons + arrowItems; }
  int ItemCount() const { return defaultButtons + arrowItems + textItems; }

  MenuItem items[MENU_ITEM_CAPACITY];
  OptionField fields[OPTION_FIELD_CAPACITY];
  char title[255] = {};
  char background[256] = {};
  char readyTexts[2][25] = {};
  char emptyText[25] = {};
  uint8_t cursor = MENU_ITEM_NONE;
  uint8_t parent = 0;
  uint8_t pressed = MENU_ITEM_NONE;
  uint8_t layout = 0;
  int32_t textItems = 0;
  int32_t defaultButtons = 0;
  int32_t optionFields = 0;
  int32_t arrowItems = 0;

  // Entries and texts the last Load cut at the tables' capacities (each
  // one logged); 0 for a screen that fits.
  int32_t cutEntries = 0;
};
