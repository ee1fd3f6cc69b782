// The 40 menu screens' records, loaded from the sections "Menu0".."Menu39"
// of Cfg\Menu.cfg by the front end's start and re-entry: the default buttons
// of the layout's button set, then by the layout type the text items, the
// option fields and their labels, the title, the texts of the lobby and the
// profile lists, and the background picture.
//
// List values are split at commas without trimming; a value without a comma
// is one entry, so an empty or missing value is one empty entry. Lists stop
// at the tables (64 items, 25 fields, 2 ready texts) and texts at their
// fields; every entry or text cut is logged and counted in cutEntries.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/CfgReader.h"
#include "core/Log.h"
#include "frontend/MenuScreen.h"

namespace {

const char kMenuFile[] = "Cfg\\Menu.cfg";

// Screens whose tables the loader fills its own way.

constexpr int STATIC_TEXT_ID = 512;     // an option field that only shows its label
constexpr int NO_FIELD_ID = 255;        // a field that takes no label and is never drawn
constexpr int LABELLED_FIRST_ID = 128;  // option-list ids 128..254 carry a label
constexpr int LABELLED_LAST_ID = 254;

// Field places in menu space.
constexpr float FIELD_LIST_X = -74.0f, FIELD_LIST_Y = -192.0f, FIELD_LIST_WIDTH = 274.0f;
constexpr float OPTION_LIST_X = -296.0f, OPTION_LIST_Y = -204.0f, OPTION_LIST_WIDTH = 284.0f;
constexpr float SECOND_COLUMN_SHIFT = 308.0f, SECOND_COLUMN_Y = -205.0f;
constexpr int COLUMN_FIELDS = 12;
constexpr float LABEL_SHIFT = 70.0f;  // a labelled option-list field makes room for its label
constexpr float FIELD_HEIGHT = 22.0f, FIELD_PITCH = 30.0f;
constexpr int READY_TEXT_COUNT = 2;

// Reads one screen section with a reader of its own.
class ScreenLoader {
 public:
  ScreenLoader(MenuScreen& screen, int number) : s_(screen), number_(number) {
    std::snprintf(section_, sizeof section_, "Menu%d", number);
    std::snprintf(reader_.fileName, sizeof reader_.fileName, "%s", kMenuFile);
  }

  void Run() {
    s_.cutEntries = 0;
    s_.layout = static_cast<uint8_t>(std::atoi(Value(section_, "DefaultButtons")));
    if (gFatalPending) return;  // no menu file
    s_.optionFields = 0;
    s_.arrowItems = 0;
    s_.textItems = 0;
    ReadDefaultButtons();
    const int type = s_.layout;
    if (type == LAYOUT_MENU) {
      ReadTextItems();
      ReadTitle();
    } else if (type == LAYOUT_FIELD_LIST || type == LAYOUT_INFORMATION) {
      ReadLastTarget();
      if (type == LAYOUT_FIELD_LIST) {
        ReadFieldList();
      } else {
        ReadStaticLines();
      }
      ReadTitle();
    } else if (type == LAYOUT_TWO_COLUMNS || type == LAYOUT_OPTION_LIST) {
      if (type == LAYOUT_TWO_COLUMNS) ReadLastTarget();
      ReadOptionList();
      ReadTitle();
    } else if (type == LAYOUT_TABLES) {
      ReadTitle();
      ReadTables();
      DriveCaption();
    }
    char path[CFG_VALUE_SIZE + 16];
    std::snprintf(path, sizeof path, "Menu/%s.tga", Value(section_, "TGA_Name"));
    Text(s_.background, sizeof s_.background, path, "TGA_Name");
  }

 private:
  const char* Value(const char* section, const char* key) {
    std::snprintf(reader_.section, sizeof reader_.section, "%s", section);
    std::snprintf(reader_.key, sizeof reader_.key, "%s", key);
    reader_.value[0] = '\0';
    reader_.GetValue();
    return reader_.value;
  }

  // Copies a text into a field of `size` bytes; a longer one is cut there.
  void Text(char* out, size_t size, const char* text, const char* key) {
    size_t length = std::strlen(text);
    if (length >= size) {
      LogPrint("MenuScreen: %s %s: \"%s\" cut to %d characters\n", section_, key, text,
               static_cast<int>(size) - 1);
      ++s_.cutEntries;
      length = size - 1;
    }
    std::memcpy(out, text, length);
    out[length] = '\0';
  }

  // Calls store(k, entry) for the entries of a comma list, up to capacity of
  // them (the rest is logged); returns the number stored. The value is
  // copied first, so store may read other keys.
  template <typename Store>
  int Entries(const char* section, const char* key, int capacity, Store store) {
    char list[CFG_VALUE_SIZE];
    std::snprintf(list, sizeof list, "%s", Value(section, key));
    int stored = 0;
    int pieces = 0;
    char* start = list;
    for (;;) {
      char* comma = std::strchr(start, ',');
      if (comma != nullptr) *comma = '\0';
      if (stored < capacity) store(stored++, static_cast<const char*>(start));
      ++pieces;
      if (comma == nullptr) break;
      start = comma + 1;
    }
    if (pieces > stored) {
      LogPrint("MenuScreen: %s %s lists %d entries, %d kept\n", section, key, pieces, stored);
      s_.cutEntries += pieces - stored;
    }
    return stored;
  }

  void ReadDefaultButtons() {
    const int type = s_.layout;
    const char* set = "FieldDefaultButtons";
    if (type == LAYOUT_MENU) {
      set = "MenuDefaultButtons";
    } else if (type == LAYOUT_TABLES && number_ == SCREEN_BEST_TIMES) {
      set = "TablesDefaultButtons";
    } else if (type == LAYOUT_OPTION_LIST) {
      set = "OptionDefaultButtons";
    }
    MenuItem* items = s_.items;
    Entries(set, "Text", MENU_ITEM_CAPACITY, [&](int k, const char* entry) {
      Text(items[k].caption, sizeof items[k].caption, entry, "Text");
      items[k].selectable = 1;
    });
    Entries(set, "Next", MENU_ITEM_CAPACITY,
            [&](int k, const char* entry) { items[k].target = std::atoi(entry); });
    Entries(set, "Align", MENU_ITEM_CAPACITY, [&](int k, const char* entry) {
      items[k].alignment = static_cast<uint8_t>(std::atoi(entry));
    });
    s_.defaultButtons = Entries(set, "TxtID", MENU_ITEM_CAPACITY,
                                [&](int k, const char* entry) { items[k].sprite = std::atoi(entry); });
  }

  MenuItem& LastDefaultButton() { return s_.items[s_.defaultButtons - 1]; }

  // Next: the whole value is the last default button's target.
  void ReadLastTarget() { LastDefaultButton().target = std::atoi(Value(section_, "Next")); }

  void DriveCaption() {
    MenuItem& last = LastDefaultButton();
    if (last.target == TARGET_START_RACE) Text(last.caption, sizeof last.caption, Value(section_, "Drive"), "Drive");
  }

  void ReadTitle() { Text(s_.title, sizeof s_.title, Value(section_, "Status"), "Status"); }

  // Type 0: the text items after the default buttons.
  void ReadTextItems() {
    const int first = s_.defaultButtons;
    MenuItem* own = s_.items + first;
    const int room = MENU_ITEM_CAPACITY - first;
    Entries(section_, "Info", room,
            [&](int k, const char* entry) { Text(own[k].info, sizeof own[k].info, entry, "Info"); });
    Entries(section_, "Next", room, [&](int k, const char* entry) { own[k].target = std::atoi(entry); });
    s_.textItems = Entries(section_, "Text", room, [&](int k, const char* entry) {
      Text(own[k].caption, sizeof own[k].caption, entry, "Text");
    });
    Text(s_.emptyText, sizeof s_.emptyText, Value(section_, "Empty"), "Empty");
  }

  // Work: one field per entry, placed by place(k, field).
  template <typename Place>
  void ReadFields(Place place) {
    s_.optionFields = Entries(section_, "Work", OPTION_FIELD_CAPACITY, [&](int k, const char* entry) {
      OptionField& field = s_.fields[k];
      field.id = std::atoi(entry);
      field.width = FIELD_LIST_WIDTH;
      field.height = FIELD_HEIGHT;
      place(k, field);
    });
  }

  // Text: the labels of the fields that take one, in field order; a label
  // left without a field is logged.
  template <typename TakesLabel>
  void ReadLabels(TakesLabel takesLabel) {
    int field = 0;
    const int count = s_.optionFields;
    Entries(section_, "Text", OPTION_FIELD_CAPACITY, [&](int, const char* entry) {
      while (field < count && !takesLabel(s_.fields[field])) ++field;
      if (field < count) {
        OptionField& f = s_.fields[field++];
        Text(f.label, sizeof f.label, entry, "Text");
      } else if (entry[0] != '\0') {
        LogPrint("MenuScreen: %s Text \"%s\" has no field\n", section_, entry);
        ++s_.cutEntries;
      }
    });
  }

  void ReadFieldList() {
    ReadFields([](int k, OptionField& field) {
      field.x = FIELD_LIST_X;
      field.y = FIELD_LIST_Y + FIELD_PITCH * k;
    });
    ReadLabels([](const OptionField& field) { return field.id != NO_FIELD_ID; });
  }

  void ReadOptionList() {
    ReadFields([](int k, OptionField& field) {
      const bool second = k >= COLUMN_FIELDS;
      field.x = OPTION_LIST_X + (second ? SECOND_COLUMN_SHIFT : 0.0f);
      field.y = second ? SECOND_COLUMN_Y + FIELD_PITCH * (k - COLUMN_FIELDS) : OPTION_LIST_Y + FIELD_PITCH * k;
      field.width = OPTION_LIST_WIDTH;
    });
    DriveCaption();
    for (int k = 0; k < s_.optionFields; ++k) {
      OptionField& field = s_.fields[k];
      if (field.id >= LABELLED_FIRST_ID && field.id <= LABELLED_LAST_ID) {
        field.x += LABEL_SHIFT;
        field.width -= LABEL_SHIFT;
      }
    }
    ReadLabels([](const OptionField& field) {
      return (field.id >= LABELLED_FIRST_ID && field.id <= LABELLED_LAST_ID) || field.id == STATIC_TEXT_ID;
    });
  }

  // Text: one static line per entry; the last entry's field is stored but
  // not counted.
  void ReadStaticLines() {
    const int stored = Entries(section_, "Text", OPTION_FIELD_CAPACITY, [&](int k, const char* entry) {
      OptionField& field = s_.fields[k];
      field.id = STATIC_TEXT_ID;
      Text(field.label, sizeof field.label, entry, "Text");
    });
    s_.optionFields = stored - 1;
  }

  void ReadTables() {
    if (number_ == SCREEN_BEST_TIMES) {
      ReadFieldList();
    } else if (number_ == SCREEN_LOBBY) {
      ReadLastTarget();
      // Labels only: the lobby table reads them by index and shows no values.
      ReadStaticLines();
      Entries(section_, "ReadyText", READY_TEXT_COUNT, [&](int k, const char* entry) {
        Text(s_.readyTexts[k], sizeof s_.readyTexts[k], entry, "ReadyText");
      });
    } else if (number_ == SCREEN_STANDINGS || number_ == SCREEN_FINAL_STANDINGS) {
      ReadLastTarget();
      ReadStaticLines();
    }
  }

  MenuScreen& s_;
  const int number_;
  char section_[16] = {};
  CfgReader reader_;
};

}  // namespace

MenuScreen::MenuScreen() {
  for (int i = 0; i < MENU_ITEM_CAPACITY; ++i) items[i].y = static_cast<float>(24 * i - 219);
}

void MenuScreen::Load(int screenNumber) { ScreenLoader(*this, screenNumber).Run(); }
