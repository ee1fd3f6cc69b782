// The car's textures and editable images on a real OpenGL context: which
// file each texture index and image slot holds for a one-seater, a network
// race, the second dashboard, a two-seater with its figures and the dirt
// images, and the paint images put back at a restart. Every file is a 2 x 2
// texture whose blue channel says which file it is.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "platform/GLContext.h"
#include "platform/Platform.h"
#include "render/Rasteriser.h"
#include "render/opengl/TextureManagger.h"
#include "tests/car/CarFolderFixture.h"
#include "tests/render/GlContextSuite.h"
#include "tests/render/TextureFixtures.h"

namespace {

using car_test::CarFolder;
using car_test::LoaderCar;

// File ids in the blue channel.
enum : int {
  T1 = 1,
  T9,
  T10,
  T4,
  T4_2,
  T11,
  T12,
  T12_2,
  SHADOW,
  DIRT_FIRST,  // st9, st10, s9, s10, pt9, pt10, s4, pt4, st4: DIRT_FIRST .. + 8
  GIRL = DIRT_FIRST + 9,
  BOY,
  OTHER,
};

int BlueId(const uint8_t* rgba) { return rgba[2] >> 3; }

// The file of an id: at the size the dirt passes need for the paint and
// glass images and their dirt companions, else 2 x 2.
std::string IdFile(int id) {
  const int paint = 256, glass = 128;
  int side = 0;
  if (id == T9 || id == T10 || (id >= DIRT_FIRST && id <= DIRT_FIRST + 5)) side = paint;
  if (id == T4 || id == DIRT_FIRST + 6 || id == DIRT_FIRST + 7) side = glass;
  return side == 0 ? texture_fixtures::IdTexFile(id)
                   : texture_fixtures::UniformTexFile(side, static_cast<uint16_t>(0x8000 | id));
}

class CarTextures : public gl_test::ContextSuite {
 protected:
  void SetUp() override {
    gl_test::ContextSuite::SetUp();
    if (HasFatalFailure()) return;
    gTextureManagger = new TextureManagger;
    gFatalPending = false;
    gMultiCar = 0;
    const char* car = "car/Test/txt/";
    const std::pair<const char*, int> files[] = {
        {"t1.tex", T1},   {"red/t9.tex", T9},   {"red/t10.tex", T10},
        {"t4.tex", T4},   {"t4_2.tex", T4_2},   {"red/t11.tex", T11},
        {"t12.tex", T12}, {"t12_2.tex", T12_2}, {"shadow.tex", SHADOW}};
    for (const auto& file : files)
      folder_.Write(std::string(car) + file.first, IdFile(file.second));
    const char* dirt[] = {"st9", "st10", "s9", "s10", "pt9", "pt10", "s4", "pt4", "st4"};
    for (int k = 0; k < 9; ++k)
      folder_.Write(std::string(car) + dirt[k] + ".tex", IdFile(DIRT_FIRST + k));
    folder_.Write("car/girl/txt/blue/girl.tex", texture_fixtures::IdTexFile(GIRL));
    folder_.Write("car/man/txt/green/boy.tex", texture_fixtures::IdTexFile(BOY));
    folder_.Write("other.tex", texture_fixtures::IdTexFile(OTHER));
    std::strcpy(gGameConfig.driverCloth, "blue");
    std::strcpy(gGameConfig.coDriverCloth, "green");
    // Textures and images of others come first.
    ASSERT_EQ(gRasteriser.LoadTexture("other.tex"), 1);
    ASSERT_EQ(gRasteriser.LoadTexture("other.tex"), 1);
    ASSERT_EQ(gRasteriser.LoadImage("other.tex"), 1);
  }
  void TearDown() override {
    gRasteriser.FreeAllTextures();
    delete gTextureManagger;
    gTextureManagger = nullptr;
    gFatalPending = false;
    gMultiCar = 0;
    PlatformResetMessages();
  }

  static int TextureId(int index) {
    const std::vector<uint8_t> texels = gl_test::TexelsOf(index);
    return texels.empty() ? -1 : BlueId(texels.data());
  }
  static int ImageId(int image) {
    const void* pixels = gRasteriser.GetImagePixels(image);
    return pixels != nullptr ? BlueId(static_cast<const uint8_t*>(pixels)) : -1;
  }

  CarFolder folder_;
};

TEST_F(CarTextures, EachIndexHoldsItsFile) {
  struct Case {
    const char* name;
    int network, measure, twoSeater, dynamic;
    std::vector<int> textures;  // from the first texture on
    std::vector<int> images;    // from the first image on
  };
  const std::vector<int> dirt = {DIRT_FIRST,     DIRT_FIRST + 1, DIRT_FIRST + 2,
                                 DIRT_FIRST + 3, DIRT_FIRST + 4, DIRT_FIRST + 5,
                                 DIRT_FIRST + 6, DIRT_FIRST + 7, DIRT_FIRST + 8};
  std::vector<int> dynamicImages = {T9, T10, T4, T4_2, T11, T12};
  dynamicImages.insert(dynamicImages.end(), dirt.begin(), dirt.end());
  dynamicImages.push_back(SHADOW);
  const Case cases[] = {
      {"one-seater", 0, 0, 0, 0, {T1, T9, T10, T4, SHADOW}, {T9, T10, T4, T4_2, T11, T12, SHADOW}},
      {"network", 1, 0, 0, 0, {T1, T9, T10, T4, SHADOW}, {T9, T10, T4, T1, T11, T12, SHADOW}},
      {"second dashboard",
       0,
       1,
       0,
       0,
       {T1, T9, T10, T4, SHADOW},
       {T9, T10, T4, T4_2, T11, T12_2, SHADOW}},
      {"two-seater",
       0,
       0,
       1,
       0,
       {T1, T9, T10, T4, GIRL, BOY, SHADOW},
       {T9, T10, T4, T4_2, T11, T12, SHADOW}},
      {"dirt images", 0, 0, 0, 1, {T1, T9, T10, T4, SHADOW}, dynamicImages},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMultiCar = c.network;
    gGameConfig.measure = static_cast<uint8_t>(c.measure);
    gGameConfig.driverFemale = 1;
    gGameConfig.coDriverFemale = 0;
    LoaderCar car;
    car.twoSeater = c.twoSeater;
    car.dinamikustextura = c.dynamic;
    car.firstTexture = gRasteriser.GetTextureCount();
    car.firstImage = gRasteriser.GetImageCount();
    car.viewImageSet = 1;
    car.LoadCarTextures("Test");
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gRasteriser.GetTextureCount(),
              car.firstTexture + static_cast<int>(c.textures.size()));
    ASSERT_EQ(gRasteriser.GetImageCount(), car.firstImage + static_cast<int>(c.images.size()));
    for (size_t k = 0; k < c.textures.size(); ++k)
      EXPECT_EQ(TextureId(car.firstTexture + int(k)), c.textures[k]) << "texture +" << k;
    for (size_t k = 0; k < c.images.size(); ++k)
      EXPECT_EQ(ImageId(car.firstImage + int(k)), c.images[k]) << "image +" << k;
    EXPECT_EQ(car.shadowTexture, car.firstTexture + static_cast<int>(c.textures.size()) - 1);
    EXPECT_EQ(car.shadowImage, car.firstImage + static_cast<int>(c.images.size()) - 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(car.dynamicTexture[k], car.firstTexture + 1 + k);
    EXPECT_EQ(car.viewImageSet, 3);
  }
}

TEST_F(CarTextures, WithDynamicTexturesAPaintOrDirtImageOfAnotherSizeIsFatal) {
  const struct {
    const char* file;
    int side;  // the wrong size written
    int id;    // the file's own id, written back afterwards
  } cases[] = {{"red/t9.tex", 128, T9},
               {"t4.tex", 256, T4},
               {"s10.tex", 2, DIRT_FIRST + 3},
               {"pt4.tex", 256, DIRT_FIRST + 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string("car/Test/txt/") + c.file;
    folder_.Write(path, texture_fixtures::UniformTexFile(c.side, 0x8000));
    PlatformResetMessages();
    gFatalPending = false;
    LoaderCar car;
    car.dinamikustextura = 1;
    car.firstTexture = gRasteriser.GetTextureCount();
    car.firstImage = gRasteriser.GetImageCount();
    testing::internal::CaptureStderr();
    car.LoadCarTextures("Test");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending);
    EXPECT_NE(output.find(std::string("Bad car dirt image car\\Test\\txt\\")), std::string::npos)
        << output;
    // Without dynamic textures the size does not matter.
    gFatalPending = false;
    LoaderCar plain;
    plain.firstImage = gRasteriser.GetImageCount();
    plain.LoadCarTextures("Test");
    EXPECT_FALSE(gFatalPending);
    folder_.Write(path, IdFile(c.id));
  }
}

TEST_F(CarTextures, RestartPutsTheCleanPaintImagesBack) {
  for (int network : {0, 1}) {
    for (int dynamic : {0, 1}) {
      SCOPED_TRACE(network * 2 + dynamic);
      gMultiCar = network;
      std::strcpy(gGameConfig.carName, "Test");
      LoaderCar car;
      car.dinamikustextura = dynamic;
      car.firstTexture = gRasteriser.GetTextureCount();
      car.firstImage = gRasteriser.GetImageCount();
      car.LoadCarTextures("Test");
      ASSERT_FALSE(gFatalPending);
      for (int k = 0; k < 6; ++k) gRasteriser.SetImagePixel(car.firstImage + k, 0, 0xff000000u);
      car.ReloadPaintTextures();
      const bool reloads = network == 0 && dynamic != 0;
      const int clean[6] = {T9, T10, T4, network != 0 ? T1 : T4_2, T11, T12};
      for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(ImageId(car.firstImage + k), reloads ? clean[k] : 0) << "image +" << k;
      }
    }
  }
}

}  // namespace
