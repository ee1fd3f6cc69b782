// Placeholder for the Hud's configuration and screens: an object with no
// sprites that draws nothing.

#include "hud/Hud.h"

Hud::Hud() {}
Hud::~Hud() {}
