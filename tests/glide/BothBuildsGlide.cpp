// The both-builds harness over the Glide back end and our Glide 2.x.
#include "glide/BothBuildsHarness.h"
#include "platform/glide/Glide.h"

namespace both_builds {

// The front buffer holds the frame just swapped, in 5-6-5 from the top row;
// each channel is widened by repeating its high bits.
std::vector<uint8_t> ReadShownFrame() {
  std::vector<uint16_t> frame(size_t(WIDTH) * HEIGHT);
  grLfbReadRegion(GR_BUFFER_FRONTBUFFER, 0, 0, WIDTH, HEIGHT, WIDTH * 2, frame.data());
  std::vector<uint8_t> rgb(frame.size() * 3);
  uint8_t* out = rgb.data();
  for (int row = HEIGHT - 1; row >= 0; --row) {
    for (int column = 0; column < WIDTH; ++column) {
      const unsigned p = frame[size_t(row) * WIDTH + column];
      const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      *out++ = uint8_t(r << 3 | r >> 2);
      *out++ = uint8_t(g << 2 | g >> 4);
      *out++ = uint8_t(b << 3 | b >> 2);
    }
  }
  return rgb;
}

bool MirrorTextures() {
  GlideTestMirrorT(true);
  return true;
}

}  // namespace both_builds
