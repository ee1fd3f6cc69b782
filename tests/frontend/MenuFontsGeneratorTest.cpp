// The generator without its fonts: it stops, naming the font it misses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace {

TEST(MenuFontsGenerator, MissingFontStopsTheGeneratorNamingIt) {
  TempFolder folder("fonts_missing");
  const std::string root = folder.Path();
  const std::string errors = root + "/errors.txt";
  const std::string command = "GROLVANE_FONT_DIR=\"" + root + "\" \"" + GROLVANE_GENDATA + "\" \"" +
                              root + "/out\" > /dev/null 2> \"" + errors + "\"";
  EXPECT_NE(std::system(command.c_str()), 0);
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("DejaVuSans.ttf"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("not found"), std::string::npos) << text.str();
}

}  // namespace
