// Recording doubles of the screen actions, for the tests of the menu loop.

#include <string>

#include "MenuDoubles.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"

using menu_doubles::calls;

void FrontEnd::ActivateButton() {
  calls.push_back("ActivateButton " + std::to_string(currentScreen) + " " +
                  std::to_string(screens[currentScreen].cursor));
}
bool FrontEnd::ConfirmScreen() {
  calls.push_back("ConfirmScreen");
  return menu_doubles::confirmAnswer;
}
