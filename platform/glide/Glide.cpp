// Our Glide 2.x over OpenGL: one 3.0+ compatibility context on the game
// window, two colour buffers as frame-buffer objects sharing one depth
// buffer, and one shader pair that does Glide's combine, alpha test, fog and
// W-buffer. The buffers are stored with row 0 at the bottom, as OpenGL keeps
// them; Glide's rows count from the top.
#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Platform.h"
#include "platform/glide/GlideTables.h"
#include "platform/glide/GlideTmu.h"

namespace {

// The entry points beyond OpenGL 1.1, loaded through SDL.
#define GLIDE_GL_ENTRIES(X)                                          \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                     \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)               \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                     \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)           \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)     \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)       \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                   \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)             \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                   \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)             \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                     \
  X(PFNGLCREATESHADERPROC, glCreateShader)                           \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                           \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                         \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                             \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                   \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                           \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                         \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                           \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)               \
  X(PFNGLBINDFRAGDATALOCATIONPROC, glBindFragDataLocation)           \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                             \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                           \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                 \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                               \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                         \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)               \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                 \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                                 \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                                 \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                                 \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                               \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                         \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                               \
  X(PFNGLBUFFERDATAPROC, glBufferData)                               \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)             \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)     \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)

// Loaded where the context offers it (OpenGL 4.5 or ARB_clip_control).
PFNGLCLIPCONTROLPROC gClipControl = nullptr;

struct GlEntries {
#define GLIDE_DECLARE(type, name) type name = nullptr;
  GLIDE_GL_ENTRIES(GLIDE_DECLARE)
#undef GLIDE_DECLARE
};
GlEntries gl;

bool LoadEntries() {
  bool all = true;
#define GLIDE_LOAD(type, name)                                            \
  gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));         \
  all = all && gl.name != nullptr;
  GLIDE_GL_ENTRIES(GLIDE_LOAD)
#undef GLIDE_LOAD
  return all;
}

// The W-buffer. Where the context can take clip z from 0 to 1 (clip
// control) the depth buffer holds 2^-8 / w as a 32-bit float, from the
// vertices: linear in 1 / w, which the rasteriser interpolates exactly, so
// the driver can test depth before it shades a pixel, and a float keeps the
// same relative precision at every distance. Nearer is larger there, so the
// compares are turned round. Elsewhere each pixel writes log2 w from 2^-8 to
// 2^20 over the 24-bit range (W_PER_PIXEL), as the board's floating W does.
const char* const kVertexShader = R"(
in vec2 aPosition;          // pixels from the top left
in float aOow;              // 1 / w
in vec4 aColour;            // 0..255
in vec3 aTexture;           // s / w, t / w, 1 / w of the texture unit
in float aFog;              // the fog table's value at this vertex's w, 0..1
uniform vec2 uScreen;       // buffer width and height
uniform vec2 uTexRange;     // texels s and t span once
uniform float uClipZ;       // the W-buffer's clip z
noperspective out vec4 vColour;
noperspective out float vOow;
out vec2 vTexture;
out float vFog;
void main() {
  float oow = max(aOow, 1.0e-7);
  float w = 1.0 / oow;
  vec2 ndc = vec2(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0);
  gl_Position = vec4(ndc * w, uClipZ, w);
  vColour = aColour / 255.0;
  vOow = oow;
  vTexture = aTexture.xy / max(aTexture.z, 1.0e-7) / uTexRange;
  vFog = aFog;
}
)";

// The fragment shader is built once per combination of fog on or off, the
// alpha compare code and the colour combine, each chosen by the #defines put
// before it (FOG, ALPHA_COMPARE, COLOUR_ADD): the software rasteriser runs
// both sides of a branch on a uniform, so a single shader would pay for the
// fog lookup and every alpha compare on every fragment.
//
// The fog is the table's value at each vertex (GlideFogAt, when the vertex
// is taken), interpolated with the perspective, so linear in w across the
// triangle as the board is between two entries of its table: a pixel only
// blends.
const char* const kFragmentShader = R"(
noperspective in vec4 vColour;
noperspective in float vOow;
in vec2 vTexture;
in float vFog;
uniform sampler2D uTexture;
uniform float uAlphaReference;
uniform vec3 uFogColour;
out vec4 fragColour;
bool Passes(float a) {
#if ALPHA_COMPARE == 0
  return false;
#elif ALPHA_COMPARE == 1
  return a < uAlphaReference;
#elif ALPHA_COMPARE == 2
  return a == uAlphaReference;
#elif ALPHA_COMPARE == 3
  return a <= uAlphaReference;
#elif ALPHA_COMPARE == 4
  return a > uAlphaReference;
#elif ALPHA_COMPARE == 5
  return a != uAlphaReference;
#elif ALPHA_COMPARE == 6
  return a >= uAlphaReference;
#else
  return true;
#endif
}
void main() {
  vec4 texel = texture(uTexture, vTexture);
  vec4 colour;
#if COLOUR_ADD
  colour.rgb = min(texel.rgb + vColour.rgb, 1.0);
#else
  colour.rgb = texel.rgb * vColour.rgb;
#endif
  colour.a = texel.a * vColour.a;
#if ALPHA_COMPARE != 7
  if (!Passes(floor(colour.a * 255.0 + 0.5))) discard;
#endif
#if FOG
  colour.rgb = mix(colour.rgb, uFogColour, vFog);
#endif
  fragColour = colour;
#if W_PER_PIXEL
  gl_FragDepth = clamp((8.0 - log2(vOow)) / 28.0, 0.0, 1.0);
#endif
}
)";

enum Attribute : GLuint { ATTR_POSITION, ATTR_OOW, ATTR_COLOUR, ATTR_TEXTURE, ATTR_FOG };

// What one vertex hands the shader.
struct ShaderVertex {
  float x, y, oow;
  float r, g, b, a;
  float sow, tow, tmuOow;
  float fog;
};

struct Uniforms {
  GLint screen = -1, texRange = -1, clipZ = -1, texture = -1, alphaReference = -1, fogColour = -1;
};

// One build of the fragment shader (see kFragmentShader), made when a draw
// first needs it.
struct Program {
  GLuint id = 0;
  Uniforms uniforms;
  int fogVersion = -1;  // GlideState::fogVersion its fog colour holds
};

// Fog on or off x the eight alpha compare codes x the two colour combines.
constexpr int kProgramCount = 2 * 8 * 2;

struct GlideState {
  SDL_GLContext context = nullptr;
  SDL_Window* window = nullptr;  // the context's window
  bool open = false;
  int width = 0, height = 0;
  Program programs[kProgramCount];
  GLuint vertexBuffer = 0;
  GLuint colour[2] = {0, 0};       // textures; [front], [back] by frontIndex
  GLuint framebuffer[2] = {0, 0};
  GLuint depth = 0;
  int frontIndex = 0;              // which of the pair is the front buffer
  GrBuffer_t renderBuffer = GR_BUFFER_BACKBUFFER;
  int blend[4] = {-1, -1, -1, -1};  // the codes of the last grAlphaBlendFunction
  int depthMode = 0;
  bool depthMask = true;
  bool wPerPixel = false;      // no clip control: the W-buffer from each pixel
  bool testWPerPixel = false;  // GlideTestWBufferPerPixel: as if there were none
  float clipZ = 0.0f;  // uClipZ
  int depthCompare = 3;
  int alphaCompare = 7;
  int alphaReference = 0;
  bool colourAdd = false;
  int fogMode = 0;
  GrFog_t fogTable[GR_FOG_TABLE_SIZE] = {};
  GrColor_t fogColour = 0;
  int fogVersion = 0;  // counts the changes of the fog colour
  GlideSampling sampling;
  int frameBufferMb = 4;
  int textureMb = 24;
  float tSign = 1.0f;  // -1 under GlideTestMirrorT
};
GlideState gGlide;

// Triangles waiting to be drawn under the state they were given in: every
// entry point that changes what a draw uses (render state, texture source or
// texels, buffers) draws them first, so one draw call covers a run of
// polygons under one state, in their order, as separate calls would.
constexpr int kBatchVertices = 3 * 4096;
ShaderVertex gBatch[kBatchVertices];
int gBatchCount = 0;

// The shader of `header` followed by `source`.
GLuint CompileShader(GLenum kind, const char* header, const char* source) {
  const GLuint shader = gl.glCreateShader(kind);
  const char* const parts[2] = {header, source};
  gl.glShaderSource(shader, 2, parts, nullptr);
  gl.glCompileShader(shader);
  GLint ok = 0;
  gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = {};
    gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "Glide: shader: %s\n", log);
    gl.glDeleteShader(shader);
    return 0;
  }
  return shader;
}

int ProgramIndex(bool fog, int alphaCompare, bool colourAdd) {
  return (fog ? 16 : 0) + (alphaCompare & 7) * 2 + (colourAdd ? 1 : 0);
}

// Builds programs[index]; false (with the reason on stderr) when the
// display cannot.
bool BuildProgram(int index) {
  char header[160];
  std::snprintf(header, sizeof header,
                "#version 130\n#define FOG %d\n#define ALPHA_COMPARE %d\n#define COLOUR_ADD %d\n"
                "#define W_PER_PIXEL %d\n",
                index / 16, (index / 2) & 7, index & 1, gGlide.wPerPixel ? 1 : 0);
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, "#version 130\n", kVertexShader);
  const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, header, kFragmentShader);
  if (vertex == 0 || fragment == 0) return false;
  Program& program = gGlide.programs[index];
  const GLuint id = gl.glCreateProgram();
  program.id = id;
  gl.glAttachShader(id, vertex);
  gl.glAttachShader(id, fragment);
  gl.glBindAttribLocation(id, ATTR_POSITION, "aPosition");
  gl.glBindAttribLocation(id, ATTR_OOW, "aOow");
  gl.glBindAttribLocation(id, ATTR_COLOUR, "aColour");
  gl.glBindAttribLocation(id, ATTR_TEXTURE, "aTexture");
  gl.glBindAttribLocation(id, ATTR_FOG, "aFog");
  gl.glBindFragDataLocation(id, 0, "fragColour");
  gl.glLinkProgram(id);
  gl.glDeleteShader(vertex);
  gl.glDeleteShader(fragment);
  GLint ok = 0;
  gl.glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = {};
    gl.glGetProgramInfoLog(id, sizeof log, nullptr, log);
    std::fprintf(stderr, "Glide: program: %s\n", log);
    gl.glDeleteProgram(id);
    program.id = 0;
    return false;
  }
  Uniforms& u = program.uniforms;
  u.screen = gl.glGetUniformLocation(id, "uScreen");
  u.texRange = gl.glGetUniformLocation(id, "uTexRange");
  u.clipZ = gl.glGetUniformLocation(id, "uClipZ");
  u.texture = gl.glGetUniformLocation(id, "uTexture");
  u.alphaReference = gl.glGetUniformLocation(id, "uAlphaReference");
  u.fogColour = gl.glGetUniformLocation(id, "uFogColour");
  program.fogVersion = -1;
  return true;
}

// The program of the state a fresh context starts in, and the vertex buffer.
bool BuildFirstProgram() {
  if (!BuildProgram(ProgramIndex(false, gGlide.alphaCompare, gGlide.colourAdd))) return false;
  gl.glGenBuffers(1, &gGlide.vertexBuffer);
  return true;
}

void DeletePrograms() {
  for (Program& program : gGlide.programs) {
    if (program.id != 0) gl.glDeleteProgram(program.id);
    program = Program{};
  }
}

// The context's OpenGL version as 10 x major + minor (45 for 4.5); 0 unknown.
int ContextVersion() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
}

GLuint BufferIndex(GrBuffer_t buffer) {
  return buffer == GR_BUFFER_FRONTBUFFER ? gGlide.frontIndex : 1 - gGlide.frontIndex;
}

void BindRenderBuffer() {
  gl.glBindFramebuffer(GL_FRAMEBUFFER, gGlide.framebuffer[BufferIndex(gGlide.renderBuffer)]);
  glViewport(0, 0, gGlide.width, gGlide.height);
}

void DeleteBuffers() {
  GlideState& g = gGlide;
  gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.glDeleteFramebuffers(2, g.framebuffer);
  glDeleteTextures(2, g.colour);
  gl.glDeleteRenderbuffers(1, &g.depth);
  g.framebuffer[0] = g.framebuffer[1] = g.colour[0] = g.colour[1] = g.depth = 0;
  g.open = false;
}

bool MakeBuffers(int width, int height) {
  GlideState& g = gGlide;
  gl.glGenRenderbuffers(1, &g.depth);
  gl.glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
  gl.glRenderbufferStorage(GL_RENDERBUFFER, g.wPerPixel ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT32F,
                           width, height);
  glGenTextures(2, g.colour);
  gl.glGenFramebuffers(2, g.framebuffer);
  bool complete = true;
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, g.colour[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer[i]);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.colour[i], 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    complete = complete && gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepth(g.wPerPixel ? 1.0 : 0.0);  // the far end
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  g.width = width;
  g.height = height;
  g.open = true;
  g.frontIndex = 0;
  if (!complete) DeleteBuffers();
  return complete;
}

// Shows the front buffer in the window.
void Present() {
  GlideState& g = gGlide;
  int windowWidth = 0, windowHeight = 0;
  SDL_GL_GetDrawableSize(g.window, &windowWidth, &windowHeight);
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, g.framebuffer[g.frontIndex]);
  gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl.glBlitFramebuffer(0, 0, g.width, g.height, 0, 0, windowWidth, windowHeight,
                       GL_COLOR_BUFFER_BIT, GL_LINEAR);
  SDL_GL_SwapWindow(g.window);
  BindRenderBuffer();
}

GLenum BlendFactor(int code) {
  switch (code) {
    case 0: return GL_ZERO;
    case 1: return GL_SRC_ALPHA;
    case 4: return GL_ONE;
    case 5: return GL_ONE_MINUS_SRC_ALPHA;
    default:
      GlideLogOnce("blend factor not supported: taken as one");
      return GL_ONE;
  }
}

GLenum Compare(int code) {
  // Nearer is larger in the depth buffer of 2^-8 / w: less and greater swap.
  static const int kTurned[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return GLenum(GL_NEVER + (gGlide.wPerPixel ? code & 7 : kTurned[code & 7]));
}

// The depth buffer's value of a Glide depth: 0..0xFFFF over log2 w from
// 2^-8 to 2^20, the largest the far end.
double DepthValue(FxU32 depth) {
  const double fraction = double(depth & 0xFFFF) / 65535.0;
  if (gGlide.wPerPixel) return fraction;
  return fraction >= 1.0 ? 0.0 : std::exp2(-28.0 * fraction);
}

// Where the context has clip control: clip z from 0 to 1, held at the near
// end rather than clipped (as the W-buffer holds w under 2^-8), and the
// W-buffer's 2^-8 / w from the vertices.
void ChooseWBuffer() {
  GlideState& g = gGlide;
  const int version = ContextVersion();
  const bool clipControl = version >= 45 || SDL_GL_ExtensionSupported("GL_ARB_clip_control");
  gClipControl = clipControl ? reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"))
                              : nullptr;
  g.wPerPixel = gClipControl == nullptr || g.testWPerPixel;
  g.clipZ = 0.0f;
  if (g.wPerPixel) return;
  gClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  if (version >= 32 || SDL_GL_ExtensionSupported("GL_ARB_depth_clamp")) glEnable(GL_DEPTH_CLAMP);
  g.clipZ = 1.0f / 256.0f;  // over clip w: 2^-8 / w
}

void ApplyDepthState() {
  const GlideState& g = gGlide;
  if (g.depthMode == 0) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(Compare(g.depthCompare));
  }
  glDepthMask(g.depthMask && g.depthMode != 0 ? GL_TRUE : GL_FALSE);
}

float Channel(GrColor_t colour, int shift) { return float((colour >> shift) & 0xFF) / 255.0f; }

// Puts the program of the current state in use with the per-draw state it
// takes (cheap enough to set at every draw); false when it cannot be built.
bool ApplyShaderState() {
  GlideState& g = gGlide;
  const int index = ProgramIndex(g.fogMode == 2, g.alphaCompare, g.colourAdd);
  Program& program = g.programs[index];
  if (program.id == 0 && !BuildProgram(index)) {
    GlideLogOnce("a shader could not be built: nothing drawn with it");
    return false;
  }
  const Uniforms& u = program.uniforms;
  gl.glUseProgram(program.id);
  float sRange = 256, tRange = 256;
  GlideTmuBindSource(g.sampling, &sRange, &tRange);
  gl.glUniform2f(u.screen, float(g.width), float(g.height));
  gl.glUniform2f(u.texRange, sRange, tRange);
  gl.glUniform1f(u.clipZ, g.clipZ);
  gl.glUniform1i(u.texture, 0);
  gl.glUniform1f(u.alphaReference, float(g.alphaReference));
  if (program.fogVersion != g.fogVersion) {
    gl.glUniform3f(u.fogColour, Channel(g.fogColour, 0), Channel(g.fogColour, 8), Channel(g.fogColour, 16));
    program.fogVersion = g.fogVersion;
  }
  return true;
}

// The vertex as the shader takes it, with its fog under the current table
// (the table's changes draw the waiting vertices first).
ShaderVertex Converted(const GrVertex& v, float pixelOffset) {
  const GlideState& g = gGlide;
  // The w the vertex shader places the vertex at.
  const float fog = g.fogMode == 2 ? GlideFogAt(g.fogTable, 1.0f / std::fmax(v.oow, 1.0e-7f)) : 0.0f;
  return {v.x + pixelOffset, v.y + pixelOffset, v.oow, v.r, v.g, v.b, v.a,
          v.tmuvtx[0].sow, g.tSign * v.tmuvtx[0].tow, v.tmuvtx[0].oow, fog};
}

// Draws the vertices as the primitive under the current state.
void DrawArrays(GLenum primitive, const ShaderVertex* vertices, int count) {
  if (!ApplyShaderState()) return;
  gl.glBindBuffer(GL_ARRAY_BUFFER, gGlide.vertexBuffer);
  gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * sizeof(ShaderVertex)), vertices,
                  GL_STREAM_DRAW);
  const auto stride = GLsizei(sizeof(ShaderVertex));
  const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
  gl.glVertexAttribPointer(ATTR_POSITION, 2, GL_FLOAT, GL_FALSE, stride, offset(0));
  gl.glVertexAttribPointer(ATTR_OOW, 1, GL_FLOAT, GL_FALSE, stride, offset(offsetof(ShaderVertex, oow)));
  gl.glVertexAttribPointer(ATTR_COLOUR, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(ShaderVertex, r)));
  gl.glVertexAttribPointer(ATTR_TEXTURE, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(ShaderVertex, sow)));
  gl.glVertexAttribPointer(ATTR_FOG, 1, GL_FLOAT, GL_FALSE, stride, offset(offsetof(ShaderVertex, fog)));
  for (GLuint attribute = ATTR_POSITION; attribute <= ATTR_FOG; ++attribute) {
    gl.glEnableVertexAttribArray(attribute);
  }
  glDrawArrays(primitive, 0, count);
}

// Draws the waiting triangles; called before anything they depend on changes.
void DrawBatch() {
  const int count = gBatchCount;
  gBatchCount = 0;
  if (count > 0 && gGlide.open) DrawArrays(GL_TRIANGLES, gBatch, count);
}

void AddTriangle(const GrVertex& a, const GrVertex& b, const GrVertex& c) {
  if (gBatchCount + 3 > kBatchVertices) DrawBatch();
  gBatch[gBatchCount++] = Converted(a, 0.0f);
  gBatch[gBatchCount++] = Converted(b, 0.0f);
  gBatch[gBatchCount++] = Converted(c, 0.0f);
}

// Points and lines, drawn at once after the waiting triangles; the pixel
// offset places them on the pixel centres Glide lights.
void DrawPointsOrLines(GLenum primitive, int count, const GrVertex* const* vertices) {
  if (!gGlide.open) return;
  DrawBatch();
  ShaderVertex converted[2];
  for (int i = 0; i < count; ++i) converted[i] = Converted(*vertices[i], 0.5f);
  DrawArrays(primitive, converted, count);
}

void SetSampling(const GlideSampling& sampling) {
  if (sampling == gGlide.sampling) return;
  DrawBatch();
  gGlide.sampling = sampling;
}

// The rectangle of a region inside the buffer; false when nothing is inside.
bool ClipRegion(FxU32 x, FxU32 y, FxU32 width, FxU32 height, int* x1, int* y1) {
  if (x >= FxU32(gGlide.width) || y >= FxU32(gGlide.height)) return false;
  *x1 = int(std::min<uint64_t>(uint64_t(x) + width, uint64_t(gGlide.width)));
  *y1 = int(std::min<uint64_t>(uint64_t(y) + height, uint64_t(gGlide.height)));
  return *x1 > int(x) && *y1 > int(y);
}

uint8_t Widen(unsigned value, unsigned bits) { return uint8_t(value * 255u / ((1u << bits) - 1u)); }

}  // namespace

void GlideDrawWaiting() { DrawBatch(); }

void GlideTestSetBoardMemory(int frameBufferMb, int textureMb) {
  gGlide.frameBufferMb = frameBufferMb;
  gGlide.textureMb = textureMb;
}

void GlideTestMirrorT(bool on) { gGlide.tSign = on ? -1.0f : 1.0f; }

void GlideTestWBufferPerPixel(bool on) { gGlide.testWPerPixel = on; }

const char* GlideContextVersion() {
  if (gGlide.context == nullptr) return "";
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version != nullptr ? version : "";
}

void grGlideInit() {
  GlideState& g = gGlide;
  if (g.context != nullptr) return;
  g.window = static_cast<SDL_Window*>(PlatformNativeWindow(PlatformGameWindow()));
  if (g.window == nullptr) return;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  g.context = SDL_GL_CreateContext(g.window);
  SDL_GL_ResetAttributes();
  if (g.context == nullptr) {
    std::fprintf(stderr, "Glide: no OpenGL context: %s\n", SDL_GetError());
    return;
  }
  const bool usable = ContextVersion() >= 30 && LoadEntries();
  if (usable) ChooseWBuffer();
  if (!usable || !BuildFirstProgram()) {
    std::fprintf(stderr, "Glide: OpenGL 3.0 or later needed, the display gives %s\n",
                 GlideContextVersion());
    DeletePrograms();
    SDL_GL_DeleteContext(g.context);
    g.context = nullptr;
  }
}

FxBool grSstQueryHardware(GrHwConfiguration* hw) {
  *hw = GrHwConfiguration{};
  if (gGlide.context == nullptr) return 0;
  hw->num_sst = 1;
  GrVoodooConfig_t& board = hw->SSTs[0].sstBoard.VoodooConfig;
  board.fbRam = gGlide.frameBufferMb;
  board.nTexelfx = 1;
  board.tmuConfig[0].tmuRam = gGlide.textureMb;
  GlideTmuSetSize(FxU32(gGlide.textureMb) << 20);
  return 1;
}

void grSstSelect(int) {}

FxBool grSstWinOpen(PlatformWindow* window, int resolution, int, int colourFormat, int origin,
                    int colourBuffers, int auxBuffers) {
  GlideState& g = gGlide;
  if (g.context == nullptr || colourFormat != 1 || origin != 0 || colourBuffers != 2 || auxBuffers != 1) {
    return 0;
  }
  int width = 0, height = 0;
  const bool known = GlideResolutionSize(resolution, &width, &height);
  WindowHandle target = window != nullptr ? window : PlatformGameWindow();
  auto* sdl = static_cast<SDL_Window*>(PlatformNativeWindow(target));
  if (!known || sdl == nullptr || SDL_GL_MakeCurrent(sdl, g.context) != 0) return 0;
  DrawBatch();
  if (g.open) DeleteBuffers();
  g.window = sdl;
  PlatformSetWindowSize(target, width, height);
  if (!MakeBuffers(width, height)) return 0;
  g.renderBuffer = GR_BUFFER_BACKBUFFER;
  BindRenderBuffer();
  glEnable(GL_BLEND);
  ApplyDepthState();
  return 1;
}

void grSstWinClose() {
  DrawBatch();
  if (gGlide.context != nullptr && gGlide.open) DeleteBuffers();
}

FxBool grSstControl(FxU32) { return 1; }

void grGlideShutdown() {
  GlideState& g = gGlide;
  if (g.context == nullptr) return;
  grSstWinClose();
  GlideTmuReset();
  gl.glDeleteBuffers(1, &g.vertexBuffer);
  DeletePrograms();
  SDL_GL_MakeCurrent(g.window, nullptr);
  SDL_GL_DeleteContext(g.context);
  // The test settings outlive the context.
  const int frameBufferMb = g.frameBufferMb, textureMb = g.textureMb;
  const float tSign = g.tSign;
  const bool testWPerPixel = g.testWPerPixel;
  g = GlideState{};
  g.frameBufferMb = frameBufferMb;
  g.textureMb = textureMb;
  g.tSign = tSign;
  g.testWPerPixel = testWPerPixel;
}

void grDepthBufferMode(int mode) {
  if (mode != 0 && mode != 2) GlideLogOnce("depth buffer mode not supported: W-buffer used");
  if (mode == gGlide.depthMode) return;
  DrawBatch();
  gGlide.depthMode = mode;
  if (gGlide.open) ApplyDepthState();
}

void grDepthBufferFunction(int compare) {
  if (compare == gGlide.depthCompare) return;
  DrawBatch();
  gGlide.depthCompare = compare;
  if (gGlide.open) ApplyDepthState();
}

void grDepthMask(FxBool on) {
  if ((on != 0) == gGlide.depthMask) return;
  DrawBatch();
  gGlide.depthMask = on != 0;
  if (gGlide.open) ApplyDepthState();
}

void grAlphaTestFunction(int compare) {
  if (compare == gGlide.alphaCompare) return;
  DrawBatch();
  gGlide.alphaCompare = compare;
}

void grAlphaTestReferenceValue(FxU8 value) {
  if (value == gGlide.alphaReference) return;
  DrawBatch();
  gGlide.alphaReference = value;
}

void grAlphaBlendFunction(int rgbSource, int rgbDest, int alphaSource, int alphaDest) {
  GlideState& g = gGlide;
  if (!g.open) return;
  const int codes[4] = {rgbSource, rgbDest, alphaSource, alphaDest};
  if (std::equal(codes, codes + 4, g.blend)) return;
  DrawBatch();
  std::copy(codes, codes + 4, g.blend);
  gl.glBlendFuncSeparate(BlendFactor(rgbSource), BlendFactor(rgbDest), BlendFactor(alphaSource),
                         BlendFactor(alphaDest));
}

void grColorCombine(int function, int factor, int local, int other, FxBool invert) {
  const bool add = function == 4 && factor == 8;
  const bool scale = function == 3 && factor == 1;
  if (!(add || scale) || local != 0 || other != 1 || invert != 0) {
    GlideLogOnce("colour combine not supported: texture x vertex colour used");
  }
  if (add == gGlide.colourAdd) return;
  DrawBatch();
  gGlide.colourAdd = add;
}

void grAlphaCombine(int function, int factor, int local, int other, FxBool invert) {
  if (function != 3 || factor != 4 || local != 1 || other != 0 || invert != 0) {
    GlideLogOnce("alpha combine not supported: vertex x texture alpha used");
  }
}

void grTexCombine(GrChipID_t, int rgbFunction, int rgbFactor, int alphaFunction, int alphaFactor,
                  FxBool rgbInvert, FxBool alphaInvert) {
  if (rgbFunction != 1 || rgbFactor != 0 || alphaFunction != 1 || alphaFactor != 0 || rgbInvert != 0 ||
      alphaInvert != 0) {
    GlideLogOnce("texture combine not supported: texture unchanged");
  }
}

void grTexFilterMode(GrChipID_t, int minFilter, int magFilter) {
  GlideSampling sampling = gGlide.sampling;
  sampling.minFilter = minFilter != 0 ? 1 : 0;
  sampling.magFilter = magFilter != 0 ? 1 : 0;
  SetSampling(sampling);
}

void grTexClampMode(GrChipID_t, int sMode, int tMode) {
  GlideSampling sampling = gGlide.sampling;
  sampling.clampS = sMode != 0 ? 1 : 0;
  sampling.clampT = tMode != 0 ? 1 : 0;
  SetSampling(sampling);
}

void grTexMipMapMode(GrChipID_t, int mode, FxBool) {
  if (mode > 1) GlideLogOnce("mipmap mode not supported: nearest level used");
  GlideSampling sampling = gGlide.sampling;
  sampling.mipmap = mode != 0 ? 1 : 0;
  SetSampling(sampling);
}

void grCullMode(int) {}

void grDitherMode(int) {}

void grHints(int, FxU32) {}

void grRenderBuffer(GrBuffer_t buffer) {
  DrawBatch();
  gGlide.renderBuffer = buffer == GR_BUFFER_FRONTBUFFER ? GR_BUFFER_FRONTBUFFER : GR_BUFFER_BACKBUFFER;
  if (gGlide.open) BindRenderBuffer();
}

void grFogMode(int mode) {
  if (mode != 0 && mode != 2) GlideLogOnce("fog mode not supported: fog off");
  if (mode == gGlide.fogMode) return;
  DrawBatch();
  gGlide.fogMode = mode;
}

void grFogColorValue(GrColor_t colour) {
  if (colour == gGlide.fogColour) return;
  DrawBatch();
  gGlide.fogColour = colour;
  ++gGlide.fogVersion;
}

void grFogTable(const GrFog_t table[GR_FOG_TABLE_SIZE]) {
  if (std::memcmp(gGlide.fogTable, table, sizeof gGlide.fogTable) == 0) return;
  DrawBatch();
  std::memcpy(gGlide.fogTable, table, sizeof gGlide.fogTable);
}

void grDrawTriangle(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
  if (gGlide.open) AddTriangle(*a, *b, *c);
}

// A fan's triangles, in the fan's order.
void grDrawPolygonVertexList(int count, const GrVertex vertices[]) {
  if (!gGlide.open) return;
  for (int i = 1; i + 1 < count; ++i) AddTriangle(vertices[0], vertices[i], vertices[i + 1]);
}

void grDrawLine(const GrVertex* a, const GrVertex* b) {
  const GrVertex* const ends[2] = {a, b};
  DrawPointsOrLines(GL_LINES, 2, ends);
}

void grDrawPoint(const GrVertex* a) { DrawPointsOrLines(GL_POINTS, 1, &a); }

void grBufferClear(GrColor_t colour, FxU8 alpha, FxU32 depth) {
  if (!gGlide.open) return;
  DrawBatch();
  glClearColor(Channel(colour, 0), Channel(colour, 8), Channel(colour, 16), float(alpha) / 255.0f);
  glClearDepth(DepthValue(depth));
  const bool clearDepth = gGlide.depthMask && gGlide.depthMode != 0;
  glClear(GL_COLOR_BUFFER_BIT | (clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
}

void grBufferSwap(int) {
  GlideState& g = gGlide;
  if (!g.open) return;
  DrawBatch();
  g.frontIndex = 1 - g.frontIndex;
  Present();
}

FxBool grLfbWriteRegion(GrBuffer_t buffer, FxU32 x, FxU32 y, int sourceFormat, FxU32 width,
                        FxU32 height, FxI32 strideBytes, const void* pixels) {
  GlideState& g = gGlide;
  int x1 = 0, y1 = 0;
  if (!g.open || sourceFormat != GR_LFB_SRC_FMT_565 || pixels == nullptr) return 0;
  if (!ClipRegion(x, y, width, height, &x1, &y1)) return 1;
  DrawBatch();
  const int columns = x1 - int(x), rows = y1 - int(y);
  // Bottom row first, as the buffer stores them.
  static std::vector<uint8_t> rgba;
  rgba.resize(size_t(columns) * rows * 4);
  for (int row = 0; row < rows; ++row) {
    const auto* source = static_cast<const uint8_t*>(pixels) + ptrdiff_t(row) * strideBytes;
    uint8_t* out = &rgba[size_t(rows - 1 - row) * columns * 4];
    for (int column = 0; column < columns; ++column, out += 4) {
      const unsigned p = source[column * 2] | unsigned(source[column * 2 + 1]) << 8;
      out[0] = Widen(p >> 11, 5);
      out[1] = Widen((p >> 5) & 63, 6);
      out[2] = Widen(p & 31, 5);
      out[3] = 255;
    }
  }
  glBindTexture(GL_TEXTURE_2D, g.colour[BufferIndex(buffer)]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, int(x), g.height - y1, columns, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba.data());
  if (buffer == GR_BUFFER_FRONTBUFFER) Present();
  return 1;
}

FxBool grLfbReadRegion(GrBuffer_t buffer, FxU32 x, FxU32 y, FxU32 width, FxU32 height,
                       FxU32 strideBytes, void* pixels) {
  GlideState& g = gGlide;
  int x1 = 0, y1 = 0;
  if (!g.open || pixels == nullptr) return 0;
  if (!ClipRegion(x, y, width, height, &x1, &y1)) return 1;
  DrawBatch();
  const int columns = x1 - int(x), rows = y1 - int(y);
  static std::vector<uint8_t> rgba;
  rgba.resize(size_t(columns) * rows * 4);
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, g.framebuffer[BufferIndex(buffer)]);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(int(x), g.height - y1, columns, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  BindRenderBuffer();
  for (int row = 0; row < rows; ++row) {
    auto* out = static_cast<uint8_t*>(pixels) + size_t(row) * strideBytes;
    const uint8_t* in = &rgba[size_t(rows - 1 - row) * columns * 4];
    for (int column = 0; column < columns; ++column, in += 4) {
      const unsigned p = (in[0] >> 3) << 11 | (in[1] >> 2) << 5 | in[2] >> 3;
      out[column * 2] = uint8_t(p);
      out[column * 2 + 1] = uint8_t(p >> 8);
    }
  }
  return 1;
}
