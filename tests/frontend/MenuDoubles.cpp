// Recording and scripted doubles of the menu screens' operations and the
// dialogs, and the scripts of the lobby doubles (MenuLobbyDoubles.cpp).

#include "MenuDoubles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"

namespace menu_doubles {

std::vector<std::string> calls;
int frames = 0;
int yesNoAnswer = 1;
bool confirmAnswer = true;
int capturedBinding = 0;
bool inputAccepted = false;
std::string inputTyped;
int serverRequests = 0;
serverinfo serverPacket = {};
std::deque<serverinfo> clientPackets;
std::string chosenFile;
bool hostOpens = true;
bool clientOpens = true;
int serversFound = 0;
int grantedId = 255;

void Reset() {
  calls.clear();
  frames = 0;
  yesNoAnswer = 1;
  confirmAnswer = true;
  capturedBinding = 0;
  inputAccepted = false;
  inputTyped.clear();
  serverRequests = 0;
  serverPacket = {};
  clientPackets.clear();
  chosenFile.clear();
  hostOpens = true;
  clientOpens = true;
  serversFound = 0;
  grantedId = 255;
}

int Count(const std::string& call) { return int(std::count(calls.begin(), calls.end(), call)); }

}  // namespace menu_doubles

using menu_doubles::calls;

MenuScreen::MenuScreen() {
  for (int i = 0; i < MENU_ITEM_CAPACITY; ++i) items[i].y = static_cast<float>(24 * i - 219);
}
void MenuScreen::Load(int screenNumber) {}

// Each item gets one quad at its place, with its base sprite.
void FrontEnd::BuildScreen() {
  calls.push_back("BuildScreen " + std::to_string(currentScreen));
  MenuScreen& screen = screens[currentScreen];
  for (int i = 0; i < screen.ItemCount(); ++i) {
    MenuItem& item = screen.items[i];
    item.firstQuad = quadCount;
    PushRect(item.x, item.y, item.width, item.height, item.sprite, 10.0f);
    item.endQuad = quadCount;
    item.highlighted = 0;
  }
  layoutQuadCount = quadCount;
}
int FrontEnd::AskYesNo(const char* question) {
  calls.push_back(std::string("AskYesNo ") + question);
  return menu_doubles::yesNoAnswer;
}
void FrontEnd::ShowMessage(int number) { calls.push_back("ShowMessage " + std::to_string(number)); }
bool FrontEnd::InputText(const char* prompt, char* text, int capacity) {
  calls.push_back(std::string("InputText ") + prompt + " " + std::to_string(capacity));
  if (!menu_doubles::inputAccepted) return false;
  std::snprintf(text, size_t(capacity), "%s", menu_doubles::inputTyped.c_str());
  return true;
}
bool FrontEnd::ChooseFile(const char* folder, const char* pattern, char* chosen, int capacity,
                          const char* prefix, int maximum, int allowEmpty) {
  calls.push_back(std::string("ChooseFile ") + folder + " " + pattern);
  if (menu_doubles::chosenFile.empty()) return false;
  std::snprintf(chosen, size_t(capacity), "%s", menu_doubles::chosenFile.c_str());
  return true;
}
void FrontEnd::ShowCredits() { calls.push_back("ShowCredits"); }
// The previews load at once.
void FrontEnd::ShowCarPreview(int vehicle) {
  calls.push_back("ShowCarPreview " + std::to_string(vehicle));
  previewModelLoaded = previewSkinLoaded = 1;
}
void FrontEnd::ShowFigurePreviews() {
  calls.push_back("ShowFigurePreviews");
  previewModelLoaded = previewSkinLoaded = 1;
}
void FrontEnd::ShowTerrainPreview() {
  calls.push_back("ShowTerrainPreview");
  previewModelLoaded = previewSkinLoaded = 1;
}
void FrontEnd::DrawMenuFrame() {
  ++menu_doubles::frames;
  redraw = 0;
}
