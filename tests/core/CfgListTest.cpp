// The name = value list: parsing rules, typed getters with defaults, Set.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/CfgList.h"
#include "core/Log.h"
#include "platform/Platform.h"

namespace {

// Every parsing rule in one file: CR LF and LF lines, comments, blanks around
// names and values, duplicates, a tab inside a name, no final line feed.
const char kFixture[] =
    "; a comment line = not an entry\r\n"
    "Width = 640 ; screen\r\n"
    "Height=480\n"
    "\tIndented  =  spaced value  \r\n"
    "Empty=\n"
    "EmptyCrLf=   \r\n"
    "=5\n"
    "   = 6\n"
    "no equals sign on this line\n"
    "width2=1\n"
    "WIDTH2=2\n"
    "a\t= tabbed\n"
    "semi;colon = in the name\n"
    "Big=70000\n"
    "AllBits=65535\n"
    "Negative=-3\n"
    "FloatInt=2000.000000\n"
    "Float=3.25\r\n"
    "Exponent=-1.5e2xyz\n"
    "Text=abc\n"
    "Case = MiXeD Case ; the value keeps its case\n"
    "Yes=yes\n"
    "No=n\n"
    "TrueWord=TRUE\n"
    "False=f\n"
    "Other=maybe\n"
    "last=end";

enum Getter { STRING, INT, FLOAT, BOOL };

struct Expectation {
  const char* name;
  Getter getter;
  const char* expected;  // STRING: the text ("<default>" for the default)
  double number;         // INT, FLOAT, BOOL: the value
};

const Expectation kExpectations[] = {
    {"Width", STRING, "640", 0},
    {"WIDTH", INT, nullptr, 640},
    {"height", INT, nullptr, 480},
    {"Indented", STRING, "spaced value", 0},
    {"Empty", STRING, "<default>", 0},
    {"Empty", INT, nullptr, -7},
    {"EmptyCrLf", STRING, "<default>", 0},
    {"width2", INT, nullptr, 2},
    {"a\t", STRING, "tabbed", 0},
    {"a", STRING, "<default>", 0},
    {"semi;colon", STRING, "in the name", 0},
    {"Big", INT, nullptr, 4464},
    {"AllBits", INT, nullptr, -1},
    {"Negative", INT, nullptr, -3},
    {"FloatInt", INT, nullptr, 2000},
    {"FloatInt", FLOAT, nullptr, 2000.0},
    {"Float", FLOAT, nullptr, 3.25},
    {"Exponent", FLOAT, nullptr, -150.0},
    {"Text", INT, nullptr, 0},
    {"Text", FLOAT, nullptr, 0.0},
    {"Missing", FLOAT, nullptr, -7},
    {"case", STRING, "MiXeD Case", 0},
    {"Yes", BOOL, nullptr, 1},
    {"No", BOOL, nullptr, 0},
    {"TrueWord", BOOL, nullptr, 1},
    {"False", BOOL, nullptr, 0},
    {"Other", BOOL, nullptr, -7},
    {"Empty", BOOL, nullptr, -7},
    {"Missing", BOOL, nullptr, -7},
    {"LAST", STRING, "end", 0},
};

int NodeCount(const CfgList& list) {
  int count = 0;
  for (const CfgList::Node* node = list.head; node != nullptr; node = node->next) ++count;
  return count;
}

void ExpectValue(const CfgList& list, const Expectation& e) {
  SCOPED_TRACE(std::string("name \"") + e.name + "\"");
  switch (e.getter) {
    case STRING:
      EXPECT_STREQ(list.GetString(e.name, "<default>"), e.expected);
      break;
    case INT:
      EXPECT_EQ(list.GetInt(e.name, -7), int16_t(e.number));
      break;
    case FLOAT:
      EXPECT_EQ(list.GetFloat(e.name, -7.0f), float(e.number));
      break;
    case BOOL:
      EXPECT_EQ(list.GetBool(e.name, -7), int(e.number));
      break;
  }
}

TEST(CfgListTest, ParsesEveryLineRule) {
  CfgList list;
  list.Parse(kFixture);
  for (const Expectation& e : kExpectations) ExpectValue(list, e);
  // The comment, "=5", "   = 6" and the line without '=' make no node, and
  // WIDTH2 replaces width2.
  EXPECT_EQ(NodeCount(list), 22);
  EXPECT_EQ(list.Find(""), nullptr);
  EXPECT_STREQ(list.head->name, "last") << "new names go to the head";
  list.Free();
}

TEST(CfgListTest, SetReplacesAndIgnoresEmptyNames) {
  CfgList list;
  list.Set("Width", "640");
  list.Set("WIDTH", "800");
  list.Set("", "1");
  list.Set(nullptr, "1");
  EXPECT_EQ(NodeCount(list), 1);
  EXPECT_STREQ(list.head->name, "Width") << "the first spelling is kept";
  EXPECT_EQ(list.GetInt("width", 0), 800);
  list.Set("Width", "");
  EXPECT_STREQ(list.GetString("Width", "dflt"), "dflt");
  list.Free();
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.GetInt("Width", 5), 5);
}

TEST(CfgListTest, NamesCompareWithoutCaseButWholly) {
  EXPECT_TRUE(StrEqualNoCase("Cfg_Width", "cFG_wIDTH"));
  EXPECT_TRUE(StrEqualNoCase("", ""));
  EXPECT_FALSE(StrEqualNoCase("Width", "Width2"));
  EXPECT_FALSE(StrEqualNoCase("Width2", "Width"));
  EXPECT_FALSE(StrEqualNoCase("[", "{")) << "only letters change case";
}

TEST(CfgListTest, LoadReadsAFileAndAMissingOneIsFatal) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("grolvane_cfg_" + std::to_string(std::random_device{}()) + ".cfg");
  std::ofstream(path, std::ios::binary) << "Width = 640\r\nHeight=480";
  PlatformForgetDirectories();
  CfgList list;
  EXPECT_EQ(list.Load(path.c_str()), 1);
  EXPECT_EQ(list.GetInt("width", 0), 640);
  EXPECT_EQ(list.GetInt("height", 0), 480);
  std::filesystem::remove(path);

  gFatalPending = false;
  testing::internal::CaptureStderr();
  EXPECT_EQ(list.Load("no/such/file.cfg"), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(list.GetInt("width", 0), 640) << "the list keeps what it had";
  gFatalPending = false;
  PlatformResetMessages();
  list.Free();
}

}  // namespace
