// The car's two pane arrays: built at load, updated once a frame for the
// local car while its parts move, restored at a reset.
#include "car/CarManagger.h"
#include "core/Controls.h"

void CarManagger::LoadGlass() {
  CollectWindowFaces(bodyGlass, body, "Auto", &gGlassFaceFlags);
  bodyGlassCount = BuildGlassPanes(bodyGlass, body);
  CollectWindowFaces(interiorGlass, interior, "Belsonezet", nullptr);
  interiorGlassCount = BuildGlassPanes(interiorGlass, interior);
}

void CarManagger::UpdateGlass() {
  if (isLocal == 0) return;
  const int inCar = gCameraView == CAMERA_VIEW_INSIDE ? 1 : 0;
  const Vec3 at = PhysicsToDraw(drawPosition);
  for (int i = 0; i < bodyGlassCount && i < GLASS_PANES; ++i)
    bodyGlass[i].Update(&body, physics.now, at, drawMatrix, 1 - inCar);
  for (int i = 0; i < interiorGlassCount && i < GLASS_PANES; ++i)
    interiorGlass[i].Update(&interior, physics.now, at, drawMatrix, inCar);
}

void CarManagger::RestoreGlass() {
  for (int i = 0; i < bodyGlassCount && i < GLASS_PANES; ++i) bodyGlass[i].Restore(&body);
  for (int i = 0; i < interiorGlassCount && i < GLASS_PANES; ++i)
    interiorGlass[i].Restore(&interior);
}
