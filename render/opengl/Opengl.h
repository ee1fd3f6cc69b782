// The display object of the OpenGL back end (the log calls it the "garbage
// collector"): the context's fixed state, the projection, the display mode
// and the modes the display offers.
#pragma once

#include <cstdint>

#include "platform/GLContext.h"

// The frustum the projection was last loaded with.
struct Frustum {
  double fov = 0.0;     // degrees
  double aspect = 1.0;  // always 1: the camera matrix carries zoom and aspect
  double left = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  double top = 0.0;
  double nearPlane = 0.0;
  double farPlane = 0.0;
};

// The square frustum of a field of view: right = tan(fov / 2) x near, top =
// right; near = nearPlane x nearScale, far = farPlane x farScale.
Frustum MakeFrustum(float fovDegrees, float nearPlane, float farPlane, float nearScale,
                    float farScale);

// A driver's version string: "major.minor[.release]" and anything after.
struct GLVersion {
  int major = 0;
  int minor = 0;
  int release = 0;
};
// False when the text does not start with "digits.digits".
bool ParseGLVersion(const char* text, GLVersion* out);
// At least 1.1.
bool GLVersionGood(const GLVersion& version);
// True when the space-separated list names exactly that extension.
bool ExtensionListHas(const char* list, const char* name);
// True when the renderer string names a driver that draws without graphics
// hardware (Mesa's llvmpipe, softpipe, swrast, or the generic software one).
bool IsSoftwareRenderer(const char* renderer);

// Packed colour (red in the lowest byte, then green, blue, alpha) to four
// floats 0..1.
void UnpackColour(uint32_t packed, float out[4]);

// The display modes of 16 or 32 bits and at least 640 x 480, each once, in
// the display's order.
class DisplayModeList {
 public:
  struct Mode {
    int width;
    int height;
    int bits;
    Mode* next;
  };

  ~DisplayModeList() { Free(); }
  // Lists a mode of the display when it is usable and not listed yet; false
  // only when there is no memory for it.
  bool Offer(int width, int height, int bits);
  // Appends the mode; false when there is no memory for it.
  bool Add(int width, int height, int bits);
  bool Contains(int width, int height, int bits) const;
  void Free();

  Mode* head = nullptr;
  int count = 0;
};

class Opengl {
 public:
  // The display size in pixels (Rasteriser::Start, Rasteriser::ChangeResolution).
  int width = 640;
  int height = 480;
  float fov = 90.0f;  // degrees
  Frustum projection;
  // The window's own size in pixels. The picture of width x height is
  // stretched over it, so a window that the window manager made larger or
  // smaller shows the whole picture, not a corner of it.
  int windowWidth = 640;
  int windowHeight = 480;
  // The viewport last asked for, in display pixels (x, y, width, height).
  int viewport[4] = {0, 0, 640, 480};
  // The same in the window's pixels, as OpenGL has it.
  int windowViewport[4] = {0, 0, 640, 480};

  // Takes the window's size now; when it changed, the viewport is scaled to
  // it again. Called at the start of every frame and after each new window.
  void FitWindow();
  // The viewport of a rectangle in display pixels, from the lower left,
  // scaled to the window.
  void SetViewport(int x, int y, int viewWidth, int viewHeight);

  // Reads the driver's extensions, texture size and version, and lists the
  // display modes; true when the version is at least 1.1 and the list was made.
  // Sets gHasAnisotropic.
  bool CheckInfo();
  // Viewport (0, 0, width, height); the frustum of fov with gNearPlane and
  // gFarPlane scaled; model-view turns camera space (y down, z forward) into
  // OpenGL's.
  void SetProjection(int viewWidth, int viewHeight, float nearScale, float farScale);
  // Reloads the stored frustum with its far plane times the factor.
  void SetFarScale(double factor);

  // True when the current driver names the extension.
  static bool HasExtension(const char* name);
  // Gives the game window that size and, full screen, the display mode; false
  // (after telling the player) when the display cannot take it.
  static bool SetVideoMode(int modeWidth, int modeHeight, int bits);
  // The fixed state every new context starts with.
  static void SetDefaultState();
  // Fills gDisplayModes from the display; false when memory ran out.
  static bool EnumerateModes();
  // Logs the current context's pixel format. A software renderer is logged
  // as an error and accepted.
  static void LogPixelFormat();
};

// The back end's objects: nullptr before Rasteriser::Start and after
// Rasteriser::Kill.
extern Opengl* gOpengl;
extern GLContextHandle gHglrc;     // the rendering context of the game window
extern int gColourBits;            // colour depth of the display mode: 16 or 32
extern float gClearColour[4];      // red, green, blue, alpha 0..1 of Rasteriser::Clear
// 1 when texture uploads ask for anisotropic filtering: the driver has
// GL_EXT_texture_filter_anisotropic and is not a software renderer.
extern uint8_t gHasAnisotropic;
extern DisplayModeList gDisplayModes;
