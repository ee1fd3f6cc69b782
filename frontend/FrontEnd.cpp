// The menu object's life: construction reads the catalogue, the hand-over
// file and the profile, then sets the CD-music and sound switches;
// destruction closes the CD drive.

#include "frontend/FrontEnd.h"

#include <cstdlib>
#include <cstring>

#include "audio/CdPlayer.h"
#include "audio/SoundManager.h"
#include "core/CfgReader.h"
#include "core/GameConfig.h"

namespace {
// OptionId values whose setting the front end keeps in optionValues.
bool IsStoredOption(int id) { return (id >= 0 && id <= 20) || id == 64 || id == 77 || id == 78; }
}  // namespace

int ResolutionHeight(const char* entry) {
  const char* x = std::strchr(entry, 'x');
  return x != nullptr ? std::atoi(x + 1) : 480;
}

FrontEnd::FrontEnd() : reader(new CfgReader()) {
  gGameConfig.soundMode = 1;
  championship = 0;
  startRace = 0;
  redraw = 0;
  currentSingleTerrain = 0;
  ReadCatalogue();
  ReadRestartCfg("Cfg\\Restart.Cfg", 1);
  gCdMusicEnabled = optionValues[17];
  gSoundEnabled = optionValues[16];
  if (gCdPlayer.Open() == 0) {
    optionValues[17] = 0;
    gCdMusicEnabled = 0;
  }
}

FrontEnd::~FrontEnd() {
  gCdPlayer.Close();
  delete reader;
}

int32_t* FrontEnd::OptionValue(int id) { return IsStoredOption(id) ? &optionValues[id] : nullptr; }
