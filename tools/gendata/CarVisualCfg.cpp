// The sample car's "carvisual.cfg": every vertex range from the generated
// meshes' own indices and every pivot from the design, in the mesh axes the
// loader reads before it centres the mesh (a design point's mesh vertex).
// The turning directions are checked with the game's own rotation (a turn
// by -angle about the axis): the wheel and the hands turn clockwise for a
// right turn, the needles clockwise as the driver sees them and the wipers
// up the glass from the windscreen's foot.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "gendata/CarShapes.h"

namespace car_gen {

namespace {

constexpr double kDegrees = 0.0174444;  // the game's degrees to radians
constexpr double kPi = 3.14159265358979;

struct V {
  double x, y, z;
};

V Minus(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V Times(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }
V Unit(V a) { return Times(a, 1.0 / std::sqrt(Dot(a, a))); }
V Of(MeshPoint p) { return {p.x, p.y, p.z}; }
V Of(Point p) { return {p.x, p.y, p.z}; }

// The game's turn of v about the unit axis.
V Turned(V v, V axis, double angle) {
  const V along = Times(axis, Dot(v, axis));
  V p = Minus(v, along);
  V q = Times(Cross(axis, p), std::sin(-angle));
  p = Times(p, std::cos(-angle) - 1);
  return {v.x + q.x + p.x, v.y + q.y + p.y, v.z + q.z + p.z};
}

// (0, 0, 1) turned about x by the tilt, as the game builds the wipers' axis.
V WiperAxis(double tiltDegrees) { return Turned({0, 0, 1}, {1, 0, 0}, tiltDegrees * kDegrees); }

class Cfg {
 public:
  void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Int(const std::string& key, int value) { Line("%s = %d\n", key.c_str(), value); }
  void Float(const std::string& key, double value) { Line("%s = %.5f\n", key.c_str(), value); }
  // A point's mesh vertex under the three keys key + suffixes.
  void At(const std::string& key, Point p, const char* x, const char* y, const char* z) {
    const MeshPoint m = ToMesh(p);
    Float(key + x, m.x);
    Float(key + y, m.y);
    Float(key + z, m.z);
  }
  void Range(const std::string& first, const std::string& count, const car_gen::Range& r) {
    Int(first, r.first);
    Int(count, r.count);
  }
  std::string text;
};

void Cfg::Line(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  text += line;
}

std::string Key(const char* format, int i) {
  char key[64];
  std::snprintf(key, sizeof key, format, i);
  return key;
}

// The column's tilt: the wheel's axis is (0, 0, -1) turned about x by it,
// along the column either way; a positive steering angle must carry the
// rim's top toward the driver's right (-x).
double ColumnTilt() {
  const double tilt = std::asin(double(kColumnSin)) / kDegrees;
  const V axis = Turned({0, 0, -1}, {1, 0, 0}, tilt * kDegrees);
  const V top = Turned({0, kColumnCos, -kColumnSin}, axis, 0.1);
  return top.x < 0 ? tilt : tilt + kPi / kDegrees;
}

// The needles' axis factor: the game's axis is normalise((C - A) x (B - A))
// of the first needle's corners, times the factor.
double NeedleFactor(const InteriorMesh& interior) {
  const int first = interior.needles[0].first;
  const V a = Of(interior.model.vertices[first]), b = Of(interior.model.vertices[first + 1]);
  const V c = Of(interior.model.vertices[first + 2]);
  const V axis = Unit(Cross(Minus(c, a), Minus(b, a)));
  // The dial's picture: u toward the driver's right (-x), v up; clockwise
  // as the driver sees it lowers the needle's angle in the picture.
  const V along = Minus(b, a);
  const V turned = Turned(along, axis, 0.1);
  const double before = std::atan2(along.y, -along.x), after = std::atan2(turned.y, -turned.x);
  return after < before ? 1.0 : -1.0;
}

// +1 when a positive wiper angle carries the parked blade up the glass.
int WiperSign(double tiltDegrees, int w) {
  const Frame f = WiperFrame(w);
  const V turned = Turned(Of(f.A), WiperAxis(tiltDegrees), 0.1);
  return Dot(turned, Of(f.B)) > 0 ? 1 : -1;
}

}  // namespace

std::string CarVisualText(const BodyMesh& body, const InteriorMesh& interior) {
  Cfg cfg;
  cfg.Line("; Desert Fox: a driver and a co-driver; vertex ranges of the meshes in the figure\n"
           "; folders 00 to 11 and of \"belso\" and \"belso_girl\", pivots in mesh axes\n");
  cfg.Int("ketszemelyes", 1);
  const MeshPoint eye = ToMesh(kDriverEye);
  cfg.Float("BCAM.X", eye.x);
  cfg.Float("BCAM.Y", eye.y);
  cfg.Float("BCAM.Z", eye.z);
  // The driver: arms and hands on the wheel, the head turning on the neck.
  cfg.Range("KARKEZD", "KARNUM", body.driver.arms);
  cfg.Range("KARKEZD2", "KEZNUM", body.driver.hands);
  cfg.Range("KULSOKORMANY", "KULSOKORMANY_NUM", body.outerWheel);
  cfg.Range("KULSO_DRIVER_FEJ_START", "KULSO_DRIVER_FEJ_NUM", body.driver.head);
  cfg.At("KULSO_DRIVER_FEJ", NeckOf(kDriverSeatX), "_X", "_Y", "_Z");
  cfg.Range("CODRV_START", "CODRV_NUM", interior.coDriverHead);
  cfg.At("CODRVP", NeckOf(kCoDriverSeatX), "_X", "_Y", "_Z");
  // The steering wheel turns about its hub on the tilted column.
  cfg.Range("KSTART", "KNUM", interior.steer);
  cfg.Int("KPOS", interior.hubCentre);
  cfg.Float("KSZOG", ColumnTilt());
  cfg.Int("KKOZPOS", interior.steer.first + interior.hubCentre + 1);
  cfg.Int("KKOZNUM", 8);
  cfg.Float("KKINVERT", 1.0);
  // Gauges: revs (5200 rpm at 5.2 of 0-6 thousand over 270 degrees), speed
  // (160 km/h over 270 degrees: 400 x speed km/h), fuel and temperature over
  // 90 degrees.
  const double scales[4] = {270.0 * 5.2 / 6.0, 270.0 * 400.0 / 160.0 / 3.2, 90.0, 100.0};
  for (int g = 0; g < 4; ++g) {
    cfg.Float(Key("M%dSZOG", g), scales[g]);
    cfg.At(Key("M%dPOSV", g), interior.gaugeCentre[g], ".X", ".Y", ".Z");
    cfg.Int(Key("M%dPOS", g), interior.needles[g].first);
  }
  cfg.Float("MNEG", NeedleFactor(interior));
  cfg.Range("MFAL", "MFALNUM", interior.dials);
  // Wipers: two outside the body, the same two seen from inside.
  const Point up = {0, kScreenTopY - kScreenFootY, kScreenTopZ - kScreenFootZ};
  const double tilt = std::atan2(double(-up.z), double(up.y)) / kDegrees;
  cfg.Float("ASZOG1", tilt);
  cfg.Float("ASZOG2", 0.0);
  cfg.Float("AELSONEG", 1.0);
  cfg.Float("AHATSONEG", 1.0);
  cfg.Int("APOS", 0);
  cfg.Int("ABLNUM", 2);
  cfg.Int("ABLNUM2", 2);
  for (int i = 0; i < 4; ++i) {
    const int w = i % 2;
    const car_gen::Range& range = i < 2 ? body.wipers[w] : interior.wipers[w];
    cfg.Range(Key("A%dSTART", i), Key("A%dNUM", i), range);
    cfg.Int(Key("A%dINV", i), WiperSign(tilt, w));
    const Frame f = WiperFrame(w);
    cfg.At(Key("A%dPIVOT", i), f.origin, ".X", ".Y", ".Z");
    cfg.At(Key("A%d_2PIVOT", i), f.At(0.9f * kWiperLength, 0, 0), ".X", ".Y", ".Z");
  }
  for (int l = 0; l < 4; ++l) cfg.Range(Key("L%d", l), Key("L%dNUM", l), body.lamps[l]);
  return cfg.text;
}

}  // namespace car_gen
