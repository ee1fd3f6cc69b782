// The camera spline of a terrain's fly-over, read and flown along.
#include "fuzz/FuzzSupport.h"
#include "terrain/TerrainSpline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWrite("event.cfg", "[Event]\r\nDirname=demo1\r\nSpline=flight.spl\r\n");
  FuzzWrite("terrain/demo1/flight.spl", data, size);
  {
    FuzzInFolder inFolder;
    TerrainSpline spline;
    spline.Load("event.cfg");
  }
  FuzzDone();
  return 0;
}
