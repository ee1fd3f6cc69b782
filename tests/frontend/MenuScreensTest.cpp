// The menu screens' loader on a hand-built Cfg\Menu.cfg: the default-button
// set each layout takes, text items, field places and labels per layout,
// the Drive caption, the lobby's and the information pages' lines, the
// capacities and the entries cut at them, empty and missing values.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Log.h"
#include "frontend/MenuScreen.h"
#include "support/TempFolder.h"

namespace {

std::string Repeat(const std::string& entry, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i == 0 ? "" : ",") + entry;
  return list;
}

std::string MenuFile() {
  return "[MenuDefaultButtons]\n"
         "Text=Back,Quit\nNext=127,254\nAlign=0,2\nTxtID=7,11,15\n"
         "[FieldDefaultButtons]\n"
         "Text=Back,Continue\nNext=127,253\nAlign=1,3\nTxtID=7,11\n"
         "[TablesDefaultButtons]\n"
         "Text=Back,Reset\nNext=127,248\nAlign=0,2\nTxtID=8,12\n"
         "[OptionDefaultButtons]\n"
         "Text=Back,Go\nNext=127,126\nAlign=0,2\nTxtID=9,13\n"
         // A menu.
         "[Menu0]\nDefaultButtons=0\nInfo=First help,Second help\nNext=2,125\n"
         "Text=One,Two\nEmpty=Nobody\nStatus=Main menu\nTGA_Name=main\n"
         // An empty Info still writes one empty info text.
         "[Menu1]\nDefaultButtons=0\nInfo=\nNext=3\nText=Only\nStatus=One\nTGA_Name=main\n"
         // A field list whose second field takes no label.
         "[Menu2]\nDefaultButtons=1\nWork=5,255,7\nNext=7\nText=Units,Resolution,Spare\n"
         "Status=Fields\nTGA_Name=options\n"
         // A two-column list with Drive.
         "[Menu3]\nDefaultButtons=2\nWork=140,12,512\nNext=126\nDrive=Drive now\n"
         "Text=Labelled,Static\nStatus=Event\nTGA_Name=event\n"
         // An option list of 14 fields; its button set ends in 126.
         "[Menu4]\nDefaultButtons=4\nWork=" + Repeat("3", 14) + "\nDrive=Start\nStatus=Keys\n"
         "TGA_Name=options\n"
         // An information page.
         "[Menu5]\nDefaultButtons=5\nNext=4\nText=Line one,Line two,Line three\nStatus=Page\n"
         "TGA_Name=info\n"
         // Best times and standings.
         "[Menu16]\nDefaultButtons=3\nStatus=Best\nWork=512,74\nText=Head,Terrain\nTGA_Name=tables\n"
         "[Menu24]\nDefaultButtons=3\nStatus=Standings\nNext=4\nText=Head,Driver,Points\n"
         "TGA_Name=tables\n"
         // The lobby: labels without place, two ready texts.
         "[Menu21]\nDefaultButtons=3\nStatus=Lobby\nNext=126\nDrive=Race\n"
         "Text=Game:,Terrain:,Player\nReadyText=Ready,Waiting,Extra\nTGA_Name=network\n"
         // An unknown layout: the field buttons and the background only.
         "[Menu6]\nDefaultButtons=9\nStatus=Never read\nWork=1\nTGA_Name=odd\n"
         // Lists and texts beyond their tables.
         "[Menu7]\nDefaultButtons=0\nNext=" + Repeat("5", 70) + "\nText=" + Repeat("Row", 70) +
         "\nStatus=" + std::string(300, 'S') + "\nEmpty=" + std::string(40, 'E') + "\nTGA_Name=main\n"
         "[Menu8]\nDefaultButtons=1\nWork=" + Repeat("6", 30) + "\nNext=3\nText=" +
         std::string(40, 'L') + "\nTGA_Name=options\n"
         // Missing keys read as one empty entry.
         "[Menu9]\nDefaultButtons=1\n";
}

struct LoaderCase {
  const char* name;
  int screen;
  std::function<void(const MenuScreen&)> check;
};

const LoaderCase kCases[] = {
    {"a menu takes the menu buttons, its texts, targets and background", 0,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.layout, 0);
       // The button count is that of TxtID.
       ASSERT_EQ(s.defaultButtons, 3);
       EXPECT_STREQ(s.items[0].caption, "Back");
       EXPECT_EQ(s.items[1].target, 254);
       EXPECT_EQ(s.items[1].alignment, 2);
       EXPECT_EQ(s.items[2].sprite, 15);
       EXPECT_EQ(s.items[0].selectable, 1);
       EXPECT_EQ(s.textItems, 2);
       EXPECT_STREQ(s.items[3].caption, "One");
       EXPECT_STREQ(s.items[4].info, "Second help");
       EXPECT_EQ(s.items[3].target, 2);
       EXPECT_EQ(s.items[4].target, 125);
       EXPECT_STREQ(s.emptyText, "Nobody");
       EXPECT_STREQ(s.title, "Main menu");
       EXPECT_STREQ(s.background, "Menu/main.tga");
       EXPECT_EQ(s.optionFields, 0);
       EXPECT_EQ(s.cutEntries, 0);
     }},
    {"an empty Info value writes one empty info text", 1,
     [](const MenuScreen& s) {
       EXPECT_STREQ(s.items[3].info, "");
       EXPECT_EQ(s.textItems, 1);
     }},
    {"a field list places its fields, skips id 255 for labels and takes Next", 2,
     [](const MenuScreen& s) {
       ASSERT_EQ(s.defaultButtons, 2);
       EXPECT_EQ(s.items[1].target, 7);
       EXPECT_EQ(s.items[1].alignment, 3);
       ASSERT_EQ(s.optionFields, 3);
       for (int k = 0; k < 3; ++k) {
         EXPECT_FLOAT_EQ(s.fields[k].x, -74.0f);
         EXPECT_FLOAT_EQ(s.fields[k].y, -192.0f + 30 * k);
         EXPECT_FLOAT_EQ(s.fields[k].width, 274.0f);
         EXPECT_FLOAT_EQ(s.fields[k].height, 22.0f);
         EXPECT_EQ(s.fields[k].leftArrow, -1);
       }
       EXPECT_STREQ(s.fields[0].label, "Units");
       EXPECT_STREQ(s.fields[1].label, "");
       EXPECT_STREQ(s.fields[2].label, "Resolution");
       // "Spare" has no field left.
       EXPECT_EQ(s.cutEntries, 1);
     }},
    {"a two-column list shifts its labelled fields and names its Drive", 3,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.items[1].target, 126);
       EXPECT_STREQ(s.items[1].caption, "Drive now");
       ASSERT_EQ(s.optionFields, 3);
       EXPECT_FLOAT_EQ(s.fields[0].x, -296.0f + 70);
       EXPECT_FLOAT_EQ(s.fields[0].width, 284.0f - 70);
       EXPECT_STREQ(s.fields[0].label, "Labelled");
       EXPECT_FLOAT_EQ(s.fields[1].x, -296.0f);
       EXPECT_STREQ(s.fields[1].label, "");
       EXPECT_STREQ(s.fields[2].label, "Static");
       EXPECT_FLOAT_EQ(s.fields[2].y, -204.0f + 60);
       EXPECT_EQ(s.cutEntries, 0);
     }},
    {"an option list fills a second column after twelve fields", 4,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.items[0].sprite, 9);
       EXPECT_STREQ(s.items[1].caption, "Start");
       ASSERT_EQ(s.optionFields, 14);
       for (int k = 0; k < 12; ++k) {
         EXPECT_FLOAT_EQ(s.fields[k].x, -296.0f) << k;
         EXPECT_FLOAT_EQ(s.fields[k].y, -204.0f + 30 * k) << k;
       }
       EXPECT_FLOAT_EQ(s.fields[11].y, 126.0f);
       EXPECT_FLOAT_EQ(s.fields[12].x, 12.0f);
       EXPECT_FLOAT_EQ(s.fields[12].y, -205.0f);
       EXPECT_FLOAT_EQ(s.fields[13].x, 12.0f);
       EXPECT_FLOAT_EQ(s.fields[13].y, -175.0f);
     }},
    {"an information page counts one field less than its lines", 5,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.items[1].target, 4);
       EXPECT_EQ(s.optionFields, 2);
       for (int k = 0; k < 3; ++k) EXPECT_EQ(s.fields[k].id, 512) << k;
       EXPECT_STREQ(s.fields[2].label, "Line three");
       EXPECT_STREQ(s.title, "Page");
     }},
    {"best times take the tables buttons and a field list", 16,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.items[0].sprite, 8);
       EXPECT_EQ(s.items[1].target, 248);
       EXPECT_STREQ(s.title, "Best");
       ASSERT_EQ(s.optionFields, 2);
       EXPECT_EQ(s.fields[1].id, 74);
       EXPECT_FLOAT_EQ(s.fields[1].y, -162.0f);
       EXPECT_STREQ(s.fields[1].label, "Terrain");
     }},
    {"standings take the field buttons and static lines", 24,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.items[0].sprite, 7);
       EXPECT_EQ(s.items[1].target, 4);
       EXPECT_STREQ(s.items[1].caption, "Continue");
       EXPECT_EQ(s.optionFields, 2);
       EXPECT_STREQ(s.fields[2].label, "Points");
       EXPECT_EQ(s.fields[2].id, 512);
     }},
    {"the lobby's labels have no place; two ready texts are kept", 21,
     [](const MenuScreen& s) {
       EXPECT_STREQ(s.items[1].caption, "Race");
       EXPECT_EQ(s.optionFields, 2);
       EXPECT_STREQ(s.fields[1].label, "Terrain:");
       EXPECT_EQ(s.fields[1].id, 512);
       EXPECT_FLOAT_EQ(s.fields[1].x, 0.0f);
       EXPECT_FLOAT_EQ(s.fields[1].width, 0.0f);
       EXPECT_STREQ(s.readyTexts[0], "Ready");
       EXPECT_STREQ(s.readyTexts[1], "Waiting");
       EXPECT_EQ(s.cutEntries, 1);
     }},
    {"an unknown layout loads the buttons and the background only", 6,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.layout, 9);
       EXPECT_EQ(s.defaultButtons, 2);
       EXPECT_STREQ(s.title, "");
       EXPECT_EQ(s.optionFields, 0);
       EXPECT_STREQ(s.background, "Menu/odd.tga");
     }},
    {"lists stop at 64 items, texts at their fields", 7,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.textItems, MENU_ITEM_CAPACITY - 3);
       EXPECT_STREQ(s.items[MENU_ITEM_CAPACITY - 1].caption, "Row");
       EXPECT_EQ(std::string(s.title), std::string(254, 'S'));
       EXPECT_EQ(std::string(s.emptyText), std::string(24, 'E'));
       // 9 Next and 9 Text entries beyond the items, the title, the empty text.
       EXPECT_EQ(s.cutEntries, 9 + 9 + 2);
     }},
    {"fields stop at 25, labels at 31 characters", 8,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.optionFields, OPTION_FIELD_CAPACITY);
       EXPECT_EQ(std::string(s.fields[0].label), std::string(31, 'L'));
       EXPECT_EQ(s.cutEntries, 5 + 1);
     }},
    {"missing keys read as one empty entry", 9,
     [](const MenuScreen& s) {
       EXPECT_EQ(s.defaultButtons, 2);
       ASSERT_EQ(s.optionFields, 1);
       EXPECT_EQ(s.fields[0].id, 0);
       EXPECT_EQ(s.items[1].target, 0);
       EXPECT_STREQ(s.background, "Menu/.tga");
     }},
};

TEST(MenuScreens, LoaderCases) {
  gFatalPending = false;
  TempFolder folder("menu_screens", TempFolder::ENTER);
  folder.Write("Cfg/Menu.cfg", MenuFile());
  for (const LoaderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    MenuScreen screen;
    std::snprintf(screen.items[3].info, sizeof screen.items[3].info, "old");
    screen.Load(c.screen);
    c.check(screen);
    EXPECT_EQ(screen.cursor, MENU_ITEM_NONE);
    EXPECT_EQ(screen.pressed, MENU_ITEM_NONE);
  }
  EXPECT_FALSE(gFatalPending);
}

TEST(MenuScreens, AFreshScreenStacksItsItems) {
  MenuScreen screen;
  for (int i = 0; i < MENU_ITEM_CAPACITY; ++i) EXPECT_FLOAT_EQ(screen.items[i].y, 24.0f * i - 219) << i;
}

}  // namespace
