// The Rasteriser operations of the Glide build that start and stop the
// device, open the window, set the render state and fog, clear, show
// pictures, end the frame and take screenshots. The polygon operations are
// with the sorted buffer, the texture operations with texture memory.
#include "render/Rasteriser.h"

#include "render/glide/GlideBackEnd.h"

const bool gGlideBuild = true;

float gScreenWidth = 640.0f;
float gScreenHeight = 480.0f;
float gScreenHalfWidth = 320.0f;
float gScreenHalfHeight = 240.0f;

uint8_t gBlendState = BLEND_OPAQUE;
GrFog_t gFogTable[GR_FOG_TABLE_SIZE] = {};

void SetOpaqueBlend() {}

Rasteriser::Rasteriser() : notReady(1), halfSizeTextures(0) {}

int Rasteriser::Start() { return 0; }
void Rasteriser::Kill(int how) { notReady = 1; }
void Rasteriser::SetDisplayMode(uint8_t menu) {}
int Rasteriser::ChangeResolution(int width, int height, int bits) { return 0; }
void Rasteriser::SetViewAngle(float degrees) {}
void Rasteriser::Deactivate() {}
void Rasteriser::UnloadHook() {}
void Rasteriser::Clear() {}
void Rasteriser::SetClearColour(uint32_t packedColour) {}
void Rasteriser::SetFog(int on, uint32_t packedColour) {}
void Rasteriser::SetRenderMode(int mode) {}
void Rasteriser::Flush(int tag) {}
void Rasteriser::FlushAndSwap() {}
void Rasteriser::SetDepthTest(int on) {}
void Rasteriser::SetBlend(int on) {}
void Rasteriser::SetAlphaTest(int on) {}
void Rasteriser::SetMipMapping(int on) {}
void Rasteriser::SetDrawFlag(int on) {}
void Rasteriser::BeginTranslucent(int n) {}
void Rasteriser::ShowPicture(const char* path) {}
void Rasteriser::DrawImage(const uint8_t* rgb, int width, int height) {}
void Rasteriser::Screenshot() {}

DisplaySettings::DisplaySettings() = default;
DisplaySettings::~DisplaySettings() = default;
void DisplaySettings::RestoreDesktop() {}
