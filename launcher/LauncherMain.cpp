// Grolvane_launcher: installs, starts the game, shows the readme, uninstalls.
#include "launcher/Launcher.h"

int main() { return LauncherMain(); }
