// The section and key reader: one fixture table over CR LF and LF files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/CfgReader.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

// Sections and keys of every rule, written with the line end `eol`:
// - "Colour" sits in [Other] before [General]: only the asked section counts;
// - "LongName" comes before "Name": a key matches only at a line's start;
// - "Bracket" holds a '[' after a letter, which does not end the section;
// - in [Ends] a '[' after a space ends the section, hiding "After";
// - "Only" lies in a later section than [General];
// - the last line has no line end.
std::string Fixture(const std::string& eol) {
  return "; catalogue" + eol +
         "[Other]" + eol +
         "Colour=red" + eol +
         "[General]" + eol +
         "LongName=tail of a longer key" + eol +
         "Name=Grolvane" + eol +
         "Empty=" + eol +
         "Spaced= leading space ; comment stays" + eol +
         "Colour=blue" + eol +
         "Bracket=a[1]" + eol +
         "Long=" + std::string(600, 'x') + eol +
         "Fits=" + std::string(510, 'y') + eol +
         "[Ends]" + eol +
         "Note=x [y]" + eol +
         "After=hidden" + eol +
         "[Later]" + eol +
         "Only=later" + eol +
         "[Last]" + eol +
         "NoEnd=xyz";
}

struct Query {
  const char* section;
  const char* key;
  std::string value;  // "dflt" = the default
};

const Query kQueries[] = {
    {"Other", "Colour", "red"},
    {"General", "Colour", "blue"},
    {"General", "Name", "Grolvane"},
    {"General", "LongName", "tail of a longer key"},
    {"General", "Empty", ""},
    {"General", "Spaced", " leading space ; comment stays"},
    {"General", "Bracket", "a[1]"},
    {"General", "Long", std::string(511, 'x')},
    {"General", "Fits", std::string(510, 'y')},
    {"General", "name", "dflt"},
    {"General", "Only", "dflt"},
    {"General", "Missing", "dflt"},
    {"Ends", "Note", "x [y]"},
    {"Ends", "After", "dflt"},
    {"Later", "Only", "later"},
    {"Last", "NoEnd", "xyz"},
    {"Gen", "Name", "dflt"},
    {"Nowhere", "Name", "dflt"},
};

class CfgReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformResetMessages();
    gFatalPending = false;
  }

  void TearDown() override {
    PlatformResetMessages();
    gFatalPending = false;
  }

  // One query on a fresh field set; the reader is reused across queries.
  int Ask(const char* file, const char* section, const char* key) {
    std::snprintf(reader_->fileName, sizeof reader_->fileName, "%s", file);
    std::snprintf(reader_->section, sizeof reader_->section, "%s", section);
    std::snprintf(reader_->key, sizeof reader_->key, "%s", key);
    return reader_->GetValue();
  }

  // On the heap alone, so that a copy past the value buffer meets ASan's redzone.
  std::unique_ptr<CfgReader> reader_ = std::make_unique<CfgReader>();
  TempFolder folder_{"cfgreader", TempFolder::ENTER};
};

TEST_F(CfgReaderTest, FixtureTableOverCrLfAndLfFiles) {
  for (const char* eol : {"\r\n", "\n"}) {
    const std::string text = Fixture(eol);
    folder_.Write("cfg/test.cfg", text);
    std::snprintf(reader_->defaultValue, sizeof reader_->defaultValue, "dflt");
    for (const Query& q : kQueries) {
      SCOPED_TRACE(std::string(q.section) + "/" + q.key + (eol[0] == '\r' ? " CRLF" : " LF"));
      const int result = Ask("Cfg\\Test.cfg", q.section, q.key);
      EXPECT_EQ(std::string(reader_->value), q.value);
      EXPECT_EQ(reader_->valueLength, int32_t(q.value.size()));
      EXPECT_EQ(result, q.value == "dflt" ? 0 : int(text.size()));
    }
  }
  EXPECT_FALSE(gFatalPending);
}

TEST_F(CfgReaderTest, DefaultIsEmptyAfterConstruction) {
  folder_.Write("cfg/test.cfg", Fixture("\r\n"));
  EXPECT_EQ(Ask("cfg/test.cfg", "General", "Missing"), 0);
  EXPECT_STREQ(reader_->value, "");
  EXPECT_EQ(reader_->valueLength, 0);
}

TEST_F(CfgReaderTest, EmptySectionOrKeyLeavesTheOutputs) {
  folder_.Write("cfg/test.cfg", Fixture("\r\n"));
  ASSERT_NE(Ask("cfg/test.cfg", "General", "Name"), 0);
  EXPECT_EQ(Ask("cfg/test.cfg", "General", ""), 0);
  EXPECT_EQ(Ask("cfg/test.cfg", "", "Name"), 0);
  EXPECT_STREQ(reader_->value, "Grolvane");
  EXPECT_EQ(reader_->valueLength, 8);
}

TEST_F(CfgReaderTest, EmptyFileGivesTheDefault) {
  folder_.Write("cfg/test.cfg", "");
  std::snprintf(reader_->defaultValue, sizeof reader_->defaultValue, "none");
  EXPECT_EQ(Ask("cfg/test.cfg", "General", "Name"), 0);
  EXPECT_STREQ(reader_->value, "none");
  EXPECT_EQ(reader_->valueLength, 4);
}

TEST_F(CfgReaderTest, MissingFileTakesTheFatalPathAndLeavesTheValue) {
  folder_.Write("cfg/test.cfg", Fixture("\r\n"));
  ASSERT_NE(Ask("cfg/test.cfg", "General", "Name"), 0);
  EXPECT_EQ(Ask("cfg/absent.cfg", "General", "Colour"), 0);
  EXPECT_TRUE(gFatalPending);
  EXPECT_STREQ(reader_->value, "Grolvane");
}

TEST_F(CfgReaderTest, InputsFilledToTheBrimAreBounded) {
  folder_.Write("cfg/test.cfg", Fixture("\r\n"));
  std::memset(reader_->defaultValue, 'd', sizeof reader_->defaultValue);
  std::memset(reader_->key, 'k', sizeof reader_->key);
  std::snprintf(reader_->fileName, sizeof reader_->fileName, "cfg/test.cfg");
  std::snprintf(reader_->section, sizeof reader_->section, "General");
  EXPECT_EQ(reader_->GetValue(), 0);
  EXPECT_EQ(std::string(reader_->value), std::string(CFG_NAME_SIZE, 'd'));
}

}  // namespace
