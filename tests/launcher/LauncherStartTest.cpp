// The launcher's start-up over hand-written records and texts files.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "launcher/Launcher.h"
#include "launcher/LauncherHome.h"
#include "platform/launcher/LauncherPlatform.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

struct RecordCase {
  const char* name;
  const char* record;  // lines under [Grolvane]; nullptr = no record at all
  bool installed;
  bool damaged;
  const char* language;
};

TEST(LauncherStart, ReadInstallStateFollowsTheRecord) {
  const std::string longPath(256, 'p');
  const RecordCase cases[] = {
      {"only uninstall", "UninstallString=x --uninstall\n", true, true, "eng"},
      {"nothing", nullptr, false, false, "eng"},
      {"all", "UninstallString=u\nLanguage=deu\nInstallpath=/i\nSourcepath=/s\nFirstrun=NO\n", true,
       false, "deu"},
      {"long language", "UninstallString=u\nLanguage=engli\nInstallpath=/i\nSourcepath=/s\n", true, true,
       "eng"},
      {"unsafe language", "UninstallString=u\nLanguage=../x\nInstallpath=/i\nSourcepath=/s\n", true, true,
       "eng"},
      {"digits", "UninstallString=u\nLanguage=e1\nInstallpath=/i\nSourcepath=/s\n", true, true, "eng"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherHome home("launcher_state");
    if (c.record != nullptr) home.WriteRecord(c.record);
    const bool written = ReadInstallState();
    LoadTexts();
    EXPECT_EQ(written, c.record != nullptr);
    EXPECT_EQ(gLauncher.installed, c.installed);
    if (c.record != nullptr) {
      EXPECT_EQ(gLauncher.damaged, c.damaged);
    }
    EXPECT_EQ(gLauncher.language, c.language);
    EXPECT_EQ(gLauncher.texts.readme, std::string("readme-") + c.language + ".txt");
    const LauncherButton* b = gLauncher.buttons;
    EXPECT_EQ(b[BUTTON_INSTALL].visible, !c.installed);
    EXPECT_EQ(b[BUTTON_REINSTALL].visible, c.installed);
    EXPECT_EQ(b[BUTTON_PLAYGL].enabled, c.installed);
    EXPECT_EQ(b[BUTTON_PLAYGLIDE].enabled, c.installed);
    EXPECT_EQ(b[BUTTON_UNINSTALL].enabled, c.installed);
    EXPECT_EQ(b[BUTTON_PLAYD3D].enabled, 0);
    EXPECT_EQ(b[BUTTON_PLAYD3D].visible, 1);
    EXPECT_EQ(b[BUTTON_EXIT].enabled, 1);
    if (c.record == nullptr) {
      std::string here;
      ASSERT_TRUE(PlatformCurrentFolder(&here));
      EXPECT_EQ(gLauncher.sourcePath, here);
      EXPECT_TRUE(gLauncher.installPath.empty());
      EXPECT_FALSE(Exists(home.RecordPath())) << "no record may be created";
    }
  }
}

TEST(LauncherStart, OverlongValuesCountAsMissing) {
  LauncherHome home("launcher_long");
  home.WriteRecord("UninstallString=u\nLanguage=eng\nInstallpath=/" + std::string(255, 'a') +
                   "\nSourcepath=/" + std::string(254, 'b') + "\nFirstrun=YESS\n");
  ReadInstallState();
  EXPECT_TRUE(gLauncher.installPath.empty());
  EXPECT_EQ(gLauncher.sourcePath.size(), 255u);
  EXPECT_TRUE(gLauncher.damaged);
  EXPECT_FALSE(gLauncher.firstRun) << "a Firstrun value over 3 characters is missing";
}

TEST(LauncherStart, FirstrunBecomesNoKeepingEveryOtherLine) {
  LauncherHome home("launcher_firstrun");
  home.Write("home/config/grolvane/install.ini",
             "# kept\n[Other]\nFirstrun=YES\n[Grolvane]\nLanguage=eng\nFirstrun=YES\n\n[Tail]\nA=1\n");
  ReadInstallState();
  EXPECT_TRUE(gLauncher.firstRun);
  EXPECT_EQ(ReadFile(home.RecordPath()),
            "# kept\n[Other]\nFirstrun=YES\n[Grolvane]\nLanguage=eng\nFirstrun=NO\n\n[Tail]\nA=1\n");
  gLauncher = LauncherGlobals();
  ReadInstallState();
  EXPECT_FALSE(gLauncher.firstRun);
}

TEST(LauncherStart, TextsFollowTheProfileRules) {
  LauncherHome home("launcher_texts");
  home.WriteFullRecord();
  home.Write("install/texts.ini", "[eng]\nexit=From the installation\n");
  ReadInstallState();

  LoadTexts();  // only Installpath has texts.ini
  EXPECT_EQ(gLauncher.buttons[BUTTON_EXIT].caption, "From the installation");
  EXPECT_EQ(gLauncher.buttons[BUTTON_INSTALL].caption, "Install");

  home.Write("texts.ini", "[other]\r\nexit=Wrong section\r\n [ ENG ] \r\n  EXIT  =  \"Leave now\"  \r\n"
                          "windowtitle= 'Title ' \r\nplaygl=" + std::string(300, 'g') + "\r\n");
  LoadTexts();  // the current folder's wins
  EXPECT_EQ(gLauncher.buttons[BUTTON_EXIT].caption, "Leave now");
  EXPECT_EQ(gLauncher.texts.windowtitle, "Title ");
  EXPECT_EQ(gLauncher.buttons[BUTTON_PLAYGL].caption, std::string(255, 'g'));
  EXPECT_EQ(gLauncher.texts.corrupt, "Installation Error. Please Re-install the game.");
}

TEST(LauncherStart, MissingTextsLeaveEveryDefault) {
  LauncherHome home("launcher_defaults");
  home.WriteFullRecord();
  ReadInstallState();
  LoadTexts();
  const char* const captions[BUTTON_COUNT] = {"Install",     "Reinstall",   "Play D3D",  "Play Glide",
                                              "Play OpenGl", "View Readme", "Uninstall", "Exit"};
  for (int i = 0; i < BUTTON_COUNT; ++i) EXPECT_EQ(gLauncher.buttons[i].caption, captions[i]);
  const LauncherTexts& t = gLauncher.texts;
  EXPECT_EQ(t.filenotfound, "Fatal Error. File not found.");
  EXPECT_EQ(t.cantrunapp, "Fatal error. Cannot run the selected program.");
  EXPECT_EQ(t.insertcd, "Please insert the Tarvos cup CD-ROM.");
  EXPECT_EQ(t.internalerror, "There was an internal error. Please restart windows.");
  EXPECT_EQ(t.windowtitle, "Tarvos Cup Launcher ");
}

TEST(LauncherStart, DamagedInstallationWarnsOnce) {
  LauncherHome home("launcher_warn");
  home.WriteRecord("UninstallString=u\n");
  ReadInstallState();
  testing::internal::CaptureStderr();
  LoadTexts();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Grolvane: Installation Error. Please Re-install the game.\n");
}

TEST(LauncherStart, FirstRunDeletesTheHandOverFileAndProfilesOnce) {
  LauncherHome home("launcher_cleanup");
  home.WriteFullRecord("YES");
  const std::string restart = home.Write("install/Cfg/Restart.Cfg", "r");
  const std::string profileA = home.Write("install/Saved/Team One.sav", "a");
  const std::string profileB = home.Write("install/Saved/b.SAV", "b");
  const std::string keptData = home.Write("install/Saved/data/x.dat", "d");
  const std::string folderSav = home.Path("install/Saved/x.sav");
  home.Write("install/Saved/x.sav/inner", "i");
  const std::string outside = home.Write("outside.sav", "o");  // the current folder
  const std::string cfgKept = home.Write("install/Cfg/Other.cfg", "c");

  ReadInstallState();
  ASSERT_TRUE(gLauncher.firstRun);
  DeleteFirstRunFiles();
  EXPECT_FALSE(Exists(restart));
  EXPECT_FALSE(Exists(profileA));
  EXPECT_FALSE(Exists(profileB));
  EXPECT_TRUE(Exists(keptData));
  EXPECT_TRUE(Exists(folderSav + "/inner"));
  EXPECT_TRUE(Exists(outside));
  EXPECT_TRUE(Exists(cfgKept));

  gLauncher = LauncherGlobals();
  ReadInstallState();
  EXPECT_FALSE(gLauncher.firstRun) << "the next start finds NO";
}

TEST(LauncherStart, MissingSavedFolderSparesTheCurrentFolder) {
  LauncherHome home("launcher_nosaved");
  home.WriteFullRecord("YES");
  const std::string here = home.Write("mine.sav", "m");
  ReadInstallState();
  DeleteFirstRunFiles();
  EXPECT_TRUE(Exists(here));
}

TEST(LauncherStart, EmptyFoldersNeverReachTheRoot) {
  EXPECT_EQ(JoinPath("", "setup.sh"), "");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_FALSE(FileExists(""));
}

TEST(LauncherStart, OnlyOneInstanceHoldsTheLock) {
  LauncherHome home("launcher_lock");
  bool failed = true;
  EXPECT_FALSE(AcquireSingleInstance(&failed));
  EXPECT_FALSE(failed);
  EXPECT_TRUE(Exists(home.Path("run/quillornmutex.lock")));
  EXPECT_TRUE(AcquireSingleInstance(&failed)) << "a second open description cannot lock it";
  EXPECT_FALSE(failed);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(InstanceLockPath(), home.Path("home/config/grolvane/quillornmutex.lock"));
}

}  // namespace
