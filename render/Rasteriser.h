// The only way game code draws. Two back ends give the bodies: OpenGL
// (render/opengl/) and Glide (render/glide/).
#pragma once

#include <cstdint>

struct RasterVertex;

class Rasteriser {
 public:
  Rasteriser();

  // Opens the 3D display in 640 x 480 menu mode; 1 on success.
  int Start();
  // Closes the display; may run twice (fatal error, then shut-down).
  void Kill(int how);
  // 1: menu display, 0: race display.
  void SetDisplayMode(uint8_t menu);
  // Re-creates the display at that size; textures are lost.
  int ChangeResolution(int width, int height, int bits);
  void SetViewAngle(float degrees);
  void Deactivate();
  void UnloadHook();
  void Clear();
  void SetClearColour(uint32_t packedColour);
  void SetFog(int on, uint32_t packedColour);
  void SetRenderMode(int mode);
  void Flush(int tag);
  void FlushAndSwap();
  // OpenGL build only: 1 while the race's sky (render mode 0) is drawn after
  // the ground, so that it is shaded only where the ground left it visible;
  // 0 (the start) while it is drawn first, under everything.
  void SetSkyAfterGround(int on);
  // Glide build only; empty in the OpenGL build.
  void SetSortGroup(int code);
  void SetDepthTest(int on);
  void SetBlend(int on);
  void SetAlphaTest(int on);
  void SetMipMapping(int on);
  void SetDrawFlag(int on);
  void BeginTranslucent(int n);
  void DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                    int texture);
  void DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                               const RasterVertex* c, int texture);
  void DrawQuad(int count, const RasterVertex* vertices, int texture, int reserved,
                uint8_t translucent);
  void DrawLine(const RasterVertex* a, const RasterVertex* b);
  void DrawPoint(const RasterVertex* v);
  void DrawPolygon(int count, const RasterVertex* vertices, int texture);
  void DrawScreenPolygon(int count, const RasterVertex* vertices, int texture);
  void DrawClippedPolygon(int count, const RasterVertex* vertices, int texture);
  int GetTextureCount();
  int LoadTexture(const char* path);
  uint8_t ReloadTexture(const char* path, int index);
  int GetImageCount();
  uint8_t LoadImage(const char* path);
  uint8_t LoadImageToId(const char* path, int id);
  void UploadImage(int id, int texture);
  void* GetImagePixels(int id);
  void SetImagePixel(int id, int offset, uint32_t texel);
  uint32_t GetImagePixel(int id, int offset);
  // The cached image's size in texels; 1 when the image has pixels, else 0
  // with both sizes 0.
  int GetImageSize(int id, int* width, int* height);
  int CreateTexture(int texelFormat, const void* pixels, int width, int height);
  void UpdateTexture(int texelFormat, const void* pixels, int index, int width, int height);
  void FreeAllTextures();
  // Shows a full-screen raw picture into the buffer being drawn; the caller swaps.
  void ShowPicture(const char* path);
  // An RGB image (3 bytes a pixel, top row first) at the bottom of the screen.
  void DrawImage(const uint8_t* rgb, int width, int height);
  void Screenshot();

  int notReady;          // 1 while the 3D display cannot be used
  int halfSizeTextures;  // Glide build: 1 with less than 4 MB of frame buffer
};

extern Rasteriser gRasteriser;

// True in the program linked with the Glide back end: shared code branches on
// it where the two builds differ only a little. Each back end defines it.
extern const bool gGlideBuild;

// Glide build: a one-shot request that the next texture load skip its top
// level on a board with little frame-buffer memory; the terrain sets it
// before each ground and object texture, every load clears it. The OpenGL
// build has it too and never reads it.
extern int gHalveNextTexture;

// Screen size in pixels, set by the display-mode changes.
extern float gScreenWidth;
extern float gScreenHeight;
extern float gScreenHalfWidth;
extern float gScreenHalfHeight;

// The desktop's own display mode, which the OpenGL back end gives back when
// the 3D display closes or a display change fails.
class DisplaySettings {
 public:
  DisplaySettings();
  ~DisplaySettings();
  // Takes a full-screen game window back to the desktop's mode.
  void RestoreDesktop();
};

extern DisplaySettings gDisplaySettings;
