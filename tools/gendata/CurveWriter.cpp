#include "gendata/CurveWriter.h"

#include <cstdio>

std::vector<uint8_t> FvCurveBytes(const CurveShape& curve) {
  ByteWriter out;
  out.I32(curve.sampleCount);
  out.I32(0);
  out.F32(curve.xMin);
  out.F32(curve.xMax);
  out.F32(curve.yMin);
  out.F32(curve.yMax);
  const float step = (curve.xMax - curve.xMin) / float(curve.sampleCount - 1);
  for (int i = 0; i < curve.sampleCount; ++i) out.F32(curve.shape(curve.xMin + step * float(i)));
  return out.Data();
}

bool WriteFvCurve(DataTree& tree, const std::string& path, const CurveShape& curve) {
  if (curve.sampleCount < 2 || !(curve.xMax > curve.xMin) || curve.shape == nullptr) {
    std::fprintf(stderr, "grolvane_gendata: invalid curve %s\n", path.c_str());
    return false;
  }
  return tree.WriteFile(path, FvCurveBytes(curve));
}
