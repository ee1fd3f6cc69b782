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

// While on, the game draws through a polygon manager over a NullPolygonSink:
// a race's frames then cost no drawing (the software renderer takes long
// over a frame of the terrain). Off, and at the end, the display's own
// manager is back; it must be before the race unloads.
class DrawingNowhere {
 public:
  DrawingNowhere() = default;
  DrawingNowhere(const DrawingNowhere&) = delete;
  DrawingNowhere& operator=(const DrawingNowhere&) = delete;
  ~DrawingNowhere() { Off(); }

  void On() {
    if (display_ != nullptr) return;
    display_ = gPolygonManager;
    gPolygonManager = new PolygonManager(std::make_unique<NullPolygonSink>());
    gPolygonManager->Init();
    gPolygonManager->menuMode = 0;
  }
  void Off() {
    if (display_ == nullptr) return;
    delete gPolygonManager;
    gPolygonManager = display_;
    display_ = nullptr;
  }
  bool IsOn() const { return display_ != nullptr; }

 private:
  PolygonManager* display_ = nullptr;  // the display's, while on
};
