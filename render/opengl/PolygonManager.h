// The OpenGL back end's triangle batcher (the log's "polygon manager"): one
// bucket per texture index, each drawn with indexed calls (corners that
// triangles share sent once) when the caller flushes, long runs of triangles
// that need no clipping in draws of their own; opaque and translucent buckets
// in separate passes; a buffer of coloured lines; and the render modes of the
// Rasteriser interface.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

struct RasterVertex;

// One bucket for every texture index that can exist (at most 100 textures at
// once). With four cars loaded the sky's sun is texture 70: a batcher of 70
// buckets never drew it.
constexpr int BUCKET_COUNT = 100;        // texture indices 0..99 are drawn
constexpr int BUCKET_TRIANGLES = 1000;   // triangles one bucket holds
constexpr int LINE_CAPACITY = 1000;      // lines the line buffer holds
// Consecutive triangles of a bucket inside the view that are drawn apart from
// the bucket's triangles that may need clipping (shorter runs go with them).
constexpr int INSIDE_RUN = 32;
// Triangles drawn in the race display after which a flush hands them to the
// driver at once (PolygonSink::Submit): a software driver rasterises them on
// its own threads while the game goes on with the frame. Fewer would start a
// driver's pass for little work: with many threads the passes cost more than
// they give.
constexpr int SUBMIT_TRIANGLES = 2000;

// How the triangles of a bucket are drawn. The kind and state of the last
// triangle added to a bucket decide for all of its triangles.
struct BucketState {
  uint8_t translucent = 0;  // 0: drawn in the opaque pass
  uint8_t depthWrite = 1;
  uint8_t depthTest = 1;
  uint8_t drawLast = 0;     // translucent pass: drawn after every other bucket
  GLenum blendSource = GL_SRC_ALPHA;
  GLenum blendDest = GL_ONE_MINUS_SRC_ALPHA;
};

// What the batcher has sent to its sink since the counters were last zeroed
// (whoever reads them zeroes them; nothing in the game does).
struct BatchCounters {
  int64_t vertices = 0;           // vertices of triangle and line draws
  int64_t indices = 0;            // triangle corners drawn, 3 per triangle
  int64_t drawCalls = 0;          // triangle and line draws
  int64_t insideTriangles = 0;    // triangles sent in draws that need no clipping
  int64_t clippingTriangles = 0;  // triangles sent in draws that may need clipping
  int64_t unseenTriangles = 0;    // triangles dropped for colouring no pixel of the view
};

// Where the race display's projection and viewport put a camera-space point
// (z > 0) in the window's pixels: column centreX + scaleX x / z, row (from
// the bottom) centreY + scaleY y / z; pixel centres lie at whole numbers and
// a half. The viewport holds the columns left..right - 1 and the rows
// bottom..top - 1; the projection's near plane lies at z = nearPlane.
struct PixelMapping {
  float centreX = 0.0f;
  float scaleX = 0.0f;
  float centreY = 0.0f;
  float scaleY = 0.0f;
  int left = 0;
  int right = 0;
  int bottom = 0;
  int top = 0;
  float nearPlane = 0.0f;
};

// One corner as a bucket keeps it and OpenGL reads it, 24 bytes with no
// padding (corners are compared bit for bit).
struct BatchVertex {
  float x, y, z;       // camera space, or pixels and depth in the 2D overlay
  uint8_t colour[4];   // red, green, blue, alpha
  float s, t;          // texture coordinates, t = 1 - v
};
static_assert(sizeof(BatchVertex) == 24, "BatchVertex is compared bit for bit");

// The two draws of a bucket: triangles wholly inside the view volume, which
// the driver need not clip, and those that may cross one of its planes.
enum TriangleStream : uint8_t {
  STREAM_INSIDE = 0,
  STREAM_CLIPPING = 1,
};

// Where the batcher's drawing goes: OpenGL in the game, a recorder in tests.
// Vertex arrays hold, per vertex, a position of 3 floats (camera space, or
// pixels and depth in the 2D overlay), 4 colour bytes red, green, blue, alpha
// and, for triangles, the texture coordinates s and t.
class PolygonSink {
 public:
  virtual ~PolygonSink() = default;
  // Binds the texture stored for the index; no texture when it holds none.
  virtual void BindTexture(int index) = 0;
  virtual void DrawTriangles(const float* positions, const uint8_t* colours,
                             const float* texCoords, int vertexCount) = 0;
  // Triangles given as indices (3 each, in drawing order) into the vertices.
  // Unless a sink draws them itself, they reach DrawTriangles written out
  // corner by corner.
  virtual void DrawIndexedTriangles(const BatchVertex* vertices, int vertexCount,
                                    const uint16_t* indices, int indexCount,
                                    TriangleStream stream);
  // Lines one pixel wide, coloured, without texture.
  virtual void DrawLines(const float* positions, const uint8_t* colours, int vertexCount) = 0;
  virtual void SetBlending(bool on) = 0;
  virtual void SetBlendFactors(GLenum source, GLenum dest) = 0;
  virtual void SetAlphaTest(bool on) = 0;
  virtual void SetDepthTest(bool on) = 0;
  virtual void SetDepthWrite(bool on) = 0;
  virtual void ClearDepth() = 0;
  // Reloads the projection with its far plane times the factor.
  virtual void SetFarScale(double factor) = 0;
  virtual void PushModelView() = 0;
  virtual void PopModelView() = 0;
  // Pushes the projection and the model-view matrix, both identity, the
  // model-view scaled by the factors; the model-view matrix stays current.
  virtual void PushOverlay(float scaleX, float scaleY, float scaleZ) = 0;
  // Pops the model-view matrix, then the projection.
  virtual void PopOverlay() = 0;
  virtual void SetViewport(int x, int y, int width, int height) = 0;
  // Shows the frame; a marked screenshot is taken of it first.
  virtual void SwapBuffers() = 0;

  // Opaque drawing of a texture whose alpha is inverted (its alpha is a
  // transparency, as in the glyph sheets): true keeps the texels whose alpha
  // is below INVERTED_ALPHA_REFERENCE, whatever the display's own test;
  // false puts the display's test back.
  virtual void SetInvertedAlphaTest(bool /*inverted*/) {}
  // True: what follows lies at the far end of the depth range (the depth
  // the buffer is cleared to), so that with the depth test it lands only
  // where nothing nearer has been drawn; false: the whole range again.
  virtual void SetFarDepth(bool /*on*/) {}
  // Where the race display's drawing lands in the window's pixels; false
  // (the default) when the sink cannot tell, and nothing is dropped unseen.
  virtual bool RacePixels(PixelMapping* /*out*/) { return false; }
  // Starts the driver on everything drawn so far without waiting for it
  // (glFlush); drawing goes on as before.
  virtual void Submit() {}

 private:
  // The corners written out for DrawTriangles.
  std::vector<float> writtenPositions;
  std::vector<uint8_t> writtenColours;
  std::vector<float> writtenTexCoords;
};

// The alpha (0..1) below which an inverted-alpha texel is drawn opaque: a
// glyph's texels covered more than half, as the menu draws them at its start
// (the default state's "greater than 0.5" turned round), before and after a
// race alike.
constexpr float INVERTED_ALPHA_REFERENCE = 0.5f;

// The sink that draws with the current OpenGL context; nullptr without memory.
std::unique_ptr<PolygonSink> MakeOpenglSink();

class PolygonManager {
 public:
  explicit PolygonManager(std::unique_ptr<PolygonSink> drawSink);

  // Allocates the bucket and line arrays; false (nothing kept) without memory
  // or without a sink.
  bool Init();
  // Empties every bucket and the line buffer; every bucket opaque, depth test
  // on, not drawn last.
  void Reset();
  // Reset, then frees the arrays; adding does nothing afterwards.
  void Free();

  // An opaque triangle, corners in this order; a texture outside 0..69 adds
  // nothing. A full bucket is drawn first (opaque pass); a full translucent
  // bucket drops the triangle. Returns the opaque triangles batched.
  int AddTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                  int texture);
  // A translucent triangle in the current render mode's state; a full bucket
  // drops it (the menu display first draws the translucent pass).
  void AddTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                              const RasterVertex* c, int texture);
  // Triangles (a, b, c) and (c, d, a).
  void AddQuad(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
               const RasterVertex* d, int texture, uint8_t translucent);
  // A coloured line, drawn in the translucent pass; dropped when the buffer is
  // full. Returns the lines batched.
  int AddLine(const RasterVertex* a, const RasterVertex* b);
  // Draws the lines batched so far at once, blended as in the translucent
  // pass, and empties the line buffer.
  void FlushLines();

  // The body of Rasteriser::SetRenderMode.
  void SetMode(int mode);
  // Draws every opaque bucket (the sky's far plane 100 times further).
  void FlushOpaque();
  // Draws the lines, then every translucent bucket in its own state in
  // texture order, the draw-last buckets after all the others (the sky's far
  // plane 100 times further too).
  void FlushTranslucent();
  // In race mode 0 (the sky) pushes the far plane out; true when it did.
  bool BeginSkyPass();
  void EndSkyPass(bool sky);
  // Tag -1 only swaps; otherwise draws the opaque pass, and the translucent
  // pass in the menu display and in race modes 0 and 10. In the race display
  // the triangles drawn are then submitted once SUBMIT_TRIANGLES have been
  // drawn since the last submission or swap.
  void Flush(int tag);
  // Draws the opaque pass and shows the frame.
  void FlushAndSwap();

  float width = 640.0f;   // display size in pixels
  float height = 480.0f;
  uint8_t menuMode = 1;   // 1 in the menu display, 0 in the race display
  int renderMode = -1;
  // 1 while the race's sky (render mode 0) is drawn after the ground: at the
  // far depth with the depth test, so it covers only what the ground left
  // uncovered, and leaving the mode keeps the ground's depth.
  uint8_t skyAfterGround = 0;
  BucketState current;    // translucent state of the current render mode
  int opaqueCount = 0;       // triangles batched into opaque buckets since their pass
  int translucentCount = 0;  // triangles batched into translucent buckets since their pass
  BucketState buckets[BUCKET_COUNT];
  int counts[BUCKET_COUNT] = {};  // triangles in each bucket, at most BUCKET_TRIANGLES
  int vertexCounts[BUCKET_COUNT] = {};    // distinct corners in each bucket
  int clippingCounts[BUCKET_COUNT] = {};  // triangles of each bucket that may need clipping
  int lineCount = 0;
  int unsubmittedTriangles = 0;  // drawn since the last submission or swap

  // Textures whose alpha is inverted (alpha masks): the opaque pass tests
  // their alpha the other way round. Kept across frames; the texture
  // operations set it.
  void SetTextureAlphaInverted(int texture, bool inverted);
  void ClearTextureAlphaInverted();
  uint8_t alphaInverted[BUCKET_COUNT] = {};

  BatchCounters counters;
  // In the race display's 3D modes a triangle that would colour no pixel is
  // dropped: one wholly before the near plane, or one in front of the eye
  // whose box on the screen holds no pixel centre of the viewport (a tiny
  // distant face, or one off the screen). Tests turn this off to draw the
  // same triangles both ways.
  bool dropUnseen = true;

 private:
  // The sink's pixel mapping for the current mode; pixelsKnown is false in
  // the menu display, in the overlay and when the sink has none.
  void TakePixelMapping();
  bool Accepts(int texture);
  void Append(int texture, const RasterVertex* a, const RasterVertex* b, const RasterVertex* c);
  uint16_t AddCorner(int bucket, const BatchVertex& corner);
  bool InsideView(const BatchVertex corners[3]) const;
  void DrawBucket(int bucket);
  // One draw of a bucket's corners; verticesUsed, the distinct corners its
  // indices name, is what it counts as sent.
  void DrawIndexed(const BatchVertex* pool, int vertexCount, const uint16_t* order,
                   int indexCount, int verticesUsed, TriangleStream stream);
  void DrawRun(int bucket, int first, int end, int draw, TriangleStream stream);
  void DrawTranslucentBuckets(bool drawLast);
  void DrawLines();
  void Swap();
  void LeaveMode();
  void EnterMenuMode(int mode);
  void EnterOverlay();

  std::unique_ptr<PolygonSink> sink;
  PixelMapping pixels;
  bool pixelsKnown = false;
  // Bucket b's corners and indices start at b x 3 x BUCKET_TRIANGLES, its
  // triangles' clipping marks at b x BUCKET_TRIANGLES. A corner equal in
  // every bit to one already in the bucket is not stored again: the bucket's
  // corner cache (its own slots, keyed by a hash of the corner) remembers
  // where recent corners went.
  std::unique_ptr<BatchVertex[]> vertices;
  std::unique_ptr<uint16_t[]> indices;      // 3 per triangle, in the order added
  std::unique_ptr<uint8_t[]> mayClip;       // 1 per triangle that may need clipping
  std::unique_ptr<uint16_t[]> cornerCache;  // a corner's index; stale entries fail the compare
  // While a bucket is drawn: the number of its last draw that used each corner.
  std::unique_ptr<uint16_t[]> cornerDraws;
  std::unique_ptr<float[]> linePositions;  // two end points per line
  std::unique_ptr<uint8_t[]> lineColours;
};

// The translucent state of a render mode in the race display.
BucketState RaceModeState(int mode);

// Created by Rasteriser::Start, deleted (and set to nullptr) by Rasteriser::Kill.
extern PolygonManager* gPolygonManager;
