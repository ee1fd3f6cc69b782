// The batcher's drawing with the current OpenGL context.
#include <GL/gl.h>

#include <new>

#include "core/Main.h"
#include "platform/GLContext.h"
#include "render/opengl/Opengl.h"
#include "render/opengl/PolygonManager.h"
#include "render/opengl/TextureManagger.h"

namespace {

void SetCapability(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

class OpenglSink : public PolygonSink {
 public:
  void BindTexture(int index) override {
    if (gTextureManagger == nullptr || !gTextureManagger->Bind(index)) {
      glBindTexture(GL_TEXTURE_2D, 0);
    }
  }

  void DrawTriangles(const float* positions, const uint8_t* colours, const float* texCoords,
                     int vertexCount) override {
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  }

  // Both streams go the same way: the driver finds for itself whether a draw
  // needs clipping, and a draw without it skips that work.
  void DrawIndexedTriangles(const BatchVertex* vertices, int /*vertexCount*/,
                            const uint16_t* indices, int indexCount,
                            TriangleStream /*stream*/) override {
    constexpr GLsizei kStride = sizeof(BatchVertex);
    glTexCoordPointer(2, GL_FLOAT, kStride, &vertices->s);
    glVertexPointer(3, GL_FLOAT, kStride, &vertices->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, kStride, vertices->colour);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices);
  }

  void DrawLines(const float* positions, const uint8_t* colours, int vertexCount) override {
    glLineWidth(1.0f);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glDrawArrays(GL_LINES, 0, vertexCount);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }

  void SetBlending(bool on) override { SetCapability(GL_BLEND, on); }
  void SetBlendFactors(GLenum source, GLenum dest) override { glBlendFunc(source, dest); }
  void SetAlphaTest(bool on) override { SetCapability(GL_ALPHA_TEST, on); }
  // An inverted alpha passes below a reference of its own, not below one
  // minus the display's: the menu display's 0.9 would keep only the texels a
  // glyph covers almost wholly and cut the thin rows of the small letters.
  // The display's test is kept and put back afterwards.
  void SetInvertedAlphaTest(bool inverted) override {
    if (inverted == invertedTest) return;
    invertedTest = inverted;
    if (inverted) {
      glGetIntegerv(GL_ALPHA_TEST_FUNC, &displayFunction);
      glGetFloatv(GL_ALPHA_TEST_REF, &displayReference);
      glAlphaFunc(GL_LESS, INVERTED_ALPHA_REFERENCE);
    } else {
      glAlphaFunc(static_cast<GLenum>(displayFunction), displayReference);
    }
  }
  void SetDepthTest(bool on) override { SetCapability(GL_DEPTH_TEST, on); }
  void SetDepthWrite(bool on) override { glDepthMask(on ? GL_TRUE : GL_FALSE); }
  void ClearDepth() override { glClear(GL_DEPTH_BUFFER_BIT); }
  // The depth function stays less or equal: the far depth equals the cleared one.
  void SetFarDepth(bool on) override { glDepthRange(on ? 1.0 : 0.0, 1.0); }

  void SetFarScale(double factor) override {
    if (gOpengl != nullptr) {
      gOpengl->SetFarScale(factor);
    }
  }

  void PushModelView() override { glPushMatrix(); }
  void PopModelView() override { glPopMatrix(); }

  void PushOverlay(float scaleX, float scaleY, float scaleZ) override {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glScalef(scaleX, scaleY, scaleZ);
  }

  void PopOverlay() override {
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }

  void SetViewport(int x, int y, int width, int height) override {
    if (gOpengl != nullptr) {
      gOpengl->SetViewport(x, y, width, height);
    } else {
      glViewport(x, y, width, height);
    }
  }

  // Camera space (y down, z forward) through the model-view's turn into
  // OpenGL's eye space and the stored frustum, then the viewport.
  bool RacePixels(PixelMapping* out) override {
    if (gOpengl == nullptr) return false;
    const Frustum& f = gOpengl->projection;
    const int* v = gOpengl->windowViewport;
    if (!(f.right > f.left) || !(f.top > f.bottom) || !(f.nearPlane > 0.0)) return false;
    const double width = f.right - f.left;
    const double height = f.top - f.bottom;
    out->centreX = static_cast<float>(v[0] + v[2] * 0.5 * (1.0 - (f.right + f.left) / width));
    out->scaleX = static_cast<float>(v[2] * f.nearPlane / width);
    out->centreY = static_cast<float>(v[1] + v[3] * 0.5 * (1.0 - (f.top + f.bottom) / height));
    out->scaleY = static_cast<float>(-v[3] * f.nearPlane / height);
    out->left = v[0];
    out->right = v[0] + v[2];
    out->bottom = v[1];
    out->top = v[1] + v[3];
    out->nearPlane = static_cast<float>(f.nearPlane);
    return true;
  }

  void Submit() override { glFlush(); }

  void SwapBuffers() override {
    // The screenshot holds what the window shows.
    if (gOpengl != nullptr) {
      TakeMarkedScreenshot(gOpengl->windowWidth, gOpengl->windowHeight);
    }
    PlatformSwapBuffers(gHwnd);
  }

 private:
  bool invertedTest = false;
  GLint displayFunction = GL_GREATER;  // the display's test while the inverted one is set
  GLfloat displayReference = 0.5f;
};

}  // namespace

std::unique_ptr<PolygonSink> MakeOpenglSink() {
  return std::unique_ptr<PolygonSink>(new (std::nothrow) OpenglSink);
}
