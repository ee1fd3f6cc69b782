// The announcers' phrases, spoken by the speech synthesiser at 22050 Hz in a
// male and a female voice: the judge's seven groups and the navigator's
// eight, in the group sizes the announcer picks from, and their two lists.
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gendata/Modules.h"

namespace {

constexpr int kSpeechRate = 22050;  // Hz, what the game plays speech at

// Judge groups in order: remarks (7), gate post hit (5), one spare remark,
// an empty group, encouragement (2), finish (3), wrecked or out (2). The
// announcer never draws a group's last phrase, so the first of the last
// group must fit both a wreck and leaving the course.
const char* const kJudgePhrases[] = {
    "Steady now.", "Keep it clean.", "Nice line.", "Watch the ruts.", "Easy on the throttle.",
    "Good pace.", "Mind the rocks.",
    "You hit the post!", "Post down, penalty.", "That post is gone.", "Careful with the gates!",
    "Gate post touched.",
    "Hold it there.",
    "Push on!", "Well done so far.",
    "Finished! Well driven.", "That is the finish.", "Over the line, good run.",
    "That is the end of your run.", "Wrecked. You are out.",
};

// Navigator groups in order of call type: gate ahead (2), left (3), right
// (4), straight (3), water (2), steep slope (1), last gate (2).
const char* const kNavigatorPhrases[] = {
    "Gate ahead.", "Next gate coming.",
    "Left.", "Bear left.", "Left turn ahead.",
    "Right.", "Bear right.", "Right turn ahead.", "Hard right.",
    "Straight on.", "Keep straight.", "Straight through.",
    "Water ahead.", "Water crossing, slow down.",
    "Steep slope, careful.",
    "Last gate!", "Final gate, bring it home.",
};

struct Voice {
  const char* section;  // of the lists
  const char* folder;   // under "Sounds/Speech/"
  const char* name;     // the synthesiser's voice
  int pitch;            // 0..100
};
const Voice kVoices[] = {{"Male", "Male", "en+m3", 40}, {"Female", "Female", "en+f3", 60}};

std::vector<int16_t>* gCapture = nullptr;

int Collect(short* samples, int count, espeak_EVENT*) {
  if (samples != nullptr && gCapture != nullptr) gCapture->insert(gCapture->end(), samples, samples + count);
  return 0;
}

bool Speak(const char* text, std::vector<uint8_t>* pcm) {
  std::vector<int16_t> samples;
  gCapture = &samples;
  const espeak_ERROR result =
      espeak_Synth(text, std::string(text).size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO,
                   nullptr, nullptr);
  espeak_Synchronize();
  gCapture = nullptr;
  if (result != EE_OK || samples.empty()) return false;
  pcm->clear();
  for (int16_t s : samples) {
    const uint16_t u = static_cast<uint16_t>(s);
    pcm->push_back(static_cast<uint8_t>(u & 0xFF));
    pcm->push_back(static_cast<uint8_t>(u >> 8));
  }
  return true;
}

// One speaker's phrases into "Sounds/Speech/<folder>/<prefix>NN.snd" and
// the list section naming them.
bool WriteVoice(DataTree& tree, const Voice& voice, const char* prefix,
                const char* const* phrases, size_t count, std::string* list) {
  if (espeak_SetVoiceByName(voice.name) != EE_OK) {
    std::fprintf(stderr, "speech: no voice %s\n", voice.name);
    return false;
  }
  espeak_SetParameter(espeakPITCH, voice.pitch, 0);
  espeak_SetParameter(espeakRATE, 165, 0);
  const std::string folder = std::string("Sounds/Speech/") + voice.folder;
  if (!tree.MakeFolder(folder)) return false;
  *list += std::string("[") + voice.section + "]\n";
  for (size_t i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02zu.snd", prefix, i);
    std::vector<uint8_t> pcm;
    if (!Speak(phrases[i], &pcm)) {
      std::fprintf(stderr, "speech: could not say \"%s\"\n", phrases[i]);
      return false;
    }
    if (!tree.WriteFile(folder + "/" + name, pcm)) return false;
    *list += "Sound" + std::to_string(i) + "=Sounds\\Speech\\" + voice.folder + "\\" + name + "\n";
  }
  *list += "\n";
  return true;
}

}  // namespace

bool WriteSpeech(DataTree& tree, std::string* judgeList, std::string* navigatorList) {
  const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate != kSpeechRate) {
    std::fprintf(stderr, "speech: the synthesiser is not available (rate %d)\n", rate);
    if (rate > 0) espeak_Terminate();
    return false;
  }
  espeak_SetSynthCallback(Collect);
  std::string& judge = *judgeList;
  std::string& navigator = *navigatorList;
  judge = "; The judge's phrases in group order\n";
  navigator = "; The navigator's calls in group order\n";
  bool ok = true;
  for (const Voice& voice : kVoices) {
    ok = ok &&
         WriteVoice(tree, voice, "judge", kJudgePhrases,
                    sizeof kJudgePhrases / sizeof kJudgePhrases[0], &judge) &&
         WriteVoice(tree, voice, "nav", kNavigatorPhrases,
                    sizeof kNavigatorPhrases / sizeof kNavigatorPhrases[0], &navigator);
  }
  espeak_Terminate();
  return ok;
}
