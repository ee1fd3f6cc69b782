// The car's textures in the Glide build, against the recording Glide: the
// back end's LoadTexture returns the new slot, so a car whose textures are
// the first after a free gets slot 0 for its body texture, and the car must
// take that for a load, not a failure: it goes on to its paint, glass and
// shadow textures and images, and its faces source the body texture's
// address.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "GlideRecorder.h"
#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "render/Rasteriser.h"
#include "render/glide/GlideBackEnd.h"
#include "tests/car/CarFolderFixture.h"
#include "tests/render/TextureFixtures.h"

namespace rec = glide_recorder;

namespace {

class GlideCarTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::Reset();
    gFatalPending = false;
    gMultiCar = 0;
    gTextureManagger.FreeAll();
    gTextureManagger.Init(0);
    const char* files[] = {"t1.tex", "red/t9.tex", "red/t10.tex", "t4.tex",   "t4_2.tex",
                           "red/t11.tex", "t12.tex", "t12_2.tex", "shadow.tex"};
    for (int k = 0; k < int(std::size(files)); ++k) {
      folder_.Write(std::string("car/Test/txt/") + files[k], texture_fixtures::IdTexFile(k + 1));
    }
  }
  void TearDown() override {
    gTextureManagger.FreeAll();
    gFatalPending = false;
  }

  // The car's textures loaded from slot `first` on (others' textures before).
  static car_test::LoaderCar* Load(car_test::LoaderCar* car, int first) {
    for (int k = 0; k < first; ++k) EXPECT_EQ(gRasteriser.LoadTexture("car/Test/txt/t12.tex"), k);
    car->firstTexture = gRasteriser.GetTextureCount();
    car->firstImage = gRasteriser.GetImageCount();
    car->viewImageSet = 1;
    car->LoadCarTextures("Test");
    return car;
  }

  car_test::CarFolder folder_;
};

TEST_F(GlideCarTextures, ACarTextureInSlotZeroIsALoad) {
  for (int first : {0, 2}) {
    SCOPED_TRACE(first);
    gTextureManagger.FreeAll();
    car_test::LoaderCar car;
    Load(&car, first);
    EXPECT_FALSE(gFatalPending);
    EXPECT_EQ(car.firstTexture, first);
    // Body, two paints, glass and the shadow; the images and the set after them.
    EXPECT_EQ(gRasteriser.GetTextureCount(), first + 5);
    EXPECT_EQ(gRasteriser.GetImageCount(), 7);
    EXPECT_EQ(car.shadowTexture, first + 4);
    EXPECT_EQ(car.viewImageSet, 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(car.dynamicTexture[k], first + 1 + k);
  }
}

TEST_F(GlideCarTextures, TheBodyTextureInSlotZeroIsSourcedForItsFaces) {
  car_test::LoaderCar car;
  Load(&car, 0);
  ASSERT_EQ(gRasteriser.GetTextureCount(), 5);
  rec::ClearCalls();
  gTextureManagger.Select(car.firstTexture);
  const auto sources = rec::Named("grTexSource");
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]->address, gTextureManagger.TextureAddress(0));
  // Its texels carry the body file's number (1) in their low byte.
  const std::vector<rec::Resident>& memory = rec::TextureMemory();
  const auto body = std::find_if(memory.begin(), memory.end(),
                                 [&](const rec::Resident& r) { return r.start == sources[0]->address; });
  ASSERT_NE(body, memory.end());
  EXPECT_EQ(body->texels.at(0), 1);
}

TEST_F(GlideCarTextures, AFailedLoadStopsTheCarsTextures) {
  folder_.Write("car/Test/txt/red/t9.tex", "short");
  car_test::LoaderCar car;
  testing::internal::CaptureStderr();
  Load(&car, 0);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 1) << "the body texture only";
  EXPECT_EQ(car.viewImageSet, 1) << "not the set of a loaded car";
}

}  // namespace
