#include "render/opengl/Opengl.h"

#include <GL/gl.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <new>

#include "core/Log.h"
#include "core/Main.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"

Opengl* gOpengl = nullptr;
GLContextHandle gHglrc = nullptr;
int gColourBits = 16;
float gClearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
uint8_t gHasAnisotropic = 0;
DisplayModeList gDisplayModes;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Version numbers beyond this are kept at it, so no digit string overflows.
constexpr int kVersionNumberLimit = 99999;

// Renderers that draw without graphics hardware.
const char* const kSoftwareRenderers[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};

const char* GLText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Reads the digits at *cursor into *value and moves past them; false when
// there are none.
bool ReadNumber(const char** cursor, int* value) {
  const char* digit = *cursor;
  if (std::isdigit(static_cast<unsigned char>(*digit)) == 0) {
    return false;
  }
  int number = 0;
  for (; std::isdigit(static_cast<unsigned char>(*digit)) != 0; ++digit) {
    number = number * 10 + (*digit - '0');
    if (number > kVersionNumberLimit) {
      number = kVersionNumberLimit;
    }
  }
  *value = number;
  *cursor = digit;
  return true;
}

void LoadFrustum(const Frustum& frustum, double farPlane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(frustum.left, frustum.right, frustum.bottom, frustum.top, frustum.nearPlane,
            farPlane);
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace

Frustum MakeFrustum(float fovDegrees, float nearPlane, float farPlane, float nearScale,
                    float farScale) {
  Frustum frustum;
  frustum.fov = fovDegrees;
  frustum.nearPlane = static_cast<double>(nearPlane) * nearScale;
  frustum.farPlane = static_cast<double>(farPlane) * farScale;
  frustum.right = std::tan(fovDegrees * kPi / 360.0) * frustum.nearPlane;
  frustum.top = frustum.right / frustum.aspect;
  frustum.left = -frustum.right;
  frustum.bottom = -frustum.top;
  return frustum;
}

bool ParseGLVersion(const char* text, GLVersion* out) {
  *out = GLVersion{};
  if (text == nullptr) {
    return false;
  }
  const char* cursor = text;
  if (!ReadNumber(&cursor, &out->major) || *cursor != '.') {
    return false;
  }
  ++cursor;
  if (!ReadNumber(&cursor, &out->minor)) {
    return false;
  }
  if (*cursor == '.') {
    ++cursor;
    ReadNumber(&cursor, &out->release);
  }
  return true;
}

bool GLVersionGood(const GLVersion& version) {
  return version.major > 1 || (version.major == 1 && version.minor >= 1);
}

bool ExtensionListHas(const char* list, const char* name) {
  if (list == nullptr || name == nullptr || *name == '\0') {
    return false;
  }
  const size_t length = std::strlen(name);
  for (const char* found = std::strstr(list, name); found != nullptr;
       found = std::strstr(found + 1, name)) {
    const bool startsWord = found == list || found[-1] == ' ';
    const bool endsWord = found[length] == ' ' || found[length] == '\0';
    if (startsWord && endsWord) {
      return true;
    }
  }
  return false;
}

bool IsSoftwareRenderer(const char* renderer) {
  for (const char* name : kSoftwareRenderers) {
    if (std::strstr(renderer, name) != nullptr) {
      return true;
    }
  }
  return false;
}

void UnpackColour(uint32_t packed, float out[4]) {
  for (int channel = 0; channel < 4; ++channel) {
    out[channel] = static_cast<float>((packed >> (8 * channel)) & 0xFFu) / 255.0f;
  }
}

// ---------------------------------------------------------------------------
// DisplayModeList

bool DisplayModeList::Offer(int width, int height, int bits) {
  const bool usable = (bits == 16 || bits == 32) && width >= 640 && height >= 480;
  if (!usable || Contains(width, height, bits)) {
    return true;
  }
  return Add(width, height, bits);
}

bool DisplayModeList::Add(int width, int height, int bits) {
  Mode* mode = new (std::nothrow) Mode{width, height, bits, nullptr};
  if (mode == nullptr) {
    return false;
  }
  Mode** tail = &head;
  while (*tail != nullptr) {
    tail = &(*tail)->next;
  }
  *tail = mode;
  ++count;
  return true;
}

bool DisplayModeList::Contains(int width, int height, int bits) const {
  for (const Mode* mode = head; mode != nullptr; mode = mode->next) {
    if (mode->width == width && mode->height == height && mode->bits == bits) {
      return true;
    }
  }
  return false;
}

void DisplayModeList::Free() {
  while (head != nullptr) {
    Mode* next = head->next;
    delete head;
    head = next;
  }
  count = 0;
}

// ---------------------------------------------------------------------------
// Opengl

bool Opengl::CheckInfo() {
  LogPrint("Opengl::Looking for appropriate GL info.\n");
  // A software renderer filters without anisotropy: llvmpipe's anisotropic
  // filter loops over the texels under each pixel, and the loop is not held
  // to the limit asked for. A far terrain triangle seen edge on (a thousand
  // texels and more along one pixel) took one to two seconds to draw on its
  // own, and one terrain draw over four minutes.
  const bool software = IsSoftwareRenderer(GLText(GL_RENDERER));
  gHasAnisotropic = !software && HasExtension("GL_EXT_texture_filter_anisotropic") ? 1 : 0;
  LogPrint("Anispotropic filter : %i\n", gHasAnisotropic);
  GLint maxTextureSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  LogPrint("        Maxtexturesize: %i.\n", maxTextureSize);
  GLVersion version;
  const bool versionGood = ParseGLVersion(GLText(GL_VERSION), &version) && GLVersionGood(version);
  if (versionGood) {
    LogPrint("        Version: OK (%i.%i.%i)\n", version.major, version.minor, version.release);
  } else {
    LogPrint("        Version: LESS - at least 1.1 needed!\n");
  }
  const bool listed = EnumerateModes();
  if (!listed) {
    LogPrint("        Video modes enumeration error.\n");
  }
  return versionGood && listed;
}

void Opengl::FitWindow() {
  int shownWidth = 0;
  int shownHeight = 0;
  if (!PlatformGetDrawableSize(gHwnd, &shownWidth, &shownHeight) ||
      (shownWidth == windowWidth && shownHeight == windowHeight)) {
    return;
  }
  windowWidth = shownWidth;
  windowHeight = shownHeight;
  SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void Opengl::SetViewport(int x, int y, int viewWidth, int viewHeight) {
  viewport[0] = x;
  viewport[1] = y;
  viewport[2] = viewWidth;
  viewport[3] = viewHeight;
  if (width <= 0 || height <= 0) {
    return;
  }
  // Rounded edge by edge, so neighbouring rectangles stay joined.
  const auto scaledX = [this](int value) {
    return static_cast<GLint>(std::lround(double(value) * windowWidth / width));
  };
  const auto scaledY = [this](int value) {
    return static_cast<GLint>(std::lround(double(value) * windowHeight / height));
  };
  windowViewport[0] = scaledX(x);
  windowViewport[1] = scaledY(y);
  windowViewport[2] = scaledX(x + viewWidth) - scaledX(x);
  windowViewport[3] = scaledY(y + viewHeight) - scaledY(y);
  glViewport(windowViewport[0], windowViewport[1], windowViewport[2], windowViewport[3]);
}

void Opengl::SetProjection(int viewWidth, int viewHeight, float nearScale, float farScale) {
  SetViewport(0, 0, viewWidth, viewHeight);
  projection = MakeFrustum(fov, gNearPlane, gFarPlane, nearScale, farScale);
  LoadFrustum(projection, projection.farPlane);
  glLoadIdentity();
  glScalef(1.0f, -1.0f, -1.0f);
}

void Opengl::SetFarScale(double factor) { LoadFrustum(projection, projection.farPlane * factor); }

bool Opengl::HasExtension(const char* name) { return ExtensionListHas(GLText(GL_EXTENSIONS), name); }

bool Opengl::SetVideoMode(int modeWidth, int modeHeight, int bits) {
  switch (PlatformSetVideoMode(gHwnd, modeWidth, modeHeight, bits)) {
    case VIDEO_MODE_SET:
      return true;
    case VIDEO_MODE_CLOSEST:
      MessageBox(nullptr, "No matching video mode", "Error", MB_OK);
      return true;
    case VIDEO_MODE_UNSUPPORTED:
      MessageBox(nullptr, "No matching video mode", "Error", MB_OK);
      MessageBox(nullptr, "Video mode not supported", "Error", MB_OK);
      return false;
    case VIDEO_MODE_FAILED:
      break;
  }
  MessageBox(nullptr, "Hardware failed to change video mode", "Error", MB_OK);
  return false;
}

void Opengl::SetDefaultState() {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glDepthRange(0.0, 1.0);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glAlphaFunc(GL_GREATER, 0.5f);
  glShadeModel(GL_SMOOTH);
  glFrontFace(GL_CCW);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DITHER);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_FOG);
  glDisable(GL_COLOR_LOGIC_OP);
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_TEXTURE_2D);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  // Texture rows and read-back rows are packed without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

bool Opengl::EnumerateModes() {
  const int count = PlatformDisplayModeCount();
  for (int index = 0; index < count; ++index) {
    int modeWidth = 0;
    int modeHeight = 0;
    int bits = 0;
    if (PlatformGetDisplayMode(index, &modeWidth, &modeHeight, &bits) &&
        !gDisplayModes.Offer(modeWidth, modeHeight, bits)) {
      gDisplayModes.Free();
      return false;
    }
  }
  return true;
}

void Opengl::LogPixelFormat() {
  LogPrint("Opengl::SetPixelFormat -Start\n");
  GLPixelFormat format;
  if (!PlatformGetGLPixelFormat(&format)) {
    return;
  }
  if (IsSoftwareRenderer(GLText(GL_RENDERER))) {
    LogPrint("Opengl::SetPixelFormat ERROR! No hardware Acceleration Found.\n");
  }
  LogPrint("        ColorBits:%i\n", format.colourBits);
  LogPrint("        DepthBits:%i\n", format.depthBits);
  LogPrint("        AccumBits:%i\n", format.accumBits);
  LogPrint("        StencilBits:%i\n", format.stencilBits);
  LogPrint("Opengl::SetPixelFormat - End\n");
}

// ---------------------------------------------------------------------------
// The desktop's display mode

DisplaySettings::DisplaySettings() = default;
DisplaySettings::~DisplaySettings() = default;

void DisplaySettings::RestoreDesktop() { PlatformRestoreDesktopMode(gHwnd); }
