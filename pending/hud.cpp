// Placeholder for the HUD (Hud): none is ever made.

#include "hud/Hud.h"

Hud::~Hud() {}
