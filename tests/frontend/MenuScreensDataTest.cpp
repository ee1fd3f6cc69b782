// The generated Cfg/Menu.cfg through the screens' loader: all 40 screens
// load whole (nothing cut), the screens the code gives a role have their
// layouts, every option id and every button target is on some screen,
// every screen can be reached from the main menu and left with Back, and
// each names one of the background families. The help's Controls page and
// the player's readme name every race key a player needs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"

namespace {

class MenuScreensData : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    for (int n = 0; n < MENU_SCREEN_COUNT; ++n) screens_[n].Load(n);
    ASSERT_FALSE(gFatalPending);
  }

  // The items the loader fills: default buttons and text items.
  template <typename Visit>
  void ForEachItem(Visit visit) const {
    for (int n = 0; n < MENU_SCREEN_COUNT; ++n) {
      const MenuScreen& s = screens_[n];
      for (int i = 0; i < s.defaultButtons + s.textItems; ++i) visit(n, i, s.items[i]);
    }
  }

  MenuScreen screens_[MENU_SCREEN_COUNT];
};

TEST_F(MenuScreensData, EveryScreenLoadsWholeWithTitleAndBackground) {
  const std::set<std::string> families = {"main",     "options", "event",   "drive",
                                          "garage",   "vehicle", "crew",    "network",
                                          "showroom", "tables",  "info"};
  for (int n = 0; n < MENU_SCREEN_COUNT; ++n) {
    SCOPED_TRACE(n);
    const MenuScreen& s = screens_[n];
    EXPECT_EQ(s.cutEntries, 0);
    EXPECT_GE(s.defaultButtons, 2);
    EXPECT_STRNE(s.title, "");
    const std::string background = s.background;
    ASSERT_GT(background.size(), 9u);
    EXPECT_EQ(background.substr(0, 5), "Menu/");
    EXPECT_EQ(families.count(background.substr(5, background.size() - 9)), 1u) << background;
    // Labels for every field that shows one, help for every menu row.
    for (int f = 0; f < s.optionFields; ++f) {
      const int id = s.fields[f].id;
      const bool labelled = s.layout == 1 ? id != 255 : (id >= 129 && id <= 254) || id == 512;
      if (labelled) {
        EXPECT_STRNE(s.fields[f].label, "") << f;
      }
    }
    for (int k = 0; k < s.textItems; ++k) {
      EXPECT_STRNE(s.items[s.defaultButtons + k].caption, "") << k;
      EXPECT_STRNE(s.items[s.defaultButtons + k].info, "") << k;
    }
    const MenuItem& last = s.items[s.defaultButtons - 1];
    if (last.target == TARGET_START_RACE) {
      EXPECT_STREQ(last.caption, "Drive");
    }
  }
  // No line is longer than the configuration reader takes.
  std::ifstream file("Cfg/Menu.cfg", std::ios::binary);
  ASSERT_TRUE(file.good());
  std::string line;
  while (std::getline(file, line)) EXPECT_LT(line.size(), 512u) << line.substr(0, 40);
}

TEST_F(MenuScreensData, ScreensWithARoleHaveItsLayout) {
  const struct {
    int layout;
    std::vector<int> screens;
  } roles[] = {
      {0, {0, 1, 2, 3, 5, 12, 15, 20, 22, 28, 30}},
      {2, {23}},  // the text inputs step only up
      {3, {16, 21, 24, 25}},
      {4, {17, 18, 19}},  // key bindings without a left arrow
      {5, {26, 27, 29}},
  };
  for (const auto& role : roles) {
    for (int n : role.screens) EXPECT_EQ(screens_[n].layout, role.layout) << n;
  }
  EXPECT_NE(screens_[7].layout, 0);
  // The profile lists: eight rows and one more, empty rows named.
  for (int n : {15, 30}) {
    EXPECT_EQ(screens_[n].textItems, 9) << n;
    EXPECT_STRNE(screens_[n].emptyText, "") << n;
  }
  EXPECT_EQ(screens_[20].textItems, 5);
  EXPECT_STRNE(screens_[20].emptyText, "");
  EXPECT_STRNE(screens_[21].readyTexts[0], "");
  EXPECT_STRNE(screens_[21].readyTexts[1], "");
  EXPECT_EQ(screens_[21].optionFields, 5);
  EXPECT_GE(screens_[2].textItems, 7);
  EXPECT_GE(screens_[5].textItems, 5);
  EXPECT_GE(screens_[1].textItems, 3);
  EXPECT_EQ(screens_[28].textItems, 2);

  // Screen 22 lists the championships.
  const auto frontEnd = std::make_unique<FrontEnd>();
  ASSERT_EQ(screens_[22].textItems, frontEnd->lastChampionship + 1);
  for (int k = 0; k <= frontEnd->lastChampionship; ++k) {
    EXPECT_STREQ(screens_[22].items[screens_[22].defaultButtons + k].caption, frontEnd->championships[k].name);
  }
}

TEST_F(MenuScreensData, EveryOptionAndEveryTargetIsOnSomeScreen) {
  std::set<int> ids;
  for (const MenuScreen& s : screens_) {
    for (int f = 0; f < s.optionFields; ++f) {
      const int id = s.fields[f].id;
      ids.insert(id >= 129 && id <= 254 ? id - 128 : id);
    }
  }
  for (int id = 0; id <= 78; ++id) EXPECT_EQ(ids.count(id), 1u) << "option " << id;
  for (int id = 256; id <= 262; ++id) EXPECT_EQ(ids.count(id), 1u) << "option " << id;

  std::set<int> targets;
  ForEachItem([&](int n, int i, const MenuItem& item) {
    // The pointer cannot press an item going to screen 0.
    EXPECT_NE(item.target, 0) << "screen " << n << " item " << i;
    targets.insert(item.target);
  });
  // 250 and 251 are the arrow items the screen builder adds.
  for (int code : {125, 126, 127, 128, 248, 249, 252, 253, 254, 255, 256, 257}) {
    EXPECT_EQ(targets.count(code), 1u) << "target " << code;
  }
  EXPECT_NE(targets.lower_bound(129), targets.lower_bound(248)) << "a sub-screen code";
  EXPECT_NE(targets.lower_bound(1), targets.lower_bound(40)) << "a screen";
}

TEST_F(MenuScreensData, EveryScreenIsReachedAndHasBack) {
  // Where an item leads: a screen, a sub-screen, or the first own button's.
  const auto leadsTo = [&](const MenuScreen& s, int target) {
    if (target == 252) target = s.items[s.defaultButtons].target;
    if (target >= 129 && target < 129 + MENU_SCREEN_COUNT) target -= 128;
    return target < MENU_SCREEN_COUNT ? target : -1;
  };
  // The main menu, and the screens the return from a race opens.
  std::vector<int> open = {0, 2, 24, 25, 27};
  std::set<int> reached(open.begin(), open.end());
  while (!open.empty()) {
    const MenuScreen& s = screens_[open.back()];
    open.pop_back();
    for (int i = 0; i < s.defaultButtons + s.textItems; ++i) {
      const int next = leadsTo(s, s.items[i].target);
      if (next >= 0 && reached.insert(next).second) open.push_back(next);
    }
  }
  for (int n = 0; n < MENU_SCREEN_COUNT; ++n) {
    EXPECT_EQ(reached.count(n), 1u) << "screen " << n;
    if (n == 0) continue;
    bool back = false;
    for (int i = 0; i < screens_[n].defaultButtons; ++i) back |= screens_[n].items[i].target == TARGET_PARENT;
    EXPECT_TRUE(back) << "screen " << n;
  }
}

// New profile, then Continue and Continue again: every Continue leads on,
// none back to the new profile, and the outfit is chosen before the profile
// is first saved (on leaving the new-profile screen).
TEST_F(MenuScreensData, TheNewProfileContinuesWithoutComingBack) {
  const MenuScreen& newProfile = screens_[23];
  std::set<int> ids;
  for (int f = 0; f < newProfile.optionFields; ++f) ids.insert(newProfile.fields[f].id);
  for (int id : {158, 194, 198, 159, 195, 197, 196, 199, 201, 200}) EXPECT_EQ(ids.count(id), 1u) << id;

  int parent[MENU_SCREEN_COUNT] = {};
  parent[23] = 1;
  int screen = 23;
  for (int step = 0; step < 4; ++step) {
    const MenuScreen& s = screens_[screen];
    int target = s.items[s.defaultButtons - 1].target;  // Continue
    if (target >= 129 && target < 129 + MENU_SCREEN_COUNT) target -= 128;
    int next = -1;
    if (target == 253) {  // back to the parent, then its confirm
      next = parent[screen];
    } else if (target > 0 && target < MENU_SCREEN_COUNT) {
      next = target;
      parent[next] = screen;
    }
    if (next < 0) break;
    EXPECT_NE(next, 23) << "Continue on screen " << screen << " leads back to the new profile";
    if (next == 23) break;
    screen = next;
  }
}

// The race keys that no options screen shows (the cameras, the next car,
// the chase camera's height, respawn, pause) and the key that rights an
// overturned car are on the help's Controls page and in the readme; the
// controls screen names that key's binding as the help does.
TEST_F(MenuScreensData, TheHelpAndTheReadmeNameTheRaceKeys) {
  const MenuScreen& help = screens_[33];
  int page = -1;
  for (int k = 0; k < help.textItems; ++k) {
    const MenuItem& item = help.items[help.defaultButtons + k];
    if (std::string(item.caption) == "Controls") page = item.target - 128;
  }
  ASSERT_GT(page, 0) << "the help menu has a Controls page";
  ASSERT_LT(page, MENU_SCREEN_COUNT);
  std::string text;
  for (int f = 0; f < screens_[page].optionFields; ++f) text += std::string(screens_[page].fields[f].label) + " ";
  std::ifstream file("readme-eng.txt", std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const char* key : {"F1 ", "F2 ", "F3 ", "F4 ", "F5 ", "F6 ", "F8 ", "Num +", "Num -", "Backspace",
                          "Enter (Recover)", "Esc"}) {
    EXPECT_NE(text.find(key), std::string::npos) << "help: " << key;
    EXPECT_NE(readme.find(key), std::string::npos) << "readme: " << key;
  }
  bool recover = false;
  for (int f = 0; f < screens_[19].optionFields; ++f) {
    recover |= screens_[19].fields[f].id == 172 && std::string(screens_[19].fields[f].label) == "Recover";
  }
  EXPECT_TRUE(recover) << "the controls screen's Enter binding (drive switch bit 7) is Recover";
}

}  // namespace
