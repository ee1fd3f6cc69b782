// The batcher's rules, seen through a sink that records what would be drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEnd.h"
#include "render/Camera.h"
#include "render/RasterVertex.h"
#include "render/opengl/PolygonManager.h"


namespace {

std::string Factor(GLenum factor) {
  switch (factor) {
    case GL_SRC_ALPHA: return "SA";
    case GL_ONE_MINUS_SRC_ALPHA: return "1-SA";
    case GL_ONE: return "1";
    default: return "?";
  }
}

// Every call as text; the corners of every triangle draw kept.
class Recorder : public PolygonSink {
 public:
  struct TriangleDraw {
    std::vector<float> positions;
    std::vector<uint8_t> colours;
    std::vector<float> texCoords;
  };

  void BindTexture(int index) override { Add("Bind " + std::to_string(index)); }
  void DrawTriangles(const float* positions, const uint8_t* colours, const float* texCoords,
                     int vertexCount) override {
    Add("Triangles " + std::to_string(vertexCount));
    draws.push_back({{positions, positions + vertexCount * 3},
                     {colours, colours + vertexCount * 4},
                     {texCoords, texCoords + vertexCount * 2}});
  }
  // Kept as given, then written out through DrawTriangles as any sink does.
  void DrawIndexedTriangles(const BatchVertex* vertices, int vertexCount,
                            const uint16_t* indices, int indexCount,
                            TriangleStream stream) override {
    indexed.push_back(
        {{vertices, vertices + vertexCount}, {indices, indices + indexCount}, stream});
    PolygonSink::DrawIndexedTriangles(vertices, vertexCount, indices, indexCount, stream);
  }
  void DrawLines(const float*, const uint8_t*, int vertexCount) override {
    Add("Lines " + std::to_string(vertexCount));
  }
  void SetBlending(bool on) override { Add(std::string("Blend ") + (on ? "on" : "off")); }
  void SetBlendFactors(GLenum source, GLenum dest) override {
    Add("Factors " + Factor(source) + "," + Factor(dest));
  }
  void SetAlphaTest(bool on) override { Add(std::string("AlphaTest ") + (on ? "on" : "off")); }
  void SetInvertedAlphaTest(bool inverted) override {
    Add(std::string("InvertedAlphaTest ") + (inverted ? "on" : "off"));
  }
  void SetDepthTest(bool on) override { Add(std::string("DepthTest ") + (on ? "on" : "off")); }
  void SetDepthWrite(bool on) override { Add(std::string("DepthWrite ") + (on ? "on" : "off")); }
  void ClearDepth() override { Add("ClearDepth"); }
  void SetFarScale(double factor) override { Add("FarScale " + std::to_string(int(factor))); }
  void SetFarDepth(bool on) override { Add(std::string("FarDepth ") + (on ? "on" : "off")); }
  void PushModelView() override { Add("Push"); }
  void PopModelView() override { Add("Pop"); }
  void PushOverlay(float x, float y, float z) override {
    overlayScale = {x, y, z};
    Add("PushOverlay");
  }
  void PopOverlay() override { Add("PopOverlay"); }
  void SetViewport(int x, int y, int width, int height) override {
    Add("Viewport " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
        "," + std::to_string(height));
  }
  void SwapBuffers() override { Add("Swap"); }
  void Submit() override { Add("Submit"); }
  bool RacePixels(PixelMapping* out) override {
    if (!knowsPixels) return false;
    *out = pixels;
    return true;
  }

  // The calls whose text starts with one of the prefixes, in order.
  std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
      for (const char* prefix : prefixes) {
        if (call.rfind(prefix, 0) == 0) {
          kept.push_back(call);
          break;
        }
      }
    }
    return kept;
  }

  std::vector<std::string> calls;
  std::vector<TriangleDraw> draws;
  struct IndexedDraw {
    std::vector<BatchVertex> vertices;
    std::vector<uint16_t> indices;
    TriangleStream stream;
  };
  std::vector<IndexedDraw> indexed;
  std::vector<float> overlayScale;
  bool knowsPixels = false;
  PixelMapping pixels;

 private:
  void Add(const std::string& call) { calls.push_back(call); }
};

using Calls = std::vector<std::string>;

RasterVertex Corner(float x, float y, float z) {
  RasterVertex vertex;
  vertex.Set(x, y, z, 0.25f, 0.75f, 10.0f, 20.0f, 30.0f, 255.0f);
  return vertex;
}

class PolygonManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto sink = std::make_unique<Recorder>();
    recorder = sink.get();
    manager = std::make_unique<PolygonManager>(std::move(sink));
    ASSERT_TRUE(manager->Init());
    gFarPlane = 2000.0f;
  }

  // The race display in a render mode, with nothing recorded yet.
  void Race(int mode) {
    manager->menuMode = 0;
    manager->SetMode(mode);
    recorder->calls.clear();
  }

  void Opaque(int texture, int times = 1) {
    for (int i = 0; i < times; ++i) manager->AddTriangle(&a, &b, &c, texture);
  }
  void Translucent(int texture, int times = 1) {
    for (int i = 0; i < times; ++i) manager->AddTranslucentTriangle(&a, &b, &c, texture);
  }

  RasterVertex a = Corner(1, 2, 3);
  RasterVertex b = Corner(4, 5, 6);
  RasterVertex c = Corner(7, 8, 9);
  Recorder* recorder = nullptr;
  std::unique_ptr<PolygonManager> manager;
};

TEST_F(PolygonManagerTest, TexturesOutsideTheDrawnBucketsAddNothing) {
  Race(1);
  for (const int texture : {-1, 100, 1000}) {
    Opaque(texture);
    Translucent(texture);
    manager->SetMode(10);
    EXPECT_TRUE(recorder->Only({"Triangles"}).empty()) << "texture " << texture;
    EXPECT_EQ(manager->opaqueCount, 0);
    EXPECT_EQ(manager->translucentCount, 0);
  }
}

// Every texture that can exist is drawn: with four cars the sun is texture 70.
TEST_F(PolygonManagerTest, EveryTextureIndexUpTo99IsDrawn) {
  Race(1);
  for (const int texture : {0, 69, 70, 99}) {
    recorder->calls.clear();
    Opaque(texture);
    manager->Flush(1);
    EXPECT_EQ(recorder->Only({"Bind", "Triangles"}),
              (Calls{"Bind " + std::to_string(texture), "Triangles 3"}))
        << "texture " << texture;
  }
}

TEST_F(PolygonManagerTest, The1001stOpaqueTriangleDrawsTheFullBucketFirst) {
  Race(1);
  Opaque(5, 1000);
  EXPECT_TRUE(recorder->Only({"Triangles"}).empty());
  Opaque(5);
  EXPECT_EQ(recorder->Only({"Bind", "Triangles"}), (Calls{"Bind 5", "Triangles 3000"}));
  EXPECT_EQ(manager->counts[5], 1);
  manager->Flush(1);
  EXPECT_EQ(recorder->Only({"Bind", "Triangles"}),
            (Calls{"Bind 5", "Triangles 3000", "Bind 5", "Triangles 3"}));
}

TEST_F(PolygonManagerTest, AFullTranslucentBucketDropsTheTriangleInTheRaceDisplay) {
  Race(3);
  Translucent(4, 1001);
  EXPECT_EQ(manager->counts[4], 1000);
  Opaque(4);  // the opaque pass cannot empty a translucent bucket
  EXPECT_EQ(manager->counts[4], 1000);
  EXPECT_TRUE(recorder->Only({"Triangles"}).empty());
}

TEST_F(PolygonManagerTest, AFullTranslucentBucketIsDrawnFirstInTheMenuDisplay) {
  manager->SetMode(3);
  Translucent(4, 1001);
  EXPECT_EQ(recorder->Only({"Bind", "Triangles"}), (Calls{"Bind 4", "Triangles 3000"}));
  EXPECT_EQ(manager->counts[4], 1);
}

TEST_F(PolygonManagerTest, TheLastTriangleAddedDecidesTheBucketsKind) {
  Race(3);
  Translucent(6);
  Opaque(6);
  EXPECT_EQ(manager->buckets[6].translucent, 0);
  manager->FlushOpaque();
  EXPECT_EQ(recorder->Only({"Triangles"}), (Calls{"Triangles 6"}));

  Opaque(8);
  Translucent(8);
  manager->FlushOpaque();
  EXPECT_EQ(recorder->Only({"Triangles"}), (Calls{"Triangles 6"}));
  manager->FlushTranslucent();
  EXPECT_EQ(recorder->Only({"Triangles"}), (Calls{"Triangles 6", "Triangles 6"}));
}

TEST_F(PolygonManagerTest, OpaqueBucketsOfAlphaMasksAreTestedTheOtherWayRound) {
  manager->SetTextureAlphaInverted(6, true);
  manager->SetTextureAlphaInverted(100, true);  // not drawn, not kept
  Race(2);
  Opaque(5);
  Opaque(6);
  Translucent(7);
  manager->SetTextureAlphaInverted(7, true);
  manager->Flush(0);
  // Only the mask's opaque bucket; its translucent bucket blends as before.
  EXPECT_EQ(recorder->Only({"Bind", "InvertedAlphaTest"}),
            (Calls{"Bind 5", "InvertedAlphaTest on", "Bind 6", "InvertedAlphaTest off"}));

  // Kept across frames until the textures are freed.
  manager->Reset();
  Opaque(6);
  manager->FlushOpaque();
  EXPECT_EQ(recorder->Only({"InvertedAlphaTest"}).size(), 4u);
  manager->ClearTextureAlphaInverted();
  Opaque(6);
  manager->FlushOpaque();
  EXPECT_EQ(recorder->Only({"InvertedAlphaTest"}).size(), 4u);
}

TEST_F(PolygonManagerTest, CornersKeepPositionAndFlipTAndClampTheirColours) {
  struct Case {
    float in;
    uint8_t out;
  };
  const Case cases[] = {{12.9f, 12},  {300.0f, 255},    {-5.0f, 0},       {NAN, 0},
                        {255.0f, 255}, {254.99f, 254}, {INFINITY, 255}, {-INFINITY, 0},
                        {0.5f, 0}};
  for (const Case& colour : cases) {
    RasterVertex corner;
    corner.Set(1.5f, -2.5f, 30.0f, 0.25f, 0.75f, colour.in, 64.0f, colour.in, 200.0f);
    manager->AddTriangle(&corner, &b, &c, 2);
  }
  manager->FlushOpaque();
  ASSERT_EQ(recorder->draws.size(), 1u);
  const Recorder::TriangleDraw& draw = recorder->draws[0];
  ASSERT_EQ(draw.colours.size(), std::size(cases) * 3 * 4);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const size_t corner = i * 3;
    EXPECT_EQ(draw.colours[corner * 4], cases[i].out) << "red in " << cases[i].in;
    EXPECT_EQ(draw.colours[corner * 4 + 1], 64);
    EXPECT_EQ(draw.colours[corner * 4 + 2], cases[i].out);
    EXPECT_EQ(draw.colours[corner * 4 + 3], 200);
    EXPECT_EQ(draw.positions[corner * 3], 1.5f);
    EXPECT_EQ(draw.positions[corner * 3 + 1], -2.5f);
    EXPECT_EQ(draw.positions[corner * 3 + 2], 30.0f);
    EXPECT_EQ(draw.texCoords[corner * 2], 0.25f);
    EXPECT_EQ(draw.texCoords[corner * 2 + 1], 0.25f);  // t = 1 - v
  }
  // The second corner of the first triangle is b.
  EXPECT_EQ(draw.positions[3], 4.0f);
}

TEST_F(PolygonManagerTest, AQuadIsTrianglesABCThenCDA) {
  const RasterVertex d = Corner(10, 11, 12);
  manager->AddQuad(&a, &b, &c, &d, 1, 0);
  manager->FlushOpaque();
  ASSERT_EQ(recorder->draws.size(), 1u);
  std::vector<float> xs;
  for (size_t corner = 0; corner < 6; ++corner) xs.push_back(recorder->draws[0].positions[corner * 3]);
  EXPECT_EQ(xs, (std::vector<float>{1, 4, 7, 7, 10, 1}));

  manager->AddQuad(&a, &b, &c, &d, 1, 1);
  EXPECT_EQ(manager->counts[1], 2);
  EXPECT_EQ(manager->buckets[1].translucent, 1);
}

TEST_F(PolygonManagerTest, RaceRenderModesGiveTheirTranslucentState) {
  struct Case {
    int mode;
    GLenum source;
    GLenum dest;
    int depthWrite;
    int depthTest;
    int drawLast;
  };
  const GLenum sa = GL_SRC_ALPHA, inv = GL_ONE_MINUS_SRC_ALPHA, one = GL_ONE;
  const Case cases[] = {
      {0, sa, inv, 0, 0, 0},  {1, sa, inv, 0, 1, 0},  {2, inv, sa, 0, 1, 0},
      {3, sa, inv, 0, 1, 0},  {4, sa, inv, 0, 1, 0},  {5, sa, inv, 0, 1, 0},
      {6, sa, inv, 0, 1, 0},  {7, sa, inv, 0, 1, 0},  {8, sa, inv, 0, 1, 0},
      {9, sa, one, 0, 0, 1},  {10, sa, inv, 1, 1, 0}, {11, sa, inv, 0, 1, 0},
      {12, sa, inv, 1, 1, 0}, {40, sa, inv, 1, 1, 0}, {-1, sa, inv, 1, 1, 0},
  };
  for (const Case& expected : cases) {
    Race(expected.mode);
    Translucent(3);
    const BucketState& state = manager->buckets[3];
    EXPECT_EQ(state.translucent, 1) << "mode " << expected.mode;
    EXPECT_EQ(state.blendSource, expected.source) << "mode " << expected.mode;
    EXPECT_EQ(state.blendDest, expected.dest) << "mode " << expected.mode;
    EXPECT_EQ(state.depthWrite, expected.depthWrite) << "mode " << expected.mode;
    EXPECT_EQ(state.depthTest, expected.depthTest) << "mode " << expected.mode;
    EXPECT_EQ(state.drawLast, expected.drawLast) << "mode " << expected.mode;
    manager->Reset();
  }
}

TEST_F(PolygonManagerTest, TheTranslucentPassDrawsEachBucketInItsOwnState) {
  Race(2);
  Translucent(7);
  manager->SetMode(0);
  Translucent(3);
  recorder->calls.clear();
  manager->FlushTranslucent();
  EXPECT_EQ(recorder->calls,
            (Calls{"FarScale 100", "Blend on", "AlphaTest off",
                   "DepthTest off", "Factors SA,1-SA", "DepthWrite off", "Bind 3", "Triangles 3",
                   "DepthTest on", "Factors 1-SA,SA", "DepthWrite off", "Bind 7", "Triangles 3",
                   "DepthTest on", "DepthWrite on", "Blend off", "AlphaTest on", "FarScale 1"}));
  EXPECT_EQ(manager->translucentCount, 0);
}

TEST_F(PolygonManagerTest, DrawLastBucketsAreAllDrawnAfterTheOthersInThePassThatCollectedThem) {
  Race(9);
  Translucent(0);
  Translucent(7);
  manager->SetMode(1);
  Translucent(3);
  manager->SetMode(10);  // the HUD's switch draws everything pending
  EXPECT_EQ(recorder->Only({"Bind"}), (Calls{"Bind 3", "Bind 0", "Bind 7"}));
  for (const int bucket : {0, 3, 7}) EXPECT_EQ(manager->counts[bucket], 0);
  EXPECT_EQ(recorder->Only({"Factors"}), (Calls{"Factors SA,1-SA", "Factors SA,1", "Factors SA,1"}));
  // Nothing is left for the HUD's own flush.
  recorder->calls.clear();
  manager->Flush(900);
  EXPECT_TRUE(recorder->Only({"Bind"}).empty());
}

TEST_F(PolygonManagerTest, FlushDrawsWhatTheDisplayAndModeAllow) {
  struct Case {
    uint8_t menu;
    int mode;
    bool translucentDrawn;
  };
  const Case cases[] = {{0, 3, false}, {0, 1, false}, {0, 9, false}, {0, 0, true},
                        {0, 10, true}, {1, 3, true},  {1, 0, true},  {1, 2, true}};
  for (const Case& flush : cases) {
    manager->Reset();
    manager->menuMode = flush.menu;
    manager->SetMode(flush.mode);
    Opaque(1);
    Translucent(2);
    recorder->calls.clear();
    manager->Flush(1);
    const Calls drawn = recorder->Only({"Bind", "Push", "Pop"});
    const Calls expected = flush.translucentDrawn ? Calls{"Push", "Bind 1", "Bind 2", "Pop"}
                                                  : Calls{"Push", "Bind 1", "Pop"};
    EXPECT_EQ(drawn, expected) << "menu " << int(flush.menu) << " mode " << flush.mode;
    EXPECT_EQ(manager->counts[2], flush.translucentDrawn ? 0 : 1);
  }
}

TEST_F(PolygonManagerTest, FlushMinusOneOnlySwaps) {
  Race(0);
  Opaque(1);
  Translucent(2);
  manager->AddLine(&a, &b);
  manager->Flush(-1);
  EXPECT_EQ(recorder->calls, (Calls{"Swap"}));
  EXPECT_EQ(manager->counts[1], 1);
  EXPECT_EQ(manager->counts[2], 1);
  EXPECT_EQ(manager->lineCount, 1);
}

TEST_F(PolygonManagerTest, FlushAndSwapDrawsTheOpaquePassThenSwaps) {
  Race(10);
  Opaque(1);
  Translucent(2);
  manager->FlushAndSwap();
  EXPECT_EQ(recorder->calls, (Calls{"Push", "Bind 1", "Triangles 3", "Pop", "Swap"}));
  EXPECT_EQ(manager->counts[2], 1);
}

// The race display hands the driver what it drew once SUBMIT_TRIANGLES have
// been drawn since the last submission or swap, at the end of a flush; the
// menu display leaves it all to the swap.
TEST_F(PolygonManagerTest, AFlushSubmitsOnceEnoughTrianglesHaveBeenDrawnSinceTheLastSubmission) {
  // Opaque triangles over several buckets, then a flush; what it sent.
  const auto flushAfter = [&](int triangles) {
    recorder->calls.clear();
    for (int i = 0; i < triangles; ++i) Opaque(1 + i / 700);
    manager->Flush(1);
    return recorder->calls;
  };
  const auto submits = [](const Calls& calls) {
    return std::count(calls.begin(), calls.end(), "Submit");
  };
  Race(1);
  EXPECT_EQ(submits(flushAfter(SUBMIT_TRIANGLES - 1)), 0);
  Calls calls = flushAfter(1);
  ASSERT_EQ(submits(calls), 1);
  EXPECT_EQ(calls.back(), "Submit");  // after the pass's draws and its matrix
  EXPECT_EQ(submits(flushAfter(SUBMIT_TRIANGLES - 1)), 0);

  // The swap starts the count again.
  manager->FlushAndSwap();
  EXPECT_EQ(submits(flushAfter(SUBMIT_TRIANGLES - 1)), 0);
  manager->Flush(-1);
  EXPECT_EQ(submits(flushAfter(SUBMIT_TRIANGLES - 1)), 0);
  EXPECT_EQ(submits(flushAfter(1)), 1);

  manager->menuMode = 1;
  manager->SetMode(0);
  EXPECT_EQ(submits(flushAfter(SUBMIT_TRIANGLES * 2)), 0);
}

TEST_F(PolygonManagerTest, TheSkysOpaquePassReachesAHundredTimesFurther) {
  Race(0);
  Opaque(1);
  manager->FlushOpaque();
  EXPECT_EQ(recorder->calls, (Calls{"FarScale 100", "Bind 1", "Triangles 3", "FarScale 1"}));

  manager->menuMode = 1;
  manager->SetMode(0);
  recorder->calls.clear();
  Opaque(1);
  manager->FlushOpaque();
  EXPECT_EQ(recorder->calls, (Calls{"Bind 1", "Triangles 3"}));
}

TEST_F(PolygonManagerTest, LeavingTheSkyTurnsDepthBackOnAndClearsIt) {
  Race(0);
  manager->SetMode(1);
  EXPECT_EQ(recorder->calls, (Calls{"DepthTest on", "DepthWrite on", "ClearDepth"}));
}

// Drawn after the ground, the sky lies at the far depth and is depth tested,
// the sun as well, and leaving it keeps the ground's depth.
TEST_F(PolygonManagerTest, ASkyAfterTheGroundIsDrawnAtTheFarDepthBehindIt) {
  Race(1);
  manager->skyAfterGround = 1;
  manager->SetMode(0);
  Opaque(1);
  Translucent(2);
  recorder->calls.clear();
  manager->Flush(0);
  EXPECT_EQ(recorder->Only({"FarScale", "FarDepth", "Bind", "DepthTest", "ClearDepth"}),
            (Calls{"FarScale 100", "FarDepth on", "Bind 1", "FarScale 1", "FarDepth off",
                   "FarScale 100", "FarDepth on", "DepthTest on", "Bind 2", "DepthTest on",
                   "FarScale 1", "FarDepth off"}));
  recorder->calls.clear();
  manager->SetMode(1);
  EXPECT_EQ(recorder->calls, (Calls{"DepthTest on", "DepthWrite on"}));

  // Drawn first again, the sky is as before: no far depth, the sun untested.
  manager->skyAfterGround = 0;
  manager->SetMode(0);
  Translucent(2);
  recorder->calls.clear();
  manager->Flush(0);
  EXPECT_EQ(recorder->Only({"FarDepth", "DepthTest"}), (Calls{"DepthTest off", "DepthTest on"}));
}

TEST_F(PolygonManagerTest, TheHudModeDrawsEverythingPendingThenOpensThe2DOverlay) {
  manager->width = 800.0f;
  manager->height = 600.0f;
  Race(3);
  Opaque(1);
  Translucent(2);
  manager->SetMode(10);
  EXPECT_EQ(recorder->Only({"Bind", "ClearDepth", "PushOverlay"}),
            (Calls{"Bind 1", "Bind 2", "ClearDepth", "PushOverlay"}));
  EXPECT_EQ(recorder->overlayScale, (std::vector<float>{2.0f / 800, -2.0f / 600, -2.0f / 2000}));
  recorder->calls.clear();
  manager->SetMode(3);
  EXPECT_EQ(recorder->calls, (Calls{"PopOverlay"}));
}

TEST_F(PolygonManagerTest, MenuModesMoveTheViewportAndDrawReversedBlend) {
  gMenuPreviewX = 160.0f;
  gMenuPreviewY = 125.0f;
  manager->SetMode(1);
  EXPECT_EQ(recorder->calls, (Calls{"ClearDepth", "Push", "Viewport -160,115,640,480"}));
  recorder->calls.clear();
  manager->SetMode(2);
  EXPECT_EQ(recorder->calls, (Calls{"Pop", "Viewport 0,0,640,480", "ClearDepth", "ClearDepth",
                                    "PushOverlay"}));
  recorder->calls.clear();
  manager->SetMode(0);
  EXPECT_EQ(recorder->calls, (Calls{"PopOverlay", "ClearDepth", "Viewport 0,0,640,480"}));
  for (const int mode : {0, 3, 9, 10}) {
    manager->SetMode(mode);
    Translucent(5);
    const BucketState& state = manager->buckets[5];
    EXPECT_EQ(state.blendSource, GLenum(GL_ONE_MINUS_SRC_ALPHA)) << "menu mode " << mode;
    EXPECT_EQ(state.blendDest, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(state.depthWrite, 1);
    EXPECT_EQ(state.depthTest, 1);
    EXPECT_EQ(state.drawLast, 0);
  }
}

TEST_F(PolygonManagerTest, LinesAreDrawnInTheTranslucentPassAndTheBufferHolds1000) {
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(manager->AddLine(&a, &b), i + 1);
  EXPECT_EQ(manager->AddLine(&a, &b), 1000);
  manager->FlushOpaque();
  EXPECT_TRUE(recorder->Only({"Lines"}).empty());
  manager->FlushTranslucent();
  EXPECT_EQ(recorder->Only({"Factors", "Lines"}), (Calls{"Factors SA,1-SA", "Lines 2000"}));
  EXPECT_EQ(manager->lineCount, 0);
}

TEST_F(PolygonManagerTest, ResetEmptiesEveryBucketAndTheLines) {
  Race(9);
  Translucent(4);
  Opaque(5);
  manager->AddLine(&a, &b);
  manager->Reset();
  EXPECT_EQ(manager->opaqueCount, 0);
  EXPECT_EQ(manager->translucentCount, 0);
  EXPECT_EQ(manager->lineCount, 0);
  EXPECT_EQ(manager->counts[4], 0);
  EXPECT_EQ(manager->counts[5], 0);
  EXPECT_EQ(manager->buckets[4].translucent, 0);
  EXPECT_EQ(manager->buckets[4].drawLast, 0);
  EXPECT_EQ(manager->buckets[4].depthTest, 1);
}

TEST_F(PolygonManagerTest, AFreedManagerAddsNothing) {
  manager->Free();
  Opaque(1);
  Translucent(2);
  EXPECT_EQ(manager->AddLine(&a, &b), 0);
  manager->Flush(1);
  EXPECT_TRUE(recorder->Only({"Triangles", "Lines"}).empty());
}

// The corner a vertex should become: its bytes as the batcher keeps them.
BatchVertex Expected(const RasterVertex& vertex) {
  BatchVertex corner;
  corner.x = vertex.x;
  corner.y = vertex.y;
  corner.z = vertex.z;
  corner.colour[0] = static_cast<uint8_t>(vertex.r);
  corner.colour[1] = static_cast<uint8_t>(vertex.g);
  corner.colour[2] = static_cast<uint8_t>(vertex.b);
  corner.colour[3] = static_cast<uint8_t>(vertex.a);
  corner.s = vertex.u;
  corner.t = 1.0f - vertex.v;
  return corner;
}

// The corners a draw's indices name, in order; an index beyond the vertices
// fails the test.
std::vector<BatchVertex> Corners(const Recorder::IndexedDraw& draw) {
  std::vector<BatchVertex> corners;
  for (const uint16_t index : draw.indices) {
    EXPECT_LT(index, draw.vertices.size());
    if (index < draw.vertices.size()) corners.push_back(draw.vertices[index]);
  }
  return corners;
}

// Equal in every bit, the corners in the same order.
void ExpectSameCorners(const std::vector<BatchVertex>& drawn,
                       const std::vector<RasterVertex>& added) {
  ASSERT_EQ(drawn.size(), added.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    const BatchVertex expected = Expected(added[i]);
    EXPECT_EQ(std::memcmp(&drawn[i], &expected, sizeof expected), 0) << "corner " << i;
  }
}

RasterVertex GridCorner(int column, int row) {
  RasterVertex vertex;
  vertex.Set(float(column - 2), float(row - 2), 10.0f, column * 0.25f, row * 0.25f,
             float(column * 10), float(row * 10), 7.0f, 255.0f);
  return vertex;
}

TEST_F(PolygonManagerTest, ACellGridIsDrawnIndexedWithItsSharedCornersStoredOnce) {
  Race(1);
  std::vector<RasterVertex> added;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const RasterVertex v0 = GridCorner(column, row), v1 = GridCorner(column, row + 1),
                         v2 = GridCorner(column + 1, row + 1), v3 = GridCorner(column + 1, row);
      manager->AddTriangle(&v0, &v1, &v2, 3);
      manager->AddTriangle(&v0, &v3, &v2, 3);
      added.insert(added.end(), {v0, v1, v2, v0, v3, v2});
    }
  }
  manager->FlushOpaque();
  ASSERT_EQ(recorder->indexed.size(), 1u);
  // 25 distinct corners; the cache may lose one now and then and store it again.
  const size_t stored = recorder->indexed[0].vertices.size();
  EXPECT_GE(stored, 25u);
  EXPECT_LE(stored, 30u);
  EXPECT_EQ(recorder->indexed[0].stream, STREAM_INSIDE);
  ExpectSameCorners(Corners(recorder->indexed[0]), added);
  EXPECT_EQ(recorder->Only({"Bind", "Triangles"}), (Calls{"Bind 3", "Triangles 96"}));
  EXPECT_EQ(manager->counters.vertices, int64_t(stored));
  EXPECT_EQ(manager->counters.indices, 96);
  EXPECT_EQ(manager->counters.drawCalls, 1);
  EXPECT_EQ(manager->counters.insideTriangles, 32);
  EXPECT_EQ(manager->counters.clippingTriangles, 0);
}

TEST_F(PolygonManagerTest, CornersDifferingInAnyBitAreStoredApart) {
  Race(1);
  RasterVertex zero = Corner(0.0f, 2, 3);
  RasterVertex variants[5] = {zero, zero, zero, zero, zero};
  variants[0].x = -0.0f;
  variants[1].r = 11.0f;
  variants[2].a = 254.0f;
  variants[3].u = std::nextafter(zero.u, 1.0f);
  variants[4].z = std::nextafter(zero.z, 4.0f);
  std::vector<RasterVertex> added = {zero, b, c};
  manager->AddTriangle(&zero, &b, &c, 2);
  for (const RasterVertex& variant : variants) {
    manager->AddTriangle(&variant, &b, &c, 2);
    added.insert(added.end(), {variant, b, c});
  }
  manager->FlushOpaque();
  ASSERT_EQ(recorder->indexed.size(), 1u);
  EXPECT_EQ(recorder->indexed[0].vertices.size(), 3u + std::size(variants));
  ExpectSameCorners(Corners(recorder->indexed[0]), added);
}

TEST_F(PolygonManagerTest, AFullBucketOfCornersRepeatedAtRandomComesBackExactly) {
  Race(1);
  std::vector<RasterVertex> pool;
  for (int i = 0; i < 700; ++i) {
    pool.push_back(Corner(float(i % 7), float(i % 11), 20.0f + float(i % 13)));
    pool.back().r = float(i % 256);
  }
  uint32_t seed = 12345;
  const auto pick = [&]() -> const RasterVertex& {
    seed = seed * 1664525u + 1013904223u;
    return pool[(seed >> 8) % pool.size()];
  };
  std::vector<RasterVertex> added;
  for (int t = 0; t < BUCKET_TRIANGLES; ++t) {
    const RasterVertex &p = pick(), &q = pick(), &r = pick();
    manager->AddTriangle(&p, &q, &r, 9);
    added.insert(added.end(), {p, q, r});
  }
  manager->FlushOpaque();
  ASSERT_EQ(recorder->indexed.size(), 1u);
  EXPECT_LT(recorder->indexed[0].vertices.size(), 3u * BUCKET_TRIANGLES);
  ExpectSameCorners(Corners(recorder->indexed[0]), added);
}

TEST_F(PolygonManagerTest, LongRunsInsideTheViewAreDrawnApartAndEveryTriangleKeepsItsPlace) {
  const RasterVertex nearCorner = Corner(0, 0, 0.5f);  // before the near plane
  const RasterVertex sideCorner = Corner(4, 0, 3);     // right of the view
  const RasterVertex farCorner = Corner(0, 0, 2500);   // beyond the far plane
  const RasterVertex in0 = Corner(0, 0, 5), in1 = Corner(1, -1, 5), in2 = Corner(-1, 1, 6);
  const std::vector<const RasterVertex*> inside = {&in0, &in1, &in2};
  const std::vector<const RasterVertex*> crossing[3] = {
      {&in0, &nearCorner, &in2}, {&sideCorner, &in1, &in2}, {&in0, &in1, &farCorner}};
  // Runs of triangles: a long run inside, a short one between two that may
  // be clipped, another long one, and one more that may be clipped.
  std::vector<std::vector<const RasterVertex*>> triangles;
  const auto insideRun = [&](int count) { triangles.insert(triangles.end(), count, inside); };
  insideRun(INSIDE_RUN + 8);
  triangles.push_back(crossing[0]);
  insideRun(INSIDE_RUN - 1);
  triangles.push_back(crossing[1]);
  insideRun(INSIDE_RUN);
  triangles.push_back(crossing[2]);
  // Triangles per draw and its stream.
  const std::vector<std::pair<int, TriangleStream>> expected = {
      {INSIDE_RUN + 8, STREAM_INSIDE},
      {INSIDE_RUN + 1, STREAM_CLIPPING},
      {INSIDE_RUN, STREAM_INSIDE},
      {1, STREAM_CLIPPING}};
  for (const bool translucent : {false, true}) {
    Race(3);
    recorder->indexed.clear();
    manager->counters = BatchCounters{};
    for (const auto& triangle : triangles) {
      if (translucent) {
        manager->AddTranslucentTriangle(triangle[0], triangle[1], triangle[2], 6);
      } else {
        manager->AddTriangle(triangle[0], triangle[1], triangle[2], 6);
      }
    }
    manager->SetMode(10);
    ASSERT_EQ(recorder->indexed.size(), expected.size()) << "translucent " << translucent;
    size_t next = 0;
    for (size_t draw = 0; draw < expected.size(); ++draw) {
      EXPECT_EQ(recorder->indexed[draw].stream, expected[draw].second) << "draw " << draw;
      std::vector<RasterVertex> added;
      for (int t = 0; t < expected[draw].first; ++t, ++next) {
        for (const RasterVertex* corner : triangles[next]) added.push_back(*corner);
      }
      ExpectSameCorners(Corners(recorder->indexed[draw]), added);
    }
    EXPECT_EQ(recorder->Only({"Bind"}), (Calls{"Bind 6"}));
    EXPECT_EQ(manager->counters.drawCalls, 4);
    EXPECT_EQ(manager->counters.insideTriangles, 2 * INSIDE_RUN + 8);
    EXPECT_EQ(manager->counters.clippingTriangles, INSIDE_RUN + 2);
    EXPECT_EQ(manager->counters.indices, 3 * (3 * INSIDE_RUN + 10));
    // in0, in1, in2 in each inside draw; the near and side corners with them
    // in the first draw that may clip, the far corner with in0 and in1 in the last.
    EXPECT_EQ(manager->counters.vertices, 3 + 5 + 3 + 3);
  }
}

TEST_F(PolygonManagerTest, TheOverlaySendsWhatLeavesTheScreenToTheClippingStream) {
  Race(10);
  const RasterVertex p = Corner(-320, -240, 0), q = Corner(320, 240, 10), r = Corner(0, 0, 5);
  const RasterVertex off = Corner(321, 0, 5);
  manager->AddTriangle(&p, &q, &r, 1);
  manager->AddTriangle(&p, &off, &r, 2);
  manager->FlushOpaque();
  ASSERT_EQ(recorder->indexed.size(), 2u);
  EXPECT_EQ(recorder->indexed[0].stream, STREAM_INSIDE);
  EXPECT_EQ(recorder->indexed[1].stream, STREAM_CLIPPING);
}

// A corner at depth 10 that lands on the column and row (from the bottom) of
// a 640 x 480 window with a 90 degree view.
// A 640 x 480 view filling the window, its near plane at 1.
constexpr PixelMapping kPixels = {320.0f, 320.0f, 240.0f, -240.0f, 0, 640, 0, 480, 1.0f};

RasterVertex AtPixel(float column, float row, float z = 10.0f) {
  return Corner((column - 320.0f) / 320.0f * z, (row - 240.0f) / -240.0f * z, z);
}

TEST_F(PolygonManagerTest, TrianglesThatColourNoPixelAreDroppedInTheRaceDisplaysViewOnly) {
  gNearPlane = 1.0f;
  recorder->knowsPixels = true;
  recorder->pixels = kPixels;
  struct Case {
    const char* what;
    float columns[3];
    float rows[3];
    float depths[3];
    bool drawn;
  };
  constexpr float d = 10.0f;
  const Case cases[] = {
      {"between two columns of centres", {10.6f, 11.4f, 11.0f}, {20, 20, 30}, {d, d, d}, false},
      {"between two rows of centres", {10, 30, 20}, {20.6f, 20.6f, 21.4f}, {d, d, d}, false},
      {"around a centre", {10.4f, 10.6f, 10.5f}, {20.4f, 20.4f, 20.6f}, {d, d, d}, true},
      {"short of a centre by less than the margin", {10.55f, 11.4f, 11}, {20, 20, 30}, {d, d, d},
       true},
      {"left of the screen", {-90, -0.6f, -40}, {-50, 200, 600}, {d, d, d}, false},
      {"above the screen", {-90, 700, 300}, {480.6f, 490, 900}, {d, d, d}, false},
      {"past the last column by more than the margin", {639.6f, 700, 650}, {10, 20, 400},
       {d, d, d}, false},
      {"past the last column by less than the margin", {639.55f, 700, 650}, {10, 20, 400},
       {d, d, d}, true},
      {"across the screen, its corners outside", {-100, 740, 320}, {-100, -100, 600}, {d, d, d},
       true},
      {"wholly before the near plane", {100, 300, 200}, {100, 100, 300}, {0.5f, 0.9f, 0.99f},
       false},
      {"partly before the near plane", {100, 300, 200}, {100, 100, 300}, {0.5f, 0.9f, 1}, true},
      {"a corner behind the eye", {-90, -0.6f, -40}, {-50, 200, 600}, {d, d, -1}, true},
  };
  for (const Case& test : cases) {
    Race(2);
    manager->counters = {};
    const RasterVertex p = AtPixel(test.columns[0], test.rows[0], test.depths[0]);
    const RasterVertex q = AtPixel(test.columns[1], test.rows[1], test.depths[1]);
    const RasterVertex r = AtPixel(test.columns[2], test.rows[2], test.depths[2]);
    manager->AddTriangle(&p, &q, &r, 1);
    manager->AddTranslucentTriangle(&p, &q, &r, 2);
    manager->Flush(0);
    manager->FlushTranslucent();
    EXPECT_EQ(manager->counters.indices, test.drawn ? 6 : 0) << test.what;
    EXPECT_EQ(manager->counters.unseenTriangles, test.drawn ? 0 : 2) << test.what;
  }

  // The same sliver is drawn where the mapping does not hold or is unknown,
  // and with a corner behind the eye.
  const RasterVertex p = AtPixel(10.6f, 20.0f), q = AtPixel(11.4f, 20.0f), r = AtPixel(11.0f, 30.0f);
  const RasterVertex behind = AtPixel(11.0f, 30.0f, -0.5f);
  const auto drawn = [&](const RasterVertex& third) {
    manager->counters = {};
    manager->AddTriangle(&p, &q, &third, 1);
    manager->FlushOpaque();
    return manager->counters.indices == 3;
  };
  Race(10);
  EXPECT_TRUE(drawn(r)) << "the 2D overlay";
  Race(2);
  EXPECT_TRUE(drawn(behind)) << "a corner behind the eye";
  manager->dropUnseen = false;
  EXPECT_TRUE(drawn(r)) << "dropping turned off";
  manager->dropUnseen = true;
  recorder->knowsPixels = false;
  Race(2);
  EXPECT_TRUE(drawn(r)) << "a sink without a mapping";
  recorder->knowsPixels = true;
  manager->menuMode = 1;
  manager->SetMode(1);
  EXPECT_TRUE(drawn(r)) << "the menu display";
}

TEST_F(PolygonManagerTest, ADroppedOpaqueTriangleStillTurnsItsBucketOpaque) {
  gNearPlane = 1.0f;
  recorder->knowsPixels = true;
  recorder->pixels = kPixels;
  Race(2);
  const RasterVertex p = AtPixel(100, 100), q = AtPixel(200, 100), r = AtPixel(150, 200);
  manager->AddTranslucentTriangle(&p, &q, &r, 3);
  const RasterVertex s = AtPixel(10.6f, 20.0f), t = AtPixel(11.4f, 20.0f), u = AtPixel(11.0f, 30.0f);
  manager->AddTriangle(&s, &t, &u, 3);
  manager->FlushOpaque();
  EXPECT_EQ(manager->counters.indices, 3) << "the visible triangle, in the opaque pass";
  EXPECT_EQ(manager->counters.unseenTriangles, 1);
}

TEST(PolygonManagerInitTest, WithoutASinkInitFails) {
  PolygonManager manager(nullptr);
  EXPECT_FALSE(manager.Init());
}

}  // namespace
