// Placeholders for dirt stamps and tyre tracks (CarManagger::PaintDirtSpots,
// PaintMudSplash, AddTyreTrack, DrawTyreTracks): no dirt is painted and no
// track is laid or drawn.

#include "car/CarManagger.h"

void CarManagger::PaintDirtSpots() {}
void CarManagger::PaintMudSplash() {}
void CarManagger::AddTyreTrack(TyreTrack*, int32_t, const Vec3&, float, float, const Vec3&, float,
                               float) {}
void CarManagger::DrawTyreTracks() {}
