// Linked only into the libFuzzer programs: the environment the tests run
// in, so a fatal report prints instead of opening a box, and no sound device.
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("GROLVANE_NONINTERACTIVE", "1", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  return 0;
}
