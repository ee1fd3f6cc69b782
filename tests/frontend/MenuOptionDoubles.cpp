// A recording double of the option step, for the tests of the menu loop and
// of the screen actions: it records the direction and the key code, and a
// captured key (247) goes to menu_doubles::capturedBinding.

#include <string>

#include "MenuDoubles.h"
#include "frontend/FrontEnd.h"

void FrontEnd::ChangeOption(int direction) {
  menu_doubles::calls.push_back("ChangeOption " + std::to_string(direction) + " " + std::to_string(keyCode));
  if (direction == 247) keyBindings.code[menu_doubles::capturedBinding] = uint16_t(keyCode);
}
