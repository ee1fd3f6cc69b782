// The route table of an event's collision file, read for the map overview.
#include "fuzz/FuzzSupport.h"
#include "terrain/TerrainObjectManagger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWrite("track.cfg", "[Track]\r\nDirname=demo1\r\nPhyTrophy=route.tre\r\n");
  FuzzWrite("terrain/demo1/route.tre", data, size);
  {
    FuzzInFolder inFolder;
    static int32_t points[512][2];
    ReadRouteTable("track.cfg", points, 512);
  }
  FuzzDone();
  return 0;
}
