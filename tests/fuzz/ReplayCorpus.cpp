// Runs every input of a fuzz target's checked-in corpus through the target
// once: the seeds and every input that ever found a fault stay fixed. The
// folder is compiled in (GROLVANE_FUZZ_CORPUS).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Log.h"
#include "fuzz/FuzzSupport.h"

TEST(FuzzCorpus, EveryInputRunsToItsEndAndLeavesNoFatalPending) {
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(GROLVANE_FUZZ_CORPUS)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << "no corpus in " << GROLVANE_FUZZ_CORPUS;
  const auto before = std::filesystem::current_path();
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    EXPECT_FALSE(gFatalPending);
    EXPECT_EQ(std::filesystem::current_path(), before);
  }
}
