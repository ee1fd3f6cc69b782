// The game catalogue the menus read:
//   Cfg/Options.cfg        the option value lists
//   Cfg/Keys.cfg           the display name of every control binding code
//   Cfg/Vehicle.cfg        the sample car (Car0) and its heavier variant (Car1)
//   Cfg/Championships.cfg  a championship of the three trophies and a locked one
//   Cfg/Menu.cfg           prompts, dialog headings, messages, button captions,
//                          version and credits, then the screens (MenuLayouts.cpp)
// and the catalogue keys of the sample terrain's terrain.cfg and of the
// Driver section of Cfg/Driver.cfg. Every file has CRLF line ends.
#include <string>

#include "gendata/Modules.h"

namespace {

// Key names by DirectInput scan code; codes not listed have no name.
struct KeyName {
  int code;
  const char* name;
};

const KeyName kKeyNames[] = {
    {1, "Escape"},       {2, "1"},           {3, "2"},           {4, "3"},
    {5, "4"},            {6, "5"},           {7, "6"},           {8, "7"},
    {9, "8"},            {10, "9"},          {11, "0"},          {12, "-"},
    {13, "="},           {14, "Backspace"},  {15, "Tab"},        {16, "Q"},
    {17, "W"},           {18, "E"},          {19, "R"},          {20, "T"},
    {21, "Y"},           {22, "U"},          {23, "I"},          {24, "O"},
    {25, "P"},           {26, "["},          {27, "]"},          {28, "Enter"},
    {29, "Left Ctrl"},   {30, "A"},          {31, "S"},          {32, "D"},
    {33, "F"},           {34, "G"},          {35, "H"},          {36, "J"},
    {37, "K"},           {38, "L"},          {39, ";"},          {40, "'"},
    {41, "`"},           {42, "Left Shift"}, {43, "\\"},         {44, "Z"},
    {45, "X"},           {46, "C"},          {47, "V"},          {48, "B"},
    {49, "N"},           {50, "M"},          {51, ","},          {52, "."},
    {53, "/"},           {54, "Right Shift"}, {55, "Num *"},     {56, "Left Alt"},
    {57, "Space"},       {58, "Caps Lock"},  {59, "F1"},         {60, "F2"},
    {61, "F3"},          {62, "F4"},         {63, "F5"},         {64, "F6"},
    {65, "F7"},          {66, "F8"},         {67, "F9"},         {68, "F10"},
    {69, "Num Lock"},    {70, "Scroll Lock"}, {71, "Num 7"},     {72, "Num 8"},
    {73, "Num 9"},       {74, "Num -"},      {75, "Num 4"},      {76, "Num 5"},
    {77, "Num 6"},       {78, "Num +"},      {79, "Num 1"},      {80, "Num 2"},
    {81, "Num 3"},       {82, "Num 0"},      {83, "Num ."},      {87, "F11"},
    {88, "F12"},         {156, "Num Enter"}, {157, "Right Ctrl"}, {181, "Num /"},
    {183, "Print Screen"}, {184, "Right Alt"}, {197, "Pause"},   {199, "Home"},
    {200, "Up"},         {201, "Page Up"},   {203, "Left"},      {205, "Right"},
    {207, "End"},        {208, "Down"},      {209, "Page Down"}, {210, "Insert"},
    {211, "Delete"},     {219, "Left Win"},  {220, "Right Win"}, {221, "Menu"},
};

// Binding codes 256..279 are the half-axes of two joysticks (six axes each,
// the negative half first), 280..343 their 32 buttons each.
const char* const kAxisNames[] = {"X", "Y", "Z", "RX", "RY", "RZ"};

std::string KeyNameOf(int code) {
  for (const KeyName& key : kKeyNames) {
    if (key.code == code) return key.name;
  }
  if (code >= 256 && code < 280) {
    const int half = code - 256;
    return "Joy" + std::to_string(half / 12 + 1) + " " + kAxisNames[half % 12 / 2] +
           (half % 2 != 0 ? "+" : "-");
  }
  if (code >= 280 && code < 344) {
    const int button = code - 280;
    return "Joy" + std::to_string(button / 32 + 1) + " Button " + std::to_string(button % 32 + 1);
  }
  return "";
}

std::string KeysConfig() {
  std::string text = "; display names of the control bindings\r\n[Keys]\r\n";
  for (int code = 0; code < 344; ++code) {
    text += "Key" + std::to_string(code) + "=" + KeyNameOf(code) + "\r\n";
  }
  return text;
}

// View distances fit for the 18,432-unit terrain: an eighth of it up to
// all of it.
const char kOptions[] =
    "; option value lists of the menus\r\n"
    "[Options]\r\n"
    "Reality=Arcade,Standard,Realistic\r\n"
    "Stereo=Normal,Reversed\r\n"
    "3DSound=Off,3D,3D with reverb\r\n"
    "Resolution=512x384,640x480,800x600,1024x768,1280x1024\r\n"
    "Detail=Low,Medium,High\r\n"
    "DetailIns=Near,Medium,Far,Very far,Horizon\r\n"
    "DetailInsN=2304,4608,9216,13824,18432\r\n"
    "DetailRat=Easy,Moderate,Hard,Very hard,Extreme\r\n"
    "DetailSus=Soft,Normal,Hard\r\n"
    "TxtSize=Full,Half\r\n"
    "Filtering=Nearest,Bilinear,Trilinear\r\n"
    "Shadow=Off,On\r\n"
    "Color=16-bit colour,32-bit colour\r\n"
    "Measure=Metric,Imperial\r\n"
    "Check=Off,On\r\n"
    "Weather=Sunny,Fair,Cloudy,Showers,Rain,Downpour,Fog\r\n"
    "Time=Morning,Noon,Evening,Night\r\n";

// Each vehicle lists the automatic gearbox first: a new profile takes the
// first transmission, and a newcomer's car should move off on the throttle
// (a manual gearbox starts in neutral).
const char kVehicles[] =
    "; vehicles: the section number is the vehicle number; LongName is the\r\n"
    "; folder under car\\ and at most 17 characters\r\n"
    "[Car0]\r\n"
    "Name=Fox\r\n"
    "LongName=Desert Fox\r\n"
    "Check=ENABLE\r\n"
    "Crash=ENABLE\r\n"
    "Engine=2.5P 4L\r\n"
    "Weight=1640\r\n"
    "Torque=212\r\n"
    "Power=128\r\n"
    "Transmission=4-speed automatic,5-speed manual\r\n"
    "TransmissionValue=0,1\r\n"
    "Color=Sand Yellow,Olive Green\r\n"
    "DirName=YELLOW,GREEN\r\n"
    "FrontDifferentials=Open,Manual,Automatic\r\n"
    "RearDifferentials=Open,Manual,Automatic\r\n"
    "Tires=Universal,Grabber,Cross,Tractor,Military\r\n"
    "[Car1]\r\n"
    "Name=Ridge\r\n"
    "LongName=Ridge Runner\r\n"
    "Check=ENABLE\r\n"
    "Crash=ENABLE\r\n"
    "Engine=2.5P 4L,3.2P 6L\r\n"
    "Weight=1780,1840\r\n"
    "Torque=212,236\r\n"
    "Power=128,141\r\n"
    "Transmission=4-speed automatic,5-speed manual\r\n"
    "TransmissionValue=0,1\r\n"
    "Color=Brick Red,Slate Blue\r\n"
    "DirName=RED,BLUE\r\n"
    "FrontDifferentials=Open,Manual\r\n"
    "RearDifferentials=Open,Manual,Automatic\r\n"
    "Tires=Universal,Grabber,Cross,Military\r\n";

// Times are times of day (0 morning .. 3 night), one per trophy.
const char kChampionships[] =
    "; championships over the single-player events\r\n"
    "[ChampionShip0]\r\n"
    "Name=Highmoor Cup\r\n"
    "Trophies=quarry,tarnrun,cairnclimb\r\n"
    "Times=0,1,2\r\n"
    "[ChampionShip1]\r\n"
    "Name=Night Moor Trophy\r\n"
    "Trophies=cairnclimb,tarnrun,quarry\r\n"
    "Times=2,3,3\r\n";

const char kMenuTexts[] =
    "[GetText]\r\n"
    "Text0=Name of your network game:\r\n"
    "Text1=Your name:\r\n"
    "Text2=Save the replay as:\r\n"
    "Text3=Do you really want to leave the game? Your team is kept.\r\n"
    "Text4=Are you sure?\r\n"
    "Text5=Name of your team:\r\n"
    "Text6=Name of the driver:\r\n"
    "Text7=Name of the co-driver:\r\n"
    "Text8=A profile of this team exists. Replace it?\r\n"
    "Text9=Press a key or move a control\r\n"
    "[Heads]\r\n"
    "Head0=Message\r\n"
    "Head1=Quit\r\n"
    "Head2=Reset\r\n"
    "Head3=Championship\r\n"
    "Head4=Choose a file\r\n"
    "Head5=Enter a name\r\n"
    "[Words]\r\n"
    "Error0=The network game refused you or could not be reached.\r\n"
    "Error1=No network game was found.\r\n"
    "Error2=The network game could not be opened.\r\n"
    "Error3=You have left the network game.\r\n"
    "Error4=The network could not be opened.\r\n"
    "Error5=The network game did not answer.\r\n"
    "Error6=No CD audio can be played.\r\n"
    "Error7=This championship has not begun.\r\n"
    "Error8=There are eight profiles already.\r\n"
    "Error9=Nothing was chosen.\r\n"
    "Error10=The replay could not be read.\r\n"
    "Error11=The host of the network game was lost: the race has ended.\r\n"
    "Buttons=Yes,No,OK,Cancel,Open\r\n"
    "[Version]\r\n"
    "Version=Grolvane 1.0\r\n"
    "Loading=Loading the event - get ready to drive\r\n"
    "[Credit]\r\n"
    "TGANum=3\r\n";

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::string Crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The looks a driver or co-driver can wear, the person values of the profile;
// the figure meshes of a look are under its folder.
std::string DriverFigureKeys() {
  return "Sex=Man,Woman\n"
         "Figure=Bare head,Cap,Headband,Helmet\n"
         "DirName=Bare,Cap,Band,Helmet\n";
}

bool WriteMenuCatalogue(DataTree& tree) {
  return tree.WriteFile("Cfg/Options.cfg", Bytes(kOptions)) &&
         tree.WriteFile("Cfg/Keys.cfg", Bytes(KeysConfig())) &&
         tree.WriteFile("Cfg/Vehicle.cfg", Bytes(kVehicles)) &&
         tree.WriteFile("Cfg/Championships.cfg", Bytes(kChampionships)) &&
         tree.WriteFile("Cfg/Menu.cfg", Bytes(kMenuTexts + MenuScreenSections(kChampionships)));
}
