// The Glide build's rasteriser as both recording doubles of it stand
// (ScreenPolygonRecorder.cpp, GlideRasteriserRecorder.cpp): a 640x480 screen,
// and the operations neither of them records, which do nothing. Each
// recorder defines the rest itself.
#include "render/Rasteriser.h"

const bool gGlideBuild = true;
int gHalveNextTexture = 0;

float gScreenWidth = 640.0f;
float gScreenHeight = 480.0f;
float gScreenHalfWidth = 320.0f;
float gScreenHalfHeight = 240.0f;

Rasteriser::Rasteriser() : notReady(0), halfSizeTextures(0) {}
int Rasteriser::Start() { return 1; }
void Rasteriser::Kill(int) { notReady = 1; }
void Rasteriser::SetDisplayMode(uint8_t) {}
int Rasteriser::ChangeResolution(int, int, int) { return 1; }
void Rasteriser::SetViewAngle(float) {}
void Rasteriser::Deactivate() {}
void Rasteriser::UnloadHook() {}
void Rasteriser::Clear() {}
void Rasteriser::SetClearColour(uint32_t) {}
void Rasteriser::SetFog(int, uint32_t) {}
void Rasteriser::SetRenderMode(int) {}
void Rasteriser::Flush(int) {}
void Rasteriser::SetSkyAfterGround(int) {}
void Rasteriser::FlushAndSwap() {}
void Rasteriser::SetDepthTest(int) {}
void Rasteriser::SetBlend(int) {}
void Rasteriser::SetAlphaTest(int) {}
void Rasteriser::SetMipMapping(int) {}
void Rasteriser::SetDrawFlag(int) {}
void Rasteriser::BeginTranslucent(int) {}
void Rasteriser::DrawLine(const RasterVertex*, const RasterVertex*) {}
uint8_t Rasteriser::ReloadTexture(const char*, int) { return 1; }
uint8_t Rasteriser::LoadImage(const char*) { return 0; }
uint8_t Rasteriser::LoadImageToId(const char*, int) { return 0; }
void Rasteriser::UploadImage(int, int) {}
void Rasteriser::FreeAllTextures() {}
void Rasteriser::ShowPicture(const char*) {}
void Rasteriser::DrawImage(const uint8_t*, int, int) {}
void Rasteriser::Screenshot() {}
DisplaySettings::DisplaySettings() = default;
DisplaySettings::~DisplaySettings() = default;
void DisplaySettings::RestoreDesktop() {}
