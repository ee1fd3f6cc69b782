// The sample car's setup files (name = value lines): the vehicle's own setup
// in both race-mode folders, its engine's setup and automatic-gearbox shift
// points beside the engine curves, and the tyre files of both race modes.
// The values are those of a light 4x4 with a five-speed gearbox, a low range
// and a centre differential.
#include <string>
#include <vector>

#include "gendata/Modules.h"

namespace {

constexpr const char kCarName[] = "Desert_Fox";
constexpr const char kEngineName[] = "2.5P_4L";
const char* const kCarModes[] = {"single", "multi"};

const char kCarSetup[] =
    "; Desert Fox: light 4x4, body and wheels\n"
    "automeret = 1.0\n"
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

// Shift points of the automatic gearbox in drive-shaft rpm, compared with the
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

bool WriteText(DataTree& tree, const std::string& folder, const char* name, const char* text) {
  const std::string content = text;
  return tree.MakeFolder(folder) &&
         tree.WriteFile(folder + "/" + name, std::vector<uint8_t>(content.begin(), content.end()));
}

}  // namespace

bool WriteCarSetup(DataTree& tree) {
  for (const char* mode : kCarModes) {
    const std::string car = std::string("car/") + kCarName + "/" + mode;
    const std::string engine = car + "/engines/" + kEngineName;
    if (!WriteText(tree, car, "carsetup.cfg", kCarSetup) ||
        !WriteText(tree, engine, "enginesetup.cfg", kEngineSetup) ||
        !WriteText(tree, engine, "engineautom.cfg", kEngineAutom)) {
      return false;
    }
  }
  return WriteText(tree, "Cfg", "kerekek.cfg", kTyres) &&
         WriteText(tree, "car/Settings/Single", "kerekek.cfg", kSingleTyres) &&
         WriteText(tree, "car/Settings/Multi", "kerekek.cfg", kMultiTyres);
}
