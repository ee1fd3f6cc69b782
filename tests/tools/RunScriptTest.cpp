// run.sh as the README's recording recipe starts it, from the source folder
// with a relative ALSOFT_CONF: the script changes into data/ before it starts
// the game, and the game must still find the configuration. The script runs
// in a scratch copy of the source folder whose install steps do nothing and
// whose "game" copies the configuration it was given into data/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RunScript, RelativeAlsoftConfReachesTheGameInTheDataFolder) {
  const char* source = std::getenv("GROLVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  TempFolder tree("run_script");
  const fs::path root = tree.Path();
  std::error_code error;
  fs::copy_file(fs::path(source) / "run.sh", root / "run.sh", error);
  ASSERT_FALSE(error) << error.message();
  tree.Write("tools/scripts/install.sh", "install_game() { :; }\n");
  const std::string conf = "drivers = wave\n";
  tree.Write("tools/alsoft-wave.conf", conf);
  tree.Write("data/.keep", "");
  const std::string game = tree.Write("build/release/Grolvane_gl",
                                      "#!/bin/sh\ncat \"$ALSOFT_CONF\" > conf-seen\n");
  fs::permissions(game, fs::perms::owner_all, fs::perm_options::add, error);
  ASSERT_FALSE(error) << error.message();

  const std::string command =
      "cd '" + root.string() + "' && ALSOFT_CONF=tools/alsoft-wave.conf bash ./run.sh 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Read(root / "data" / "conf-seen"), conf);
}

}  // namespace
