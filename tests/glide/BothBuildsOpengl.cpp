// The both-builds harness over the OpenGL back end.
#include <GL/gl.h>

#include "glide/BothBuildsHarness.h"

namespace both_builds {

// Mesa's software GLX swaps by copying: the back buffer still holds the
// frame after the swap, while its front buffer reads back black.
std::vector<uint8_t> ReadShownFrame() {
  std::vector<uint8_t> rgb(size_t(WIDTH) * HEIGHT * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

bool MirrorTextures() { return false; }

}  // namespace both_builds
