// Car controls and race keys.
#pragma once

// Per frame, before the screen is cleared: joystick poll, pause, camera and
// display keys, screenshot, quit.
void HandleRaceKeys();
// Per fixed physics step, before the local car's step: bindings to controls.
void MapControls();

// Camera view chosen by the race keys; 4 is the in-car view.
extern int gCameraView;
