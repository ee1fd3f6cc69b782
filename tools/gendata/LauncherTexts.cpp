// The launcher's texts.ini (the "[eng]" section of every caption and
// message) and the player's readme it opens.
#include <cstring>
#include <string>
#include <vector>

#include "gendata/Modules.h"

namespace {

const char kTexts[] =
    "[eng]\n"
    "install=Install\n"
    "reinstall=Reinstall\n"
    "playd3d=Play D3D\n"
    "playglide=Play Glide\n"
    "playgl=Play OpenGl\n"
    "readme=View Readme\n"
    "uninstall=Uninstall\n"
    "exit=Exit\n"
    "corrupt=Installation Error. Please Re-install the game.\n"
    "filenotfound=Fatal Error. File not found.\n"
    "cantrunapp=Fatal error. Cannot run the selected program.\n"
    "insertcd=Please insert the Tarvos cup CD-ROM.\n"
    "internalerror=There was an internal error. Please restart windows.\n"
    "windowtitle=\"Tarvos Cup Launcher \"\n";

const char kReadme[] =
    "Grolvane\n"
    "========\n"
    "\n"
    "An off-road 4x4 racing game: drive the events of open terrains against\n"
    "the clock, your ghost car and other players.\n"
    "\n"
    "Starting\n"
    "--------\n"
    "Install the game with ./setup.sh in the source folder. It builds the game,\n"
    "fills the data folder (the installation folder) and puts the launcher there.\n"
    "Then start the launcher:\n"
    "\n"
    "    data/Grolvane_launcher\n"
    "\n"
    "and choose Play OpenGl (or Play Glide when that program is installed).\n"
    "Either program can also be started by hand from the installation folder:\n"
    "\n"
    "    cd data && ./Grolvane_gl\n"
    "    cd data && ./Grolvane_glide\n"
    "\n"
    "The menus run in a 640 x 480 window and a race in the resolution chosen in\n"
    "the options (Options, Display, Screen: 512 x 384 until another is chosen);\n"
    "a window made larger or smaller shows the whole picture scaled to fill it.\n"
    "GROLVANE_FULLSCREEN=1 gives full screen.\n"
    "\n"
    "Keys\n"
    "----\n"
    "In the menus the arrow keys move and Enter chooses; the Back button of a\n"
    "screen goes back. Escape in the menus asks whether to quit the game (a\n"
    "Quit box: \"Do you really want to leave the game?\"); in a question or\n"
    "text box it closes the box without an answer, and while a key is being\n"
    "set in the controls screen it stops that and keeps the key as it was.\n"
    "The driving keys are listed and changed in the options' controls screen,\n"
    "where a joystick or steering wheel can be set up too. Until changed they\n"
    "are: the arrow keys steer (up the throttle, down the brake), Space the\n"
    "handbrake, Q and A change gear, X the clutch, Y the starter, W the low\n"
    "range, D the centre drive, E and C the front and rear differential locks,\n"
    "L the lights, H the horn, Num 4 and Num 6 look left and right from the\n"
    "driver's seat, Tab the map, and Enter (Recover) rights a car that has\n"
    "stopped on its side or roof.\n"
    "\n"
    "Race keys that stay the same:\n"
    "\n"
    "    F1  near chase camera (the camera at the start)\n"
    "    F2  far chase camera\n"
    "    F3  in the car, from the driver's seat\n"
    "    F4  on the bonnet\n"
    "    F5  low beside the car\n"
    "    F6  the camera stops where it is and follows the car; again: it\n"
    "        stands still\n"
    "    F8  the camera follows the next car\n"
    "    Num + / Num -  raise / lower the chase cameras\n"
    "    Backspace  a new start at a gate (network races but Off Road Rally)\n"
    "    F12  a screenshot\n"
    "    Escape  pauses the race; Escape again goes on\n"
    "In the launcher, the mouse chooses a button and Escape closes it.\n"
    "\n"
    "Saved files\n"
    "-----------\n"
    "Everything the game saves lives in the installation folder: the player\n"
    "profiles as Saved/<team>.sav, best times and ghost cars in Saved/data/,\n"
    "replays in Saved/, and the hand-over file Cfg/Restart.Cfg. The game run\n"
    "with ./run.sh saves into the same folder. Neither the launcher nor\n"
    "uninstalling (./setup.sh --uninstall) ever deletes them.\n";

std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

}  // namespace

bool WriteLauncherTexts(DataTree& tree) {
  return tree.WriteFile("texts.ini", Bytes(kTexts)) && tree.WriteFile("readme-eng.txt", Bytes(kReadme));
}
