// Terrain loading: the merged settings with their precedence and defaults,
// the cache records byte by byte, the grid files, the caches' validation and
// the loader's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "terrain/TerrainFiles.h"
#include "terrain/TerrainLoadingFixture.h"

namespace {

using terrain_test::Bytes;
using terrain_test::GridHeights;
using terrain_test::LevelHeights;
using terrain_test::TerrainFolder;

// ---------------------------------------------------------------------------
// Settings

class TerrainSettingsTest : public ::testing::Test {
 protected:
  // Reads the settings for weather 1 and time of day 2.
  int Read(TerrainSettings* settings) { return ReadTerrainSettings("event.cfg", 1, 2, settings); }
  TerrainFolder folder_;
};

TEST_F(TerrainSettingsTest, LaterFilesReplaceEarlierOnesAndWeatherKeysReplaceTimeKeys) {
  folder_.Write("event.cfg",
                "Dirname=hills\nMultiply1=10\nMultiply2=1.5\n2_sundegree=30\n2_texmul=3\n"
                "2_sunsize=8\n1_2_cloud_texture=storm\n");
  folder_.Write("terrain/hills/Config.cfg",
                "Dirname=elsewhere\nMultiply1=20\n2_sundegree=40\n1_2_texmul=4\n0_2_sunsize=2\n"
                "1_2_lightintensity=0.5\n2_gradelol.g=10\n1_2_gradelol.g=20\n2_gradhatul.b=30\n");
  folder_.Write("terrain/single/weather.cfg",
                "Multiply1=72.9\n1_2_lightintensity=0.75\n1_2_globalillum=0.6\n1_2_Speed=3\n"
                "1_2_fog.r=10\n1_2_fog.g=20\n1_2_fog.b=30\n1_2_bg.r=300\n1_2_bg.b=-4\n"
                "1_2_suntex=moon\n");
  TerrainSettings s;
  ASSERT_EQ(Read(&s), 1);
  EXPECT_FALSE(gFatalPending);
  EXPECT_STREQ(s.dirName, "hills") << "taken from the event file before the others load";
  EXPECT_EQ(s.multiply1, 72.9f) << "the weather file wins";
  EXPECT_EQ(s.multiply2, 1.5f) << "only the event file has it";
  EXPECT_EQ(s.sunDegree, 40.0f) << "Config.cfg over the event file";
  EXPECT_EQ(s.texMul, 4.0f) << "the weather and time key over the time key";
  EXPECT_EQ(s.sunSize, 8.0f) << "the time key, as the other weather's key does not count";
  EXPECT_EQ(s.skyToward[1], 20.0f);
  EXPECT_EQ(s.skyToward[0], 255.0f);
  EXPECT_EQ(s.skyAway[2], 30.0f);
  EXPECT_EQ(s.lightIntensity, 0.75f);
  EXPECT_EQ(s.globalIllum, 0.6f);
  EXPECT_EQ(s.cloudSpeed, 3);
  EXPECT_EQ(s.fogColour, 0x001E140Au) << "(blue x 256 + green) x 256 + red";
  EXPECT_EQ(s.clearColour, 0x000000FFu) << "each channel kept inside its byte";
  EXPECT_STREQ(s.cloudShadowName, "storm");
  EXPECT_STREQ(s.cloudTextureName, "storm") << "one key names both cloud files";
  EXPECT_STREQ(s.sunTextureName, "moon");
}

TEST_F(TerrainSettingsTest, AbsentKeysTakeTheirDefaults) {
  folder_.Write("event.cfg", "");
  folder_.Write("terrain/demo1/Config.cfg", "");
  folder_.Write("terrain/single/weather.cfg", "");
  TerrainSettings s;
  ASSERT_EQ(Read(&s), 1);
  EXPECT_STREQ(s.dirName, "demo1");
  EXPECT_EQ(s.sizeX, 256);
  EXPECT_EQ(s.sizeZ, 256);
  EXPECT_EQ(s.multiply1, 72.0f);
  EXPECT_EQ(s.multiply2, 5.25f);
  EXPECT_EQ(s.sunSize, 6.0f);
  EXPECT_EQ(s.sunDegree, 10.0f);
  EXPECT_EQ(s.sunColour[0], 255.0f);
  EXPECT_EQ(s.sunColour[1], 255.0f);
  EXPECT_EQ(s.sunColour[2], 200.0f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.skyAway[i], 255.0f);
    EXPECT_EQ(s.skyToward[i], 255.0f);
  }
  EXPECT_EQ(s.texMul, 1.0f);
  EXPECT_EQ(s.lightIntensity, 1.0f);
  EXPECT_EQ(s.globalIllum, 1.0f);
  EXPECT_EQ(s.fogColour, 0u);
  EXPECT_EQ(s.clearColour, 0u);
  EXPECT_EQ(s.cloudSpeed, 1);
  EXPECT_STREQ(s.cloudShadowName, "rain");
  EXPECT_STREQ(s.cloudTextureName, "borus");
  EXPECT_STREQ(s.sunTextureName, "sun");
}

TEST_F(TerrainSettingsTest, GridsOtherThan256AndUnusableScalesAreFatal) {
  const char* const cases[] = {"Xsize=128", "Ysize=512",      "Multiply1=0",
                               "Multiply1=0.5", "Multiply1=-72", "Multiply1=inf",
                               "Multiply2=nan"};
  for (const char* line : cases) {
    folder_.Write("event.cfg", std::string("Dirname=t\n") + line + "\n");
    folder_.Write("terrain/t/Config.cfg", "");
    folder_.Write("terrain/single/weather.cfg", "");
    gFatalPending = false;
    TerrainSettings s;
    EXPECT_EQ(Read(&s), 0) << line;
    EXPECT_TRUE(gFatalPending) << line;
  }
}

TEST_F(TerrainSettingsTest, AMissingSettingsFileIsFatal) {
  folder_.Write("event.cfg", "Dirname=t\n");
  folder_.Write("terrain/t/Config.cfg", "");
  TerrainSettings s;
  EXPECT_EQ(Read(&s), 0);
  EXPECT_TRUE(gFatalPending);
}

// ---------------------------------------------------------------------------
// Cache records against their byte layouts

TEST(TerrainCacheRecords, VertexFieldsSitAtTheirOffsets) {
  TerrainVertex v;
  v.unused = 0x04030201;
  v.raster.clipCode = 0x0605;
  v.raster.spare = 0x7777;  // not part of the record: padding
  v.raster.Set(1.0f, -2.0f, 0.5f, 3.0f, 4.0f, 100.0f, 128.0f, 255.0f, 2.0f);
  v.raster.sx = 8.0f;
  v.raster.sy = 16.0f;
  v.raster.invZ = 0.25f;
  v.height = 0x7B;
  v.pad[0] = v.pad[1] = v.pad[2] = 0x55;
  v.frameStamp = 0x0C0B0A09;
  const std::string golden = Bytes()
                                 .I32(0x04030201)
                                 .U16(0x0605)
                                 .U16(0)
                                 .U8(0x00).U8(0x00).U8(0x80).U8(0x3F)  // x = 1
                                 .U8(0x00).U8(0x00).U8(0x00).U8(0xC0)  // y = -2
                                 .U8(0x00).U8(0x00).U8(0x00).U8(0x3F)  // z = 0.5
                                 .F32(8.0f)
                                 .F32(16.0f)
                                 .F32(3.0f)
                                 .F32(4.0f)
                                 .F32(0.25f)
                                 .F32(100.0f)
                                 .F32(128.0f)
                                 .F32(255.0f)
                                 .F32(2.0f)
                                 .U8(0x7B)
                                 .Fill(3, 0)
                                 .I32(0x0C0B0A09)
                                 .Text();
  ASSERT_EQ(golden.size(), 64u);
  uint8_t out[64];
  EncodeTerrainVertex(v, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 64), golden);

  TerrainVertex back;
  DecodeTerrainVertex(reinterpret_cast<const uint8_t*>(golden.data()), &back);
  EXPECT_EQ(back.unused, 0x04030201);
  EXPECT_EQ(back.raster.clipCode, 0x0605);
  EXPECT_EQ(back.raster.x, 1.0f);
  EXPECT_EQ(back.raster.y, -2.0f);
  EXPECT_EQ(back.raster.z, 0.5f);
  EXPECT_EQ(back.raster.sx, 8.0f);
  EXPECT_EQ(back.raster.sy, 16.0f);
  EXPECT_EQ(back.raster.u, 3.0f);
  EXPECT_EQ(back.raster.v, 4.0f);
  EXPECT_EQ(back.raster.invZ, 0.25f);
  EXPECT_EQ(back.raster.r, 100.0f);
  EXPECT_EQ(back.raster.g, 128.0f);
  EXPECT_EQ(back.raster.b, 255.0f);
  EXPECT_EQ(back.raster.a, 2.0f);
  EXPECT_EQ(back.height, 0x7B);
  EXPECT_EQ(back.frameStamp, 0x0C0B0A09);
}

TEST(TerrainCacheRecords, QuadNodeFieldsSitAtTheirOffsets) {
  QuadNode node;
  for (int k = 0; k < 8; ++k) node.corner[k] = 0x100 * (k + 1) + k;
  node.colBegin = 64;
  node.colEnd = 128;
  node.rowBegin = -3;
  node.rowEnd = 0x01020304;
  node.next = -1;
  node.firstChild = 5459;
  node.roughness = 1.5f;
  Bytes golden;
  for (int k = 0; k < 8; ++k) golden.I32(0x100 * (k + 1) + k);
  golden.I32(64).I32(128).I32(-3).I32(0x01020304).I32(-1).I32(5459);
  golden.U8(0x00).U8(0x00).U8(0xC0).U8(0x3F);  // 1.5
  ASSERT_EQ(golden.Text().size(), 60u);
  uint8_t out[60];
  EncodeQuadNode(node, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 60), golden.Text());

  QuadNode back;
  DecodeQuadNode(reinterpret_cast<const uint8_t*>(golden.Text().data()), &back);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(back.corner[k], node.corner[k]);
  EXPECT_EQ(back.colBegin, 64);
  EXPECT_EQ(back.colEnd, 128);
  EXPECT_EQ(back.rowBegin, -3);
  EXPECT_EQ(back.rowEnd, 0x01020304);
  EXPECT_EQ(back.next, -1);
  EXPECT_EQ(back.firstChild, 5459);
  EXPECT_EQ(back.roughness, 1.5f);
}

TEST(TerrainCacheRecords, BoxPointAndCellFieldsSitAtTheirOffsets) {
  uint8_t point[12];
  EncodeBoxPoint({-9216.0f, 26.25f, 9144.0f}, point);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(point), 12),
            Bytes().F32(-9216.0f).F32(26.25f).F32(9144.0f).Text());
  Vec3 back;
  DecodeBoxPoint(point, &back);
  EXPECT_EQ(back.x, -9216.0f);
  EXPECT_EQ(back.y, 26.25f);
  EXPECT_EQ(back.z, 9144.0f);

  TerrainCell cell;
  cell.triangle[0] = {{0.0f, -1.0f, 0.0f}, 7, 8};
  cell.triangle[1] = {{0.5f, 0.25f, -0.75f}, 9, -10};
  uint8_t out[40];
  EncodeTerrainCell(cell, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 40),
            Bytes()
                .F32(0.0f).F32(-1.0f).F32(0.0f).I32(7).I32(8)
                .F32(0.5f).F32(0.25f).F32(-0.75f).I32(9).I32(-10)
                .Text());
}

// ---------------------------------------------------------------------------
// Loading the grid files

class TerrainLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLightIntensity = 1.0f;
    gGlobalIllum = 1.0f;
    gObjectShadowMap = nullptr;
  }
  int Load() { return terrain_->Load("event.cfg", 0, 0); }

  TerrainFolder folder_;
  std::unique_ptr<TerrainManagger> terrain_ = std::make_unique<TerrainManagger>();
};

TEST_F(TerrainLoadTest, HeightsBecomeVerticesOnTheGridAndStoredTopStepsRead254) {
  folder_.WriteTerrain(GridHeights([](int c, int r) { return c == 7 && r == 9 ? 255 : (c + r) & 127; }));
  ASSERT_EQ(Load(), 1);
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(terrain_->sizeX, 256);
  EXPECT_EQ(terrain_->cellSize, 72);
  EXPECT_EQ(terrain_->columnX[0], -9216);
  EXPECT_EQ(terrain_->columnX[255], 9144);
  EXPECT_EQ(terrain_->rowZ[256], 9216);
  EXPECT_EQ(terrain_->rowStart[3], 768);
  const TerrainVertex& top = terrain_->vertices[9 * 256 + 7];
  EXPECT_EQ(top.height, 254);
  EXPECT_EQ(top.raster.y, 254 * 5.25f);
  const TerrainVertex& v = terrain_->vertices[20 * 256 + 10];
  EXPECT_EQ(v.height, 30);
  EXPECT_EQ(v.raster.x, float(10 * 72 - 9216));
  EXPECT_EQ(v.raster.y, 30 * 5.25f);
  EXPECT_EQ(v.raster.z, float(20 * 72 - 9216));
  EXPECT_EQ(v.raster.u, 0.0f);
  EXPECT_EQ(v.raster.a, 255.0f);
  EXPECT_EQ(v.frameStamp, 0);
  EXPECT_EQ(terrain_->cells[5].triangle[0].texture, gTerrainTextureBase);
  EXPECT_EQ(terrain_->cells[5].triangle[1].texture, gTerrainTextureBase);
  EXPECT_EQ(terrain_->skyDome.faceCount, 4) << "two dome faces and the sun's two";
  terrain_->Unload();
  EXPECT_EQ(terrain_->vertices, nullptr);
  EXPECT_EQ(terrain_->lightMap, nullptr);
  EXPECT_EQ(gCloudShadowMap, nullptr);
  EXPECT_EQ(terrain_->skyDome.vertexCount, 0);
  EXPECT_EQ(terrain_->sizeX, 0);
}

TEST_F(TerrainLoadTest, TheGroundTexturesFollowTheCellTextureNumbers) {
  folder_.WriteTerrain(LevelHeights(10));
  std::string numbers(TERRAIN_GRID_POINTS, '\0');
  numbers[300] = 3;
  numbers[301] = 2;
  folder_.Write("terrain/flat/demo1.txt", numbers);
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(terrain_->cells[300].triangle[0].texture, gTerrainTextureBase + 3);
  EXPECT_EQ(terrain_->cells[300].triangle[1].texture, gTerrainTextureBase + 3);
  EXPECT_EQ(terrain_->cells[301].triangle[1].texture, gTerrainTextureBase + 2);
}

// A mandatory file missing, short or holding a bad value stops the load.
TEST_F(TerrainLoadTest, ABadMandatoryFileIsFatalAndStopsTheLoad) {
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;  // "" removes the file
  };
  const Case cases[] = {
      {"missing heights", "terrain/flat/demo1.height", ""},
      {"short heights", "terrain/flat/demo1.height", std::string(TERRAIN_GRID_POINTS - 1, '\1')},
      {"short colours", "terrain/flat/demo1.rgb", std::string(TERRAIN_GRID_POINTS * 3 - 3, '\1')},
      {"texture number 4", "terrain/flat/demo1.txt", std::string(TERRAIN_GRID_POINTS, '\4')},
      {"short cloud shadow", "textures/cloud/rain_shadow.dat", std::string(100, '\1')},
      {"missing dome faces", "skydome/faces.dat", ""},
  };
  for (const Case& c : cases) {
    folder_.WriteTerrain(LevelHeights(10));
    if (c.bytes.empty()) {
      folder_.Remove(c.file);
    } else {
      folder_.Write(c.file, c.bytes);
    }
    gFatalPending = false;
    TerrainManagger terrain;
    EXPECT_EQ(terrain.Load("event.cfg", 0, 0), 0) << c.what;
    EXPECT_TRUE(gFatalPending) << c.what;
    EXPECT_EQ(terrain.skyDome.faceCount, 0) << c.what << ": the dome comes last";
  }
}

// ---------------------------------------------------------------------------
// Vertex cache

// A "demo1.vert" of the level height `height`, built field by field; `tamper`
// may change one vertex's bytes.
std::string VertexCache(uint8_t height, int tamperVertex = -1, int tamperOffset = 0,
                        const std::string& tamperBytes = "") {
  std::string bytes;
  for (int r = 0; r < TERRAIN_GRID; ++r) {
    for (int c = 0; c < TERRAIN_GRID; ++c) {
      bytes += Bytes()
                   .I32(0)
                   .U16(0)
                   .U16(0)
                   .F32(float(c * 72 - 9216))
                   .F32(height * 5.25f)
                   .F32(float(r * 72 - 9216))
                   .Fill(8 * 4, 0)  // screen x, y, u, v, 1/z, red, green, blue
                   .F32(200.0f)    // alpha
                   .U8(height)
                   .Fill(3, 0)
                   .I32(77)
                   .Text();
    }
  }
  if (tamperVertex >= 0) bytes.replace(size_t(tamperVertex) * 64 + tamperOffset, tamperBytes.size(), tamperBytes);
  return bytes;
}

TEST_F(TerrainLoadTest, ASoundVertexCacheReplacesTheHeightGrid) {
  folder_.WriteTerrain(LevelHeights(10));
  folder_.Write("cache/flat/demo1.vert", VertexCache(20));
  ASSERT_EQ(Load(), 1);
  const TerrainVertex& v = terrain_->vertices[1000];
  EXPECT_EQ(v.height, 20);
  EXPECT_EQ(v.raster.y, 20 * 5.25f);
  EXPECT_EQ(v.raster.a, 200.0f) << "alpha comes from the cache";
  EXPECT_EQ(v.frameStamp, 0);
  EXPECT_NE(v.raster.r, 0.0f) << "colours are computed from the colour grid";
}

TEST_F(TerrainLoadTest, ABadOrShortVertexCacheCountsAsAbsent) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"short", VertexCache(20).substr(0, 64 * 65535)},
      {"height 255", VertexCache(20, 300, 56, Bytes().U8(255).Text())},
      {"off its column", VertexCache(20, 300, 8, Bytes().F32(1.0f).Text())},
      {"off its row", VertexCache(20, 65535, 16, Bytes().F32(0.0f).Text())},
      {"height not a number", VertexCache(20, 5, 12, Bytes().F32(NAN).Text())},
      {"height out of range", VertexCache(20, 5, 12, Bytes().F32(-5000.0f).Text())},
      {"alpha out of range", VertexCache(20, 5, 52, Bytes().F32(256.0f).Text())},
  };
  for (const Case& c : cases) {
    folder_.WriteTerrain(LevelHeights(10));
    folder_.Write("cache/flat/demo1.vert", c.bytes);
    TerrainManagger terrain;
    ASSERT_EQ(terrain.Load("event.cfg", 0, 0), 1) << c.what;
    EXPECT_FALSE(gFatalPending) << c.what;
    EXPECT_EQ(terrain.vertices[300].height, 10) << c.what;
    EXPECT_EQ(terrain.vertices[5].raster.y, 10 * 5.25f) << c.what;
    EXPECT_EQ(terrain.vertices[5].raster.a, 255.0f) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Cache files written and read back

class TerrainCacheFilesTest : public TerrainLoadTest {
 protected:
  void SetUp() override {
    TerrainLoadTest::SetUp();
    folder_.WriteTerrain(GridHeights([](int c, int r) { return (c * 7 + r * 3) % 200; }));
    ASSERT_EQ(Load(), 1);
    built_.assign(terrain_->nodes.get(), terrain_->nodes.get() + QUAD_NODE_COUNT);
    folder_.MakeFolder("cache/flat");
    ASSERT_EQ(terrain_->WriteCaches("event.cfg"), 1);
    bbox_ = folder_.Read("cache/flat/demo1.bbox");
    bp_ = folder_.Read("cache/flat/demo1.bp");
  }
  static std::string At(const std::string& file, size_t offset, size_t bytes) {
    return file.substr(offset, bytes);
  }
  // Loads again with the two tree files as given; true when the tree came
  // from them (node 9's roughness was marked in the file).
  bool TreeFromCache(std::string bbox, const std::string& bp) {
    bbox.replace(9 * 60 + 56, 4, Bytes().F32(1234.5f).Text());
    folder_.Write("cache/flat/demo1.bbox", bbox);
    folder_.Write("cache/flat/demo1.bp", bp);
    TerrainManagger terrain;
    EXPECT_EQ(terrain.Load("event.cfg", 0, 0), 1);
    for (int n = 0; n < QUAD_NODE_COUNT; ++n) {
      EXPECT_EQ(terrain.nodes[n].next, built_[n].next);
      EXPECT_EQ(terrain.nodes[n].firstChild, built_[n].firstChild);
      EXPECT_EQ(terrain.nodes[n].colEnd, built_[n].colEnd);
    }
    return terrain.nodes[9].roughness == 1234.5f;
  }

  std::vector<QuadNode> built_;
  std::string bbox_;
  std::string bp_;
};

TEST_F(TerrainCacheFilesTest, EveryCacheFileHoldsItsArrayAtTheRecordOffsets) {
  const std::string vert = folder_.Read("cache/flat/demo1.vert");
  ASSERT_EQ(vert.size(), 64u * 65536u);
  const TerrainVertex& v = terrain_->vertices[257];
  EXPECT_EQ(At(vert, 257 * 64 + 8, 12), Bytes().F32(v.raster.x).F32(v.raster.y).F32(v.raster.z).Text());
  EXPECT_EQ(At(vert, 257 * 64 + 40, 16),
            Bytes().F32(v.raster.r).F32(v.raster.g).F32(v.raster.b).F32(255.0f).Text());
  EXPECT_EQ(At(vert, 257 * 64 + 56, 8), Bytes().U8(v.height).Fill(3, 0).I32(0).Text());

  ASSERT_EQ(bbox_.size(), 60u * 5460u);
  const QuadNode& node = terrain_->nodes[4];
  EXPECT_EQ(At(bbox_, 4 * 60 + 32, 24),
            Bytes().I32(node.colBegin).I32(node.colEnd).I32(node.rowBegin).I32(node.rowEnd)
                .I32(node.next).I32(node.firstChild).Text());

  ASSERT_EQ(bp_.size(), 96u * 5460u);
  const Vec3& p = terrain_->boxPoints[node.corner[6]];
  EXPECT_EQ(At(bp_, size_t(node.corner[6]) * 12, 12), Bytes().F32(p.x).F32(p.y).F32(p.z).Text());

  const std::string cell = folder_.Read("cache/flat/demo1.cell");
  ASSERT_EQ(cell.size(), 40u * 65536u);
  const TerrainCell& c = terrain_->cells[1000];
  EXPECT_EQ(At(cell, 1000 * 40 + 20, 20),
            Bytes().F32(c.triangle[1].normal.x).F32(c.triangle[1].normal.y)
                .F32(c.triangle[1].normal.z).I32(c.triangle[1].texture).I32(0).Text());
}

TEST_F(TerrainCacheFilesTest, ASoundTreeCacheIsReadInsteadOfBuilt) {
  EXPECT_TRUE(TreeFromCache(bbox_, bp_));
}

// Any bad value in the tree files makes the loader build the tree.
TEST_F(TerrainCacheFilesTest, ABadOrShortTreeCacheIsRebuilt) {
  struct Case {
    const char* what;
    size_t node;
    size_t offset;  // within the node record
    int32_t value;
  };
  const Case cases[] = {
      {"corner past the points", 20, 12, QUAD_BOX_POINTS},
      {"negative corner", 20, 0, -1},
      {"next past the nodes", 3, 48, QUAD_NODE_COUNT},
      {"child below -1", 0, 52, -2},
      {"sibling loop", 1, 48, 0},
      {"child loop", 1364, 52, 4},
      {"column past the grid", 5000, 36, 257},
      {"empty row range", 400, 40, 256},
      {"box without its heights", 700, 4, 0},
  };
  for (const Case& c : cases) {
    std::string bbox = bbox_;
    bbox.replace(c.node * 60 + c.offset, 4, Bytes().I32(c.value).Text());
    EXPECT_FALSE(TreeFromCache(bbox, bp_)) << c.what;
  }
  EXPECT_FALSE(TreeFromCache(bbox_, bp_.substr(0, bp_.size() - 1))) << "short points";
  EXPECT_FALSE(TreeFromCache(bbox_.substr(0, 60 * 5459), bp_)) << "short nodes";
  std::string lowered = bp_;
  const int32_t top = terrain_->nodes[30].corner[4];  // a corner at the box's top
  lowered.replace(size_t(top) * 12 + 4, 4, Bytes().F32(-100.0f).Text());
  EXPECT_FALSE(TreeFromCache(bbox_, lowered)) << "box lowered under its heights";
  EXPECT_FALSE(gFatalPending);
}

TEST_F(TerrainCacheFilesTest, TreeNodesWithoutTheirPointsAreFatal) {
  folder_.Remove("cache/flat/demo1.bp");
  TerrainManagger terrain;
  EXPECT_EQ(terrain.Load("event.cfg", 0, 0), 0);
  EXPECT_TRUE(gFatalPending);
}

}  // namespace
