// The sound option and the race set's layout, apart from the manager so that
// a test's own manager double links beside the code that reads them.

#include "audio/SoundManager.h"

int gSoundEnabled = 1;
int gRaceSoundCount = 0;
int gJudgeSoundCount = 0;
int gNavigatorSoundCount = 0;
