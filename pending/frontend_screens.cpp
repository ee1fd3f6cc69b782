// Placeholders for the menu screens and their actions. Screen 0 holds one
// selectable default button "Drive" that starts the race; the option texts
// are never drawn.

#include <cstring>

#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "pending/Pending.h"

MenuScreen::MenuScreen() {
  for (int i = 0; i < MENU_ITEM_CAPACITY; ++i) items[i].y = static_cast<float>(24 * i - 219);
}

void MenuScreen::Load(int screenNumber) {
  PENDING_NOTICE("menu screens");
  if (screenNumber != 0) return;
  MenuItem& drive = items[0];
  std::strcpy(drive.caption, "Drive");
  drive.target = TARGET_START_RACE;
  drive.x = -60.0f;
  drive.y = 150.0f;
  drive.width = 120.0f;
  drive.height = 30.0f;
  drive.selectable = 1;
  defaultButtons = 1;
}

void FrontEnd::BuildScreen() {
  MenuScreen* screen = Screen();
  if (screen != nullptr) {
    for (int i = 0; i < screen->ItemCount(); ++i) {
      MenuItem& item = screen->items[i];
      item.firstQuad = quadCount;
      DrawText(item.caption, item.x, item.y, 1, static_cast<int>(item.width), 1, 10.0f, 150, 150,
               150, 254);
      item.endQuad = quadCount;
      item.highlighted = 0;
    }
  }
  layoutQuadCount = quadCount;
  redraw = 1;
}

void FrontEnd::ActivateButton() { PENDING_NOTICE("menu actions"); }
bool FrontEnd::ConfirmScreen() { return true; }
void FrontEnd::ShowOptionValues(float depth) { optionsDirty = 0; }
