// The launcher's start-up over hand-written records and texts files.
#include <cstdlib>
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

// The game played with ./run.sh saves into the installation folder the
// launcher's first run would clean up: whatever it finds there is the
// player's, and stays.
struct SavedFilesCase {
  const char* name;
  const char* file;  // under the installation folder
};
const SavedFilesCase SavedFilesCases[] = {
    {"hand-over file only", "install/Cfg/Restart.Cfg"},
    {"profile only", "install/Saved/Team One.sav"},
    {"profile in other case", "install/saved/b.SAV"},
};

TEST(LauncherStart, FirstRunKeepsThePlayersSavedFiles) {
  for (const SavedFilesCase& c : SavedFilesCases) {
    SCOPED_TRACE(c.name);
    LauncherHome home("launcher_cleanup");
    home.WriteFullRecord("YES");
    const std::string kept = home.Write(c.file, "mine");
    const std::string keptData = home.Write("install/Saved/data/x.dat", "d");
    ReadInstallState();
    ASSERT_TRUE(gLauncher.firstRun);
    EXPECT_TRUE(InstallationHoldsSavedFiles());
    DeleteFirstRunFiles();
    EXPECT_EQ(ReadFile(kept), "mine");
    EXPECT_TRUE(Exists(keptData));

    gLauncher = LauncherGlobals();
    ReadInstallState();
    EXPECT_FALSE(gLauncher.firstRun) << "the next start finds NO";
  }
}

TEST(LauncherStart, FirstRunKeepsHandOverFileAndProfilesTogether) {
  LauncherHome home("launcher_cleanup_all");
  home.WriteFullRecord("YES");
  const std::string restart = home.Write("install/Cfg/Restart.Cfg", "r");
  const std::string profileA = home.Write("install/Saved/Team One.sav", "a");
  const std::string profileB = home.Write("install/Saved/b.SAV", "b");
  const std::string cfgKept = home.Write("install/Cfg/Other.cfg", "c");
  ReadInstallState();
  DeleteFirstRunFiles();
  EXPECT_TRUE(Exists(restart));
  EXPECT_TRUE(Exists(profileA));
  EXPECT_TRUE(Exists(profileB));
  EXPECT_TRUE(Exists(cfgKept));
}

TEST(LauncherStart, FoldersNamedLikeProfilesAreNoSavedFiles) {
  LauncherHome home("launcher_cleanup_folder");
  home.WriteFullRecord("YES");
  home.Write("install/Saved/x.sav/inner", "i");
  home.Write("install/Saved/data/x.dat", "d");
  ReadInstallState();
  EXPECT_FALSE(InstallationHoldsSavedFiles());
  DeleteFirstRunFiles();
  EXPECT_TRUE(Exists(home.Path("install/Saved/x.sav/inner")));
}

// setup.sh run from a scratch copy of the source folder whose install steps
// do nothing; the installation folder is its data/. Result: the exit status.
int RunSetup(const LauncherHome& home) {
  const char* source = std::getenv("GROLVANE_SOURCE_DIR");
  if (source == nullptr) {
    ADD_FAILURE() << "GROLVANE_SOURCE_DIR is not set";
    return -1;
  }
  home.Write("source/setup.sh", ReadFile(std::string(source) + "/setup.sh"));
  home.Write("source/tools/scripts/install.sh", "install_game() { :; }\n");
  home.Write("source/data/.keep", "");
  const std::string command = "bash '" + home.Path("source/setup.sh") + "' >/dev/null";
  return std::system(command.c_str());
}

struct SetupCase {
  const char* name;
  const char* savedFile;  // under the installation folder; nullptr = none
  const char* oldRecord;  // the record before setup.sh; nullptr = none
  bool firstRun;
};
const SetupCase SetupCases[] = {
    {"new installation", nullptr, nullptr, true},
    {"profile from ./run.sh", "source/data/Saved/Team One.sav", nullptr, false},
    {"best times from ./run.sh", "source/data/cfg/restart.cfg", nullptr, false},
    {"played before the launcher's first start", "source/data/saved/p.SAV",
     "Installpath=x\nFirstrun=YES\n", false},
    {"re-run after the first start", nullptr, "Installpath=x\nFirstrun=NO\n", false},
};

TEST(LauncherStart, SetupMakesAFirstRunOnlyOfAnInstallationWithoutSavedFiles) {
  for (const SetupCase& c : SetupCases) {
    SCOPED_TRACE(c.name);
    LauncherHome home("launcher_setup");
    const std::string saved = c.savedFile != nullptr ? home.Write(c.savedFile, "mine") : "";
    if (c.oldRecord != nullptr) home.WriteRecord(c.oldRecord);
    ASSERT_EQ(RunSetup(home), 0);
    ReadInstallState();
    EXPECT_TRUE(gLauncher.installed);
    EXPECT_EQ(gLauncher.firstRun, c.firstRun);
    if (gLauncher.installed && gLauncher.firstRun) DeleteFirstRunFiles();
    if (!saved.empty()) {
      EXPECT_EQ(ReadFile(saved), "mine");
    }
  }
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
