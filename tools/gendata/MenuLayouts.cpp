// The screen sections of "Cfg/Menu.cfg": the four default-button sets and the
// 40 screens Menu0..Menu39, each with its layout, items and their targets,
// option fields and labels, title and background.
//
// Every screen but the main menu has a Back button (127); no item goes to
// screen 0, which the pointer cannot press. Screens the code gives a role
// keep their numbers; the others hold the options menu (8), the event with
// Drive (4), car set-up (9), car data (10), driver and outfit (11, from the
// garage), the
// network game's settings (13) and vehicle (14), the garage (31), the replay
// page (32), the help menu (33) and its pages (34..39).
//
// Backgrounds by family, "Menu/<family>.tga", each with its panel where its
// screens' layouts draw: main (menus), options, event (menus), drive (the
// event and network choices under the vehicle preview), garage, vehicle
// (under the preview), showroom (the model pages, open scenery), crew (right
// of the figures), network, tables and info (the left column).
//
// List entries hold no commas; every line stays within the 511 characters
// the configuration reader takes. Labels of the two-column and option lists
// stand in the 63 units left of a field's arrow: seven letters at most.
#include <string>
#include <vector>

#include "gendata/Modules.h"

namespace {

// Default buttons: sprite 7 (left, +1 hover, +2 pressed, +3 disabled) and
// sprite 11 (right); the right one is the button a field screen's Next
// retargets.
const char kButtonSets[] =
    "; default buttons: captions, targets, caption alignment, sprites\n"
    "[MenuDefaultButtons]\n"
    "Text=Back,Quit\n"
    "Next=127,254\n"
    "Align=0,2\n"
    "TxtID=7,11\n"
    "[FieldDefaultButtons]\n"
    "Text=Back,Continue\n"
    "Next=127,253\n"
    "Align=0,2\n"
    "TxtID=7,11\n"
    "[TablesDefaultButtons]\n"
    "Text=Back,Reset\n"
    "Next=127,248\n"
    "Align=0,2\n"
    "TxtID=7,11\n"
    "[OptionDefaultButtons]\n"
    "Text=Back,Defaults\n"
    "Next=127,249\n"
    "Align=0,2\n"
    "TxtID=7,11\n";

// One screen section; a null key is not written.
struct ScreenSection {
  int number;
  int layout;          // DefaultButtons
  const char* family;  // TGA_Name
  const char* status;
  const char* text;
  const char* next;
  const char* info = nullptr;
  std::string work{};  // option field ids; empty: not written
  const char* more = nullptr;  // further lines (Empty, ReadyText)
};

// Fields left empty (id 255: no label, nothing drawn) before a screen's
// own: the first column's top rows, where the vehicle preview turns, and
// the whole first column, which leaves the figures' preview its room.
const std::string kUnderPreview = "255,255,255,255,255,";
const std::string kRightColumn = "255,255,255,255,255,255,255,255,255,255,255,255,";

// Layout types.
enum : int { MENU = 0, FIELDS = 1, COLUMNS = 2, TABLES = 3, OPTIONS = 4, PAGE = 5 };

// Screen 22 lists the championships; its Text, Next and Info are made from
// the catalogue.
const ScreenSection kScreens[] = {
    {0, MENU, "main", "Main menu",
     "Single player,Network game,Profiles,Options,Help,Credits,Quit", "2,3,1,8,33,125,254",
     "Events and championships against the clock,Race others over the network,"
     "Make load or delete a team,Display sound and controls,How to drive and what to win,"
     "The people who made the game,Leave the game"},
    {1, MENU, "main", "Profiles", "New profile,Load a profile,Choose from the list", "23,11,15",
     "Start a new team,Pick a saved team by its file,Pick a saved team from a list"},
    {2, MENU, "event", "Single player",
     "Tutorial,Practice,Championship,Trophy,Trailscout,Watch a replay,Best times,Garage",
     "4,4,22,4,4,32,16,31",
     "Learn to drive on the moor,Drive freely on an event's course,"
     "A series of trophies with standings,Race one trophy against the clock,"
     "Find the gates off the beaten track,Play back a saved replay,The fastest runs of each event,"
     "Tune the car and dress the crew"},
    {3, MENU, "network", "Network game",
     "Host a game,Join a game,Name of the game,Your name", "5,6,256,257",
     "Open a game for others to join,Look for games on the network,"
     "The name others see your game by,The name others see you by"},
    {4, COLUMNS, "drive", "Event", "Vehicle,Paint,Terrain,Event,Weather,Time", "126",
     nullptr, kUnderPreview + "149,151,160,161,162,163"},
    {5, MENU, "network", "Host a game",
     "King of the hill,Off-road rally,Destruction,First to point,Catch-up", "13,13,13,13,13",
     "Hold the hill longest,Race round the gates,Wreck the others,Reach the point first,"
     "Catch the car in front"},
    {6, COLUMNS, "drive", "Join a game", "Name,Vehicle,Engine,Paint,Outfit,Colour", "20", nullptr,
     kUnderPreview + "194,193,150,151,159,196"},
    {7, FIELDS, "options", "Driving",
     "Realism,Expert set-up,Body dents,Ghost car,Spare switch,Manual gearbox,Force feedback", "253",
     nullptr, "0,1,2,3,4,5,64"},
    {8, MENU, "options", "Options", "Display,Game and sound,Controls,Driving", "17,18,19,7",
     "Screen size and detail,Units music and sound effects,Keys for every control,"
     "Realism and driving aids"},
    {9, FIELDS, "garage", "Car set-up",
     "Engine,Paint,Gearbox,Rear springs,Front springs,Front differential,Rear differential,Tyres,"
     "Handling,Top speed,Grip",
     "10", nullptr, "22,23,24,25,29,26,27,28,260,261,262"},
    {10, FIELDS, "vehicle", "Car data", "Vehicle,Terrain,Weight,Torque,Power", "26", nullptr,
     kUnderPreview + "21,256,257,258,259"},
    {11, COLUMNS, "crew", "Driver and outfit",
     "Team,Driver,Co-driver,Outfit,The driver:,Figure,Look,Colour,The co-driver:,Figure,Look,"
     "Colour",
     "253", nullptr, kRightColumn + "158,194,198,159,512,195,197,196,512,199,201,200"},
    {12, MENU, "network", "Waiting for the host", "Ready or not", "128",
     "Tell the host whether you are ready to race"},
    {13, COLUMNS, "network", "Game settings", "Game,Server,Players,Laps,Spare,Frags,Seats", "14",
     nullptr, "184,185,188,189,190,191,204"},
    {14, COLUMNS, "drive", "Network vehicle", "Event,Weather,Vehicle,Engine,Paint,Colour", "21",
     nullptr, kUnderPreview + "186,187,193,150,151,196"},
    {15, MENU, "main", "Load a profile",
     "Empty,Empty,Empty,Empty,Empty,Empty,Empty,Empty,Delete a profile",
     "11,11,11,11,11,11,11,11,158",
     "Load this team,Load this team,Load this team,Load this team,Load this team,Load this team,"
     "Load this team,Load this team,Remove saved teams",
     "", "Empty=Empty\n"},
    {16, TABLES, "tables", "Best times", "Best times,Driver,Vehicle,Points,Terrain,Event", nullptr,
     nullptr, "512,512,512,512,255,255,255,255,255,255,74,75"},
    {17, OPTIONS, "options", "Display", "Screen,View,Extra,Ground,Objects,Effects,Texture,Filter,Colours",
     nullptr, nullptr, "135,136,137,138,139,140,141,142,143"},
    {18, OPTIONS, "options", "Game and sound", "Units,Effects,CD,Stereo,FX vol,3D,Music,Mus vol", nullptr,
     nullptr, "134,144,145,146,147,148,205,206"},
    {19, OPTIONS, "options", "Controls",
     "Steer left,Steer right,Throttle,Brake,Clutch,Shift up,Shift down,Handbrake,Recover,"
     "Starter,Low range,Centre drive,Front diff lock,Rear diff lock,Lights,Spare key,Horn,"
     "Look left,Look right,Overlay",
     nullptr, nullptr,
     "164,165,166,167,168,169,170,171,172,173,174,175,176,177,178,179,180,181,182,183"},
    {20, MENU, "network", "Games found", "Empty,Empty,Empty,Empty,Empty", "12,12,12,12,12",
     "Join this game,Join this game,Join this game,Join this game,Join this game", "",
     "Empty=Empty\n"},
    {21, TABLES, "network", "Your network game", "Game:,Terrain:,Player,Vehicle,Ready,Players",
     "126", nullptr, "", "ReadyText=Ready,Not ready\n"},
    // The new team's names and outfit together: Continue saves the profile
    // with them and goes on to the events. (Driver and outfit, screen 11,
    // returns to its parent on Continue, which from here was this screen.)
    {23, COLUMNS, "crew", "New profile",
     "Team,Driver,Co-driver,Outfit,The driver:,Figure,Look,Colour,The co-driver:,Figure,Look,"
     "Colour",
     "2", nullptr, kRightColumn + "158,194,198,159,512,195,197,196,512,199,201,200"},
    {24, TABLES, "tables", "Championship", "Standings,Driver,Points", "4"},
    {25, TABLES, "tables", "Championship complete", "Final standings,Driver,Points", "22"},
    {26, PAGE, "showroom", "Showroom", "Your vehicle", "253"},
    {27, PAGE, "tables", "Championship lost", "The final is lost,The championship starts again",
     "4"},
    {28, MENU, "event", "Championship", "Next trophy,Start it again", "4,4",
     "Race the next trophy,Begin again from the first trophy"},
    {29, PAGE, "showroom", "Your team", "Driver and co-driver", "253"},
    {30, MENU, "main", "Delete a profile", "Empty,Empty,Empty,Empty,Empty,Empty,Empty,Empty,Done",
     "30,30,30,30,30,30,30,30,1",
     "Delete this team,Delete this team,Delete this team,Delete this team,Delete this team,"
     "Delete this team,Delete this team,Delete this team,Back to the profiles",
     "", "Empty=Empty\n"},
    {31, MENU, "garage", "Garage", "Car set-up,Car data,Driver and outfit,Showroom,Your team",
     "137,138,139,26,29",
     "Engine gearbox springs and tyres,What the vehicle is made of,Names figures and outfits,"
     "The vehicle turning,The crew turning"},
    {32, COLUMNS, "info", "Watch a replay",
     "The replay is chosen.,Drive plays it back,from the start.", "126", nullptr, "512,512,512"},
    {33, MENU, "main", "Help",
     "Driving,Events,Championships,Network games,Controls,About the game,Read from the start",
     "162,163,164,165,166,167,252",
     "Steering throttle and the gearbox,The kinds of single-player event,"
     "How a championship is won,Racing over the network,Cameras and race keys,"
     "Who made the game,Every page in turn"},
    {34, COLUMNS, "info", "Driving",
     "Steer with the arrow keys.,Up is the throttle and down,the brake. Keep the revs up,"
     "on the climbs and gear down,before deep mud. Space is,the handbrake: it turns you,"
     "round on the spot. Q and A,change gear and X is the,clutch. L for the lights,"
     "and H for the horn.",
     "35", nullptr, "512,512,512,512,512,512,512,512,512,512"},
    {35, COLUMNS, "info", "Events",
     "A trophy is a race through,gates against the clock.,Practice has no clock.,"
     "Trailscout hides its gates,off the tracks.,The tutorial teaches,the controls.",
     "36", nullptr, "512,512,512,512,512,512,512"},
    {36, COLUMNS, "info", "Championships",
     "A championship is a series,of trophies. Points decide,the standings. Finish the,"
     "final in the first three,to open the next one.",
     "37", nullptr, "512,512,512,512,512"},
    {37, COLUMNS, "info", "Network games",
     "One player hosts and picks,the game and the event.,The others join and say,"
     "when they are ready.,The host starts the race.",
     "38", nullptr, "512,512,512,512,512"},
    {38, COLUMNS, "info", "Controls",
     "F1 near chase. F2 far chase.,F3 in the car. F4 bonnet.,F5 low beside. F6 still.,"
     "F8 follows the next car.,Num + and Num - raise and,lower the chase camera.,"
     "On its side or roof? Stop,and press Enter (Recover).,Backspace: a new start in,"
     "network races. Esc pauses.,Tab the map. F12 a picture.,Options and Controls set keys.",
     "39", nullptr, "512,512,512,512,512,512,512,512,512,512,512,512"},
    {39, COLUMNS, "info", "About the game", "Grolvane,made by the Grolvane team.,Drive off-road,"
     "only where it is allowed.",
     "255", nullptr, "512,512,512,512"},
};

void Line(std::string* out, const char* key, const char* value) {
  if (value != nullptr) *out += std::string(key) + "=" + value + "\n";
}

// The Name of every ChampionShip section of Championships.cfg, in order.
std::vector<std::string> ChampionshipNames(const std::string& championships) {
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = championships.find("\nName=", at)) != std::string::npos) {
    at += 6;
    names.push_back(championships.substr(at, championships.find_first_of("\r\n", at) - at));
  }
  return names;
}

// Screen 22: one row per championship, each opening screen 28.
std::string ChampionshipScreen(const std::string& championships) {
  std::string text, next, info;
  for (const std::string& name : ChampionshipNames(championships)) {
    const char* comma = text.empty() ? "" : ",";
    text += comma + name;
    next += comma + std::string("28");
    info += comma + std::string("Continue or restart this championship");
  }
  std::string out = "[Menu22]\nDefaultButtons=0\n";
  Line(&out, "Info", info.c_str());
  Line(&out, "Next", next.c_str());
  Line(&out, "Text", text.c_str());
  out += "Status=Championships\nTGA_Name=event\n";
  return out;
}

}  // namespace

std::string MenuScreenSections(const std::string& championships) {
  std::string out = kButtonSets;
  for (int number = 0; number < 40; ++number) {
    if (number == 22) {
      out += ChampionshipScreen(championships);
      continue;
    }
    for (const ScreenSection& s : kScreens) {
      if (s.number != number) continue;
      out += "[Menu" + std::to_string(number) + "]\n";
      out += "DefaultButtons=" + std::to_string(s.layout) + "\n";
      Line(&out, "Info", s.info);
      if (!s.work.empty()) Line(&out, "Work", s.work.c_str());
      Line(&out, "Next", s.next);
      Line(&out, "Text", s.text);
      if (s.more != nullptr) out += s.more;
      if (s.next != nullptr && std::string(s.next) == "126") out += "Drive=Drive\n";
      Line(&out, "Status", s.status);
      Line(&out, "TGA_Name", s.family);
    }
  }
  return Crlf(out);
}
