// Curves (".fv"): read, then evaluated across and beyond their range.
#include "fuzz/FuzzSupport.h"
#include "physics/Curve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzWrite("curve.fv", data, size);
  Curve curve(path.c_str(), -1.0f, 2.0f);
  if (curve.Loaded()) {
    for (float x : {-1e30f, curve.xMin, 0.0f, 0.5f, curve.xMax, 1e30f}) curve.Eval(x);
    curve.MaxValue();
  }
  FuzzDone();
  return 0;
}
