// Placeholder for the window glass (GlassPane::Restore): no pane ever breaks.

#include "car/GlassPane.h"

void GlassPane::Restore() {}
