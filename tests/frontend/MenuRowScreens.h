// Test-built menu screens of plain rows for the tests of the screens'
// actions: every screen has one default button (back) and nine own rows
// opening screen 4, and a confirm puts the cursor on a row first.
#pragma once

#include <cstring>
#include <memory>

#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"

namespace menu_rows {

constexpr int OWN_ROWS = 9;  // items 1..9 of every test screen

// Item 0 the back button (127), items 1..9 selectable rows opening screen 4;
// "Empty" for a row with nothing to show.
inline void LayOut(MenuScreen* screen) {
  screen->defaultButtons = 1;
  screen->textItems = OWN_ROWS;
  screen->items[0].target = 127;
  screen->items[0].selectable = 1;
  for (int i = 1; i <= OWN_ROWS; ++i) {
    screen->items[i].target = 4;
    screen->items[i].selectable = 1;
  }
  std::strcpy(screen->emptyText, "Empty");
}

// A front end of the catalogue in the current directory, 20 sprites, every
// screen laid out as above.
inline std::unique_ptr<FrontEnd> NewFrontEnd() {
  auto fe = std::make_unique<FrontEnd>();
  fe->spriteCount = 20;
  fe->screens = new MenuScreen[MENU_SCREEN_COUNT];
  for (int s = 0; s < MENU_SCREEN_COUNT; ++s) LayOut(&fe->screens[s]);
  return fe;
}

// The confirm of screen s with the cursor on own row `row` (-1: none).
inline bool Confirm(FrontEnd& fe, int s, int row) {
  fe.currentScreen = s;
  MenuScreen& screen = fe.screens[s];
  screen.cursor = uint8_t(row < 0 ? int(MENU_ITEM_NONE) : screen.defaultButtons + row);
  return fe.ConfirmScreen();
}

}  // namespace menu_rows
