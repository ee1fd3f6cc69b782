// Which back end this program links (see render/Rasteriser.h).
#include "render/Rasteriser.h"

const bool gGlideBuild = false;
