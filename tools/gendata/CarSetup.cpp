// The sample car's setup files (name = value lines): the vehicle's own setup
// in both race-mode folders, its engine's setup and automatic-gearbox shift
// points beside the engine curves, and the tyre files of both race modes.
// The values are those of a light 4x4 with a five-speed gearbox, a low range
// and a centre differential, given for the car at its design size; those
// that go with the wheels' size are written for car_gen::kCarSize.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gendata/CarGen.h"
#include "gendata/Modules.h"

namespace {

constexpr const char kCarName[] = "Desert_Fox";
constexpr const char kEngineName[] = "2.5P_4L";
const char* const kCarModes[] = {"single", "multi"};

const char kCarSetup[] =
    "; Desert Fox: light 4x4, body and wheels\n"
    "tomeg = 1.2\n"
    "teta = 3.0\n"
    "tetax = 1.0\n"
    "tetay = 0.8\n"
    "tetaz = 1.25\n"
    "keresztmetszet = 0.27\n"
    "fourwd = 1\n"
    "maxfekero = 750\n"
    "feknyomelol = 0.65\n"
    "kezifekero = 4250\n"
    "emberpontkezd = 0\n"
    "emberpontszam = 0\n"
    "btor_elol = 1.0\n"
    "btor_teto = 1.2\n"
    "btor_tetov = 0.8\n"
    "difimurendszer = 1\n"
    "; wheels: radius, tyre width as a share of it, inset, springs\n"
    "kereksugar = 0.40\n"
    "abroncssugar = 0.325\n"
    "kerekbetolas = 0.5\n"
    "kerekhatratolas = 0.0\n"
    "kerekkimax = 0.6\n"
    "rugoallando0 = 0.014\n"
    "rugoallando1 = 0.014\n"
    "rugoallando2 = 0.012\n"
    "rugoallando3 = 0.012\n"
    "lengescsill0 = 0.09\n"
    "lengescsill1 = 0.09\n"
    "lengescsill2 = 0.08\n"
    "lengescsill3 = 0.08\n"
    "kerekteta0 = 0.01\n"
    "kerekteta1 = 0.01\n"
    "kerekteta2 = 0.012\n"
    "kerekteta3 = 0.012\n";

// Beside the engine's curves, which its comment names.
const char kEngineSetup[] =
    "; 2.5 litre petrol, four cylinders; curves Nyomatek.fv, Motorfek.fv,\n"
    "; Rugalmassagi.fv, Kuplung.fv, alt_csusz.fv, Inditomotor.fv, KerekFek.fv\n"
    "LEFULLADAS = 450\n"
    "ALAPJARAT = 850\n"
    "MAXFORDULATSZAM = 5200\n"
    "motortehetetlenseg = 3.0\n"
    "SOUND2 = 2200\n"
    "SOUND3 = 3800\n"
    "fokozatok = 5\n"
    "attetel1 = 3.93\n"
    "attetel2 = 2.33\n"
    "attetel3 = 1.45\n"
    "attetel4 = 1.0\n"
    "attetel5 = 0.85\n"
    "rukverc = 4.74\n"
    "difiattetel = 8.73\n"
    "terepvalto = 2.72\n";

// Shift points of the automatic gearbox in drive-shaft rpm at the car's
// design size (the wheels' rpm; written for its size), compared with the
// shaft speed over 1.2 at full throttle: up at about 4700 engine rpm (the
// clutch slips some 20 % while the car gathers speed in a gear; the engine
// then drops 400-800 rpm into the next), down near 1500 engine rpm once
// the throttle is eased, from the gear ratios above. Each gear's up point
// lies well above the next gear's down point, so a shift never hunts.
const char kEngineAutom[] =
    "automatavalto = 1\n"
    "felv1 = 94\nfelv2 = 158\nfelv3 = 252\nfelv4 = 320\nfelv5 = 600\n"
    "lev1 = 0\nlev2 = 60\nlev3 = 104\nlev4 = 160\nlev5 = 200\n";

// Tyre factors by tyre type (prefix + T grip, O side grip, G rolling) and by
// suspension (prefix + the same letters, M rolling radius).
const char kTyres[] =
    "UNIVERSAL_T = 1.0\nUNIVERSAL_O = 1.0\nUNIVERSAL_G = 1.0\n"
    "GRABBER_T = 1.1\nGRABBER_O = 1.05\nGRABBER_G = 1.1\n"
    "CROSS_T = 1.2\nCROSS_O = 0.95\nCROSS_G = 1.2\n"
    "TRACTOR_T = 1.35\nTRACTOR_O = 0.85\nTRACTOR_G = 1.4\n"
    "MILITARY_T = 1.15\nMILITARY_O = 1.1\nMILITARY_G = 1.15\n"
    "SOFT_T = 1.05\nSOFT_O = 0.95\nSOFT_G = 1.1\nSOFT_M = 0.97\n"
    "NORMAL_T = 1.0\nNORMAL_O = 1.0\nNORMAL_G = 1.0\nNORMAL_M = 1.0\n"
    "HARD_T = 0.95\nHARD_O = 1.05\nHARD_G = 0.9\nHARD_M = 1.02\n";

// Per race mode, beside the slip curves kerek_csusz.fv and kerekold_csusz.fv.
const char kSingleTyres[] =
    "; slip curves kerek_csusz.fv, kerekold_csusz.fv\n"
    "mfekszorzo = 1.1\nnyomszorzo = 1.1\nelmozd_ero = 0.055\nelmozd_csill = 0.5\n";
const char kMultiTyres[] =
    "; slip curves kerek_csusz.fv, kerekold_csusz.fv\n"
    "mfekszorzo = 1.0\nnyomszorzo = 1.0\nelmozd_ero = 0.06\nelmozd_csill = 0.55\n";

// Values the physics reads against the wheel's rolling radius, which the
// loader takes at the car's size ("automeret"). They are given above for the
// car at its design size and written times the size to the power here, so
// that the car at its size covers the same road per engine revolution,
// pushes, brakes and grips as hard, shifts at the same road speeds and
// keeps the engine's speeds through the gears.
struct SizedKey {
  const char* name;  // the key, or the stem of numbered keys
  int power;
};
const SizedKey kSizedKeys[] = {
    // The torque reaching the smaller rim: the same push at the tyre.
    {"difiattetel", 1},
    // Brake torques: the same stopping force.
    {"maxfekero", 1},
    {"kezifekero", 1},
    // Spin inertia: the tyre pulls the wheel and the body as hard per
    // difference between rim and ground speed.
    {"kerekteta", 1},
    // Shift points count the wheels' rpm, which is higher on smaller wheels.
    {"felv", -1},
    {"lev", -1},
    // The clutch hands the rpm difference times this inertia to the wheels
    // whatever the gear, so after a shift it pushes the smaller rim as hard.
    {"motortehetetlenseg", 1},
    // Springs and dampers push by the travel in world units: the smaller
    // car sinks, rolls and pitches by the same share of its size.
    {"rugoallando", -1},
    {"lengescsill", -1},
    // Rolling resistance grows with the wheel's spin, higher on smaller
    // wheels at the same road speed.
    {"SOFT_G", 1},
    {"NORMAL_G", 1},
    {"HARD_G", 1},
};

// The power of the size for `key`, 0 for a key the size leaves alone.
int SizePower(const std::string& key) {
  for (const SizedKey& sized : kSizedKeys) {
    const std::string name = sized.name;
    if (key.compare(0, name.size(), name) != 0) continue;
    bool numbered = true;
    for (size_t i = name.size(); i < key.size(); ++i) {
      numbered = numbered && std::isdigit(static_cast<unsigned char>(key[i])) != 0;
    }
    if (numbered) return sized.power;
  }
  return 0;
}

// One "key = value" line (with its line end) at the car's size.
std::string LineAtCarSize(const std::string& line) {
  const size_t equals = line.find(" = ");
  if (line.empty() || line[0] == ';' || equals == std::string::npos) return line;
  const std::string key = line.substr(0, equals);
  const int power = SizePower(key);
  if (power == 0) return line;
  const float value = std::strtof(line.c_str() + equals + 3, nullptr) *
                      std::pow(car_gen::kCarSize, static_cast<float>(power));
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return key + " = " + text + "\n";
}

bool WriteText(DataTree& tree, const std::string& folder, const char* name,
               const std::string& content) {
  return tree.MakeFolder(folder) &&
         tree.WriteFile(folder + "/" + name, std::vector<uint8_t>(content.begin(), content.end()));
}

}  // namespace

std::string SetupAtCarSize(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    out += LineAtCarSize(text.substr(start, end - start));
    start = end;
  }
  return out;
}

bool WriteCarSetup(DataTree& tree) {
  for (const char* mode : kCarModes) {
    const std::string car = std::string("car/") + kCarName + "/" + mode;
    const std::string engine = car + "/engines/" + kEngineName;
    const std::string setup =
        std::string(kCarSetup) + "automeret = " + std::to_string(car_gen::kCarSize) + "\n";
    if (!WriteText(tree, car, "carsetup.cfg", SetupAtCarSize(setup)) ||
        !WriteText(tree, engine, "enginesetup.cfg", SetupAtCarSize(kEngineSetup)) ||
        !WriteText(tree, engine, "engineautom.cfg", SetupAtCarSize(kEngineAutom))) {
      return false;
    }
  }
  return WriteText(tree, "Cfg", "kerekek.cfg", SetupAtCarSize(kTyres)) &&
         WriteText(tree, "car/Settings/Single", "kerekek.cfg", kSingleTyres) &&
         WriteText(tree, "car/Settings/Multi", "kerekek.cfg", kMultiTyres);
}
