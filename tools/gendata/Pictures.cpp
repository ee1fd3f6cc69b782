// The loading picture: a 640 x 480 raw RGB image (3 bytes per pixel, top row
// first, no header) of a 4x4 crossing the dunes at sunset under the title.
// The launcher's title art "image.tga" and its window icon "ts.bmp" are cut
// from the same scene before the loading caption goes on. The same scene
// without any lettering is the menu's loading art
// "Menu/loading/loading00.tga", on which the menu writes its own caption,
// and with the title and a line under it the start picture "Menu/start.tga".
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gendata/Modules.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Point {
  float x, y;
};

class Image {
 public:
  Image() : pixels_(size_t(kWidth) * kHeight) {}

  // Lays the colour over the pixel with the given opacity (0..1); pixels
  // outside the picture are ignored.
  void Blend(int x, int y, Rgb colour, float alpha) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    Rgb& pixel = pixels_[size_t(y) * kWidth + x];
    pixel = Mix(pixel, colour, alpha);
  }

  void FillRect(int x0, int y0, int x1, int y1, Rgb colour, float alpha) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) Blend(x, y, colour, alpha);
    }
  }

  void FillCircle(Point centre, float radius, Rgb colour, float alpha) {
    for (int y = int(centre.y - radius); y <= int(centre.y + radius) + 1; ++y) {
      for (int x = int(centre.x - radius); x <= int(centre.x + radius) + 1; ++x) {
        const float dx = x + 0.5f - centre.x;
        const float dy = y + 0.5f - centre.y;
        if (dx * dx + dy * dy <= radius * radius) Blend(x, y, colour, alpha);
      }
    }
  }

  // A convex polygon, corners in either winding order.
  void FillPolygon(const std::vector<Point>& corners, Rgb colour) {
    float minX = kWidth, minY = kHeight, maxX = 0, maxY = 0;
    for (const Point& p : corners) {
      minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
      minY = std::fmin(minY, p.y), maxY = std::fmax(maxY, p.y);
    }
    for (int y = int(minY); y <= int(maxY); ++y) {
      for (int x = int(minX); x <= int(maxX); ++x) {
        if (Inside(corners, {x + 0.5f, y + 0.5f})) Blend(x, y, colour, 1.0f);
      }
    }
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels_.size() * 3);
    for (const Rgb& p : pixels_) {
      for (const float channel : {p.r, p.g, p.b}) {
        bytes.push_back(uint8_t(std::lround(std::fmin(std::fmax(channel, 0.0f), 255.0f))));
      }
    }
    return bytes;
  }

 private:
  static bool Inside(const std::vector<Point>& corners, Point p) {
    bool anyLeft = false, anyRight = false;
    for (size_t i = 0; i < corners.size(); ++i) {
      const Point a = corners[i];
      const Point b = corners[(i + 1) % corners.size()];
      const float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
      anyLeft |= side < 0;
      anyRight |= side > 0;
    }
    return !(anyLeft && anyRight);
  }

  std::vector<Rgb> pixels_;
};

// ---------------------------------------------------------------------------
// Landscape

const Rgb kSkyTop = {22, 40, 92};
const Rgb kSkyMiddle = {96, 118, 170};
const Rgb kHorizon = {246, 172, 102};

float MountainRidge(int x) {
  return 238 + 24 * std::sin(x * 0.012f + 0.5f) + 12 * std::sin(x * 0.037f + 2.0f) +
         5 * std::sin(x * 0.09f);
}
float DuneRidge(int x) {
  return 296 + 15 * std::sin(x * 0.009f + 1.3f) + 8 * std::sin(x * 0.023f + 0.4f);
}
float GroundRidge(int x) {
  return 372 + 18 * std::sin(x * 0.0065f + 0.8f) + 6 * std::sin(x * 0.019f + 2.1f);
}

void DrawSky(Image& image) {
  for (int y = 0; y < kHeight; ++y) {
    const float t = y / 300.0f;
    const Rgb colour = t < 0.5f ? Mix(kSkyTop, kSkyMiddle, t * 2)
                                : Mix(kSkyMiddle, kHorizon, std::fmin(t * 2 - 1, 1.0f));
    image.FillRect(0, y, kWidth, y + 1, colour, 1.0f);
  }
}

void DrawSun(Image& image) {
  const Point centre = {470, 222};
  const float radius = 34;
  for (float glow = 96; glow > radius; glow -= 4) {
    const float fade = 1 - (glow - radius) / (96 - radius);
    image.FillCircle(centre, glow, {255, 214, 150}, 0.06f * fade);
  }
  image.FillCircle(centre, radius, {255, 238, 190}, 1.0f);
}

// Fills from the ridge line down to the bottom, shading from `top` at the
// ridge to `bottom` `depth` pixels below it.
void DrawLand(Image& image, float (*ridge)(int), Rgb top, Rgb bottom, float depth) {
  for (int x = 0; x < kWidth; ++x) {
    const int crest = int(ridge(x));
    for (int y = crest; y < kHeight; ++y) {
      image.Blend(x, y, Mix(top, bottom, std::fmin((y - crest) / depth, 1.0f)), 1.0f);
    }
  }
}

// Wheel ruts across the foreground and a few stones, placed by a fixed
// sequence so that every run draws the same picture.
void DrawGroundDetail(Image& image) {
  const Rgb rut = {84, 50, 30};
  for (int x = 0; x < kWidth; ++x) {
    const float y = GroundRidge(x);
    image.FillRect(x, int(y + 40), x + 1, int(y + 43), rut, 0.45f);
    image.FillRect(x, int(y + 66), x + 1, int(y + 70), rut, 0.45f);
  }
  uint32_t seed = 12345;
  for (int i = 0; i < 40; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = int(seed >> 8) % kWidth;
    seed = seed * 1103515245u + 12345u;
    const float below = 10 + float(int(seed >> 8) % 90);
    image.FillCircle({float(x), GroundRidge(x) + below}, 2 + (seed >> 20) % 4, {70, 48, 36}, 0.8f);
  }
}

// ---------------------------------------------------------------------------
// The vehicle, drawn in its own frame: x forward from the rear axle, y up
// negative, in pixels; tilted to sit on the ground under both wheels.

struct VehicleFrame {
  Point rearAxle;
  float cosTilt, sinTilt;

  Point At(float x, float y) const {
    return {rearAxle.x + x * cosTilt - y * sinTilt, rearAxle.y + x * sinTilt + y * cosTilt};
  }
  std::vector<Point> Shape(std::initializer_list<Point> local) const {
    std::vector<Point> placed;
    for (const Point& p : local) placed.push_back(At(p.x, p.y));
    return placed;
  }
};

constexpr float kWheelBase = 124;
constexpr float kWheelRadius = 27;

void DrawWheel(Image& image, Point centre) {
  image.FillCircle(centre, kWheelRadius, {16, 14, 18}, 1.0f);
  image.FillCircle(centre, 12, {92, 90, 98}, 1.0f);
  image.FillCircle(centre, 4, {30, 28, 32}, 1.0f);
}

void DrawDust(Image& image, const VehicleFrame& car) {
  uint32_t seed = 777;
  for (int i = 0; i < 60; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float back = 40 + i * 3.5f + (seed >> 16) % 24;
    const float up = 2 + i * 1.2f + (seed >> 24) % 24;
    const float radius = 8 + i * 0.5f + (seed >> 8) % 8;
    image.FillCircle(car.At(-back, -up), radius, {226, 192, 144}, 0.12f);
  }
}

void DrawVehicle(Image& image) {
  const float rearX = 250;
  const float frontX = rearX + kWheelBase;
  const Point rear = {rearX, GroundRidge(int(rearX)) - kWheelRadius + 6};
  const Point front = {frontX, GroundRidge(int(frontX)) - kWheelRadius + 6};
  const float angle = std::atan2(front.y - rear.y, front.x - rear.x);
  const VehicleFrame car = {rear, std::cos(angle), std::sin(angle)};
  DrawDust(image, car);

  const Rgb body = {32, 26, 34};
  const Rgb glass = {120, 112, 140};
  image.FillPolygon(car.Shape({{-44, -58}, {168, -52}, {168, -10}, {-44, -10}}), body);
  image.FillPolygon(car.Shape({{-32, -58}, {-26, -100}, {86, -100}, {116, -56}}), body);
  image.FillPolygon(car.Shape({{-18, -62}, {-14, -92}, {34, -92}, {34, -62}}), glass);
  image.FillPolygon(car.Shape({{42, -62}, {42, -92}, {80, -92}, {102, -62}}), glass);
  image.FillPolygon(car.Shape({{-30, -110}, {92, -110}, {92, -104}, {-30, -104}}), body);
  for (float post : {-20.0f, 30.0f, 80.0f}) {
    image.FillPolygon(car.Shape({{post, -104}, {post + 4, -104}, {post + 4, -98}, {post, -98}}),
                      body);
  }
  image.FillPolygon(car.Shape({{120, -56}, {126, -56}, {126, -96}, {120, -96}}), body);  // snorkel
  image.FillPolygon(car.Shape({{168, -44}, {178, -44}, {178, -12}, {168, -12}}), body);  // bull bar
  image.FillCircle(car.At(-54, -38), 19, body, 1.0f);  // spare wheel
  image.FillCircle(car.At(-54, -38), 8, {92, 90, 98}, 1.0f);
  image.FillCircle(car.At(170, -36), 4, {255, 240, 200}, 1.0f);  // headlamp
  DrawWheel(image, rear);
  DrawWheel(image, front);
}

// ---------------------------------------------------------------------------
// Title text in a built-in 5 x 7 block font.

struct Glyph {
  char letter;
  const char* rows[7];
};

const Glyph kFont[] = {
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
};

const Glyph* FindGlyph(char letter) {
  for (const Glyph& glyph : kFont) {
    if (glyph.letter == letter) return &glyph;
  }
  return nullptr;
}

// Draws the text centred on the picture with its top at `top`, each font
// cell `scale` pixels square, shaded from `upper` to `lower` down the glyph.
void DrawText(Image& image, const std::string& text, int top, int scale, Rgb upper, Rgb lower) {
  const int advance = 6 * scale;
  const int left = (kWidth - (int(text.size()) * advance - scale)) / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph* glyph = FindGlyph(text[i]);
    for (int row = 0; glyph != nullptr && row < 7; ++row) {
      const Rgb colour = Mix(upper, lower, row / 6.0f);
      for (int column = 0; column < 5; ++column) {
        if (glyph->rows[row][column] != '#') continue;
        const int x = left + int(i) * advance + column * scale;
        const int y = top + row * scale;
        image.FillRect(x + scale / 3, y + scale / 3, x + scale + scale / 3, y + scale + scale / 3,
                       {0, 0, 0}, 0.55f);
        image.FillRect(x, y, x + scale, y + scale, colour, 1.0f);
      }
    }
  }
}

void DrawTitle(Image& image) {
  const Rgb gold = {232, 176, 48};
  image.FillRect(0, 34, kWidth, 128, {0, 0, 0}, 0.45f);
  image.FillRect(0, 34, kWidth, 37, gold, 0.9f);
  image.FillRect(0, 125, kWidth, 128, gold, 0.9f);
  DrawText(image, "GROLVANE", 50, 9, {255, 230, 128}, {226, 142, 30});
}

// The dark band under the loading caption: the menu writes its caption over
// rows 415 .. 456 in white.
void DrawLoadingBand(Image& image) { image.FillRect(0, 410, kWidth, 462, {0, 0, 0}, 0.5f); }

void DrawLoading(Image& image) {
  DrawText(image, "LOADING", 427, 4, {244, 240, 228}, {200, 190, 170});
}

// Under the title of the start picture.
void DrawSubtitle(Image& image) {
  image.FillRect(0, 392, kWidth, 440, {0, 0, 0}, 0.5f);
  DrawText(image, "4X4 OFF-ROAD RACING", 402, 4, {244, 240, 228}, {232, 176, 48});
}

// ---------------------------------------------------------------------------
// The launcher's pictures, shrunk from the scene by averaging boxes of pixels.

struct Area {
  int x, y, width, height;  // scene pixels
};

// The area's pixels shrunk to outWidth x outHeight, rows from the bottom up,
// each pixel blue, green, red: the order both TGA and BMP store.
std::vector<uint8_t> ShrinkBottomUpBgr(const std::vector<uint8_t>& rgb, Area area, int outWidth,
                                       int outHeight) {
  std::vector<uint8_t> out;
  for (int row = outHeight - 1; row >= 0; --row) {
    const int y0 = area.y + row * area.height / outHeight;
    const int y1 = area.y + (row + 1) * area.height / outHeight;
    for (int column = 0; column < outWidth; ++column) {
      const int x0 = area.x + column * area.width / outWidth;
      const int x1 = area.x + (column + 1) * area.width / outWidth;
      for (int channel : {2, 1, 0}) {
        int sum = 0;
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) sum += rgb[(size_t(y) * kWidth + x) * 3 + channel];
        }
        out.push_back(uint8_t(sum / ((y1 - y0) * (x1 - x0))));
      }
    }
  }
  return out;
}

void Put16(std::vector<uint8_t>& bytes, size_t at, int value) {
  bytes[at] = uint8_t(value & 0xff);
  bytes[at + 1] = uint8_t(value >> 8);
}

// 280 x 160 (840 bytes a row, a multiple of 4), bottom-up, so that seven
// launcher buttons fit under it in the 400-pixel window.
bool WriteLauncherArt(DataTree& tree, const std::vector<uint8_t>& rgb) {
  constexpr int ArtWidth = 280, ArtHeight = 160;
  std::vector<uint8_t> tga(18, 0);
  tga[2] = 2;  // uncompressed true colour
  Put16(tga, 12, ArtWidth);
  Put16(tga, 14, ArtHeight);
  tga[16] = 24;
  const std::vector<uint8_t> pixels = ShrinkBottomUpBgr(rgb, {0, 34, 640, 366}, ArtWidth, ArtHeight);
  tga.insert(tga.end(), pixels.begin(), pixels.end());
  return tree.WriteFile("image.tga", tga);
}

// A 32 x 32 24-bit BMP of the 4x4 (96 bytes a row: no padding).
bool WriteLauncherIcon(DataTree& tree, const std::vector<uint8_t>& rgb) {
  constexpr int Side = 32;
  const std::vector<uint8_t> pixels = ShrinkBottomUpBgr(rgb, {180, 170, 256, 256}, Side, Side);
  std::vector<uint8_t> bmp(54, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  const size_t size = bmp.size() + pixels.size();
  for (int i = 0; i < 4; ++i) bmp[2 + i] = uint8_t(size >> (8 * i));
  bmp[10] = 54;  // pixel data offset
  bmp[14] = 40;  // info header size
  Put16(bmp, 18, Side);
  Put16(bmp, 22, Side);
  bmp[26] = 1;   // planes
  bmp[28] = 24;  // bits per pixel
  bmp.insert(bmp.end(), pixels.begin(), pixels.end());
  return tree.WriteFile("ts.bmp", bmp);
}

}  // namespace

std::vector<uint8_t> Tga24(const std::vector<uint8_t>& rgb, int width, int height) {
  std::vector<uint8_t> tga(18, 0);
  tga[2] = 2;  // uncompressed true colour
  Put16(tga, 12, width);
  Put16(tga, 14, height);
  tga[16] = 24;
  tga[17] = 0x20;  // rows from the top
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    tga.insert(tga.end(), {rgb[i + 2], rgb[i + 1], rgb[i]});
  }
  return tga;
}

bool WritePictures(DataTree& tree) {
  Image image;
  DrawSky(image);
  DrawSun(image);
  DrawLand(image, MountainRidge, Mix({112, 86, 116}, kHorizon, 0.3f), {92, 70, 100}, 80);
  DrawLand(image, DuneRidge, {222, 160, 94}, {184, 118, 64}, 70);
  DrawLand(image, GroundRidge, {162, 104, 60}, {104, 62, 36}, 110);
  DrawGroundDetail(image);
  DrawVehicle(image);
  Image loadingArt = image;
  DrawLoadingBand(loadingArt);
  if (!tree.MakeFolder("Menu/loading") ||
      !tree.WriteFile("Menu/loading/loading00.tga", Tga24(loadingArt.Bytes(), kWidth, kHeight))) {
    return false;
  }
  DrawTitle(image);
  const std::vector<uint8_t> scene = image.Bytes();
  if (!WriteLauncherArt(tree, scene) || !WriteLauncherIcon(tree, scene)) return false;
  Image startArt = image;
  DrawSubtitle(startArt);
  if (!tree.WriteFile("Menu/start.tga", Tga24(startArt.Bytes(), kWidth, kHeight))) return false;
  DrawLoadingBand(image);
  DrawLoading(image);
  return tree.WriteFile("Res/Start2_16.raw", image.Bytes());
}
