// A batcher sink that draws nothing: recording sinks of the tests derive from
// it and keep only the calls they look at.
#pragma once

#include "render/opengl/PolygonManager.h"

class NullPolygonSink : public PolygonSink {
 public:
  void BindTexture(int) override {}
  void DrawTriangles(const float*, const uint8_t*, const float*, int) override {}
  void DrawLines(const float*, const uint8_t*, int) override {}
  void SetBlending(bool) override {}
  void SetBlendFactors(GLenum, GLenum) override {}
  void SetAlphaTest(bool) override {}
  void SetDepthTest(bool) override {}
  void SetDepthWrite(bool) override {}
  void ClearDepth() override {}
  void SetFarScale(double) override {}
  void PushModelView() override {}
  void PopModelView() override {}
  void PushOverlay(float, float, float) override {}
  void PopOverlay() override {}
  void SetViewport(int, int, int, int) override {}
  void SwapBuffers() override {}
};
