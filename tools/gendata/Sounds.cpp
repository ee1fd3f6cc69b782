// The sample sound sets: the lists in "Cfg/" and the headerless PCM samples
// they name. The engine samples are four-cylinder firing loops at 11025 Hz,
// pitched by the game from the engine speed; the rest are 22050 Hz effects.
// Every loop is built on a circular buffer and so plays without a seam.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gendata/Modules.h"
#include "gendata/SoundSynth.h"

namespace {

using synth::Buffer;
using synth::Random;

constexpr int kEngineRate = 11025;  // Hz of the engine samples
constexpr int kEffectRate = 22050;  // Hz of every other sample
constexpr float kIdleRpm = 850.0f;  // the engine setup's ALAPJARAT
constexpr float kTopRpm = 5200.0f;  // its MAXFORDULATSZAM
constexpr float kSoundRpm2 = 2200.0f;  // its SOUND2: speed of the second layer's sample
constexpr float kSoundRpm3 = 3800.0f;  // its SOUND3

constexpr const char kCarSoundFolder[] = "car/Desert_Fox/%s/Engines/2.5P_4L/Sounds";
const char* const kCarModes[] = {"single", "multi"};

// One record of a sound list.
struct ListEntry {
  std::string file;  // as the list names it ('\' separated)
  int frequency;
  int minFrequency;
  int maxFrequency;
  int environment;   // reverb preset, 255 none
  int flag;          // 1 3D, 2 frequency control, 4 loop
  int minDistance;
  int maxDistance;
};

std::string ListText(const char* title, const std::vector<ListEntry>& entries) {
  std::string text = std::string("; ") + title + "\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const ListEntry& e = entries[i];
    char section[512];
    std::snprintf(section, sizeof section,
                  "[Sound%zu]\nFile=%s\nFrequency=%d\nMinFrequency=%d\nMaxFrequency=%d\n"
                  "Environment=%d\nFlag=%d\nBits=16\nMinDistance=%d\nMaxDistance=%d\n\n",
                  i, e.file.c_str(), e.frequency, e.minFrequency, e.maxFrequency,
                  e.environment, e.flag, e.minDistance, e.maxDistance);
    text += section;
  }
  return text;
}

bool WriteText(DataTree& tree, const std::string& path, const std::string& text) {
  return tree.WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// ---------------------------------------------------------------------------
// Engine

// A firing loop at rpm: one pulse per half turn (four cylinders, four
// strokes), each cylinder a little different, rung through the exhaust's
// resonances. The loop holds whole firing periods, so the pitch is exact and
// the seam falls between two pulses; each pulse dies within its period, so
// the firing rate and its harmonics carry the pitch at every speed.
// brightness: the low-pass cutoff in Hz of the sample as recorded.
Buffer EngineLoop(float rpm, uint32_t seed, float brightness, bool cab) {
  const float firingHz = rpm / 60.0f * 2.0f;
  const int period = static_cast<int>(std::lround(kEngineRate / firingHz));
  const int firings = std::max(8, static_cast<int>(std::lround(firingHz)) / 4 * 4);
  const float periodSeconds = static_cast<float>(period) / kEngineRate;
  Buffer b(kEngineRate, periodSeconds * static_cast<float>(firings));
  Random random(seed);
  const float cylinder[4] = {1.0f, 0.8f, 0.92f, 0.74f};
  const float ring = std::min(0.014f, 0.4f * periodSeconds);
  // A dull sample has no fixed resonance that pitching would turn into a whine.
  const bool mellow = !cab && brightness < 1000.0f;
  for (int k = 0; k < firings; ++k) {
    const float at = periodSeconds * static_cast<float>(k);
    const float a = cylinder[k % 4] * (0.93f + 0.07f * random.Uniform());
    synth::AddPartial(b, at, 2.0f * firingHz, 0.8f * a, ring * 1.5f, 0.0f, true);  // the thump
    if (!mellow) {
      synth::AddPartial(b, at, 190.0f, 0.5f * a, ring, 0.0f, true);  // exhaust pipe
      synth::AddPartial(b, at, 430.0f, 0.25f * a, ring * 0.6f, 0.0f, true);
    } else {
      synth::AddPartial(b, at, 4.0f * firingHz, 0.3f * a, ring, 0.0f, true);
    }
    synth::AddNoise(b, random, at, std::min(0.02f, 0.6f * periodSeconds),
                    (mellow ? 0.1f : 0.3f) * a, std::min(0.004f, 0.15f * periodSeconds),
                    true);  // the bang
  }
  synth::AddNoise(b, random, 0.0f, b.Size() / float(kEngineRate), 0.02f, 0.0f, true);  // hiss
  if (cab) {
    // Heard through the bulkhead: the bang and the pipe muffled, the body boom kept.
    synth::LowPass(b, 380.0f, true);
    synth::LowPass(b, 600.0f, true);
  } else {
    synth::LowPass(b, brightness, true);
    synth::LowPass(b, brightness * 1.5f, true);
  }
  synth::HighPass(b, 25.0f, true);
  // Four layers and the tyres play at once: room for them all.
  synth::Normalise(b, 0.35f);
  return b;
}

// The range of playback rates from half the idle speed to the top speed
// for a sample recorded at rpm.
void EngineRange(float rpm, int* low, int* high) {
  *low = static_cast<int>(kEngineRate * (kIdleRpm / 2.0f) / rpm);
  *high = static_cast<int>(kEngineRate * kTopRpm / rpm);
}

// ---------------------------------------------------------------------------
// Effects at 22050 Hz

Buffer Gravel(uint32_t seed, bool cab) {
  Buffer b(kEffectRate, 1.0f);
  Random random(seed);
  synth::AddNoise(b, random, 0.0f, 1.0f, 0.25f, 0.0f, true);
  synth::BandPass(b, 900.0f, 0.7f, true);
  // Pebbles flicked by the tread.
  for (int i = 0; i < 90; ++i) {
    const float at = random.Uniform();
    synth::AddNoise(b, random, at, 0.006f, 0.5f + 0.5f * random.Uniform(), 0.0015f, true);
  }
  // Played up to twice its rate at speed: kept below 3.5 kHz so it rumbles
  // rather than hisses.
  synth::LowPass(b, cab ? 700.0f : 3500.0f, true);
  synth::HighPass(b, 120.0f, true);
  synth::Normalise(b, 0.4f);
  return b;
}

Buffer Touchdown(uint32_t seed) {
  Buffer b(kEffectRate, 0.6f);
  Random random(seed);
  synth::AddPartial(b, 0.0f, 70.0f, 1.0f, 0.09f, -60.0f, false);  // the body lands
  synth::AddPartial(b, 0.0f, 140.0f, 0.4f, 0.05f, 0.0f, false);
  synth::AddNoise(b, random, 0.0f, 0.08f, 0.5f, 0.015f, false);   // suspension knock
  synth::AddPartial(b, 0.03f, 820.0f, 0.12f, 0.12f, 0.0f, false); // spring ring
  synth::LowPass(b, 2500.0f, false);
  synth::Normalise(b, 0.8f);
  return b;
}

Buffer Rain(uint32_t seed) {
  Buffer b(kEffectRate, 2.0f);
  Random random(seed);
  synth::AddNoise(b, random, 0.0f, 2.0f, 0.2f, 0.0f, true);
  synth::HighPass(b, 1500.0f, true);
  for (int i = 0; i < 900; ++i) {
    const float at = 2.0f * random.Uniform();
    synth::AddPartial(b, at, 2000.0f + 3000.0f * random.Uniform(), 0.15f * random.Uniform(),
                      0.002f, 0.0f, true);
  }
  synth::LowPass(b, 7000.0f, true);
  synth::Normalise(b, 0.5f);
  return b;
}

Buffer Skid(uint32_t seed) {
  Buffer b(kEffectRate, 1.0f);
  Random random(seed);
  // Whole cycles per loop: 6 Hz wobble over 880 Hz and its overtones.
  for (int h = 1; h <= 4; ++h) {
    const float hz = 880.0f * static_cast<float>(h);
    synth::AddPartial(b, 0.0f, hz, 0.5f / static_cast<float>(h), 0.0f, 0.0f, true);
    synth::AddPartial(b, 0.0f, hz + 6.0f, 0.25f / static_cast<float>(h), 0.0f, 0.0f, true);
  }
  Buffer grit(kEffectRate, 1.0f);
  synth::AddNoise(grit, random, 0.0f, 1.0f, 0.4f, 0.0f, true);
  synth::BandPass(grit, 2500.0f, 1.5f, true);
  synth::Mix(b, grit, 1.0f);
  synth::Normalise(b, 0.4f);
  return b;
}

Buffer Splash(uint32_t seed) {
  Buffer b(kEffectRate, 1.0f);
  Random random(seed);
  synth::AddNoise(b, random, 0.0f, 1.0f, 0.3f, 0.0f, true);
  synth::LowPass(b, 1800.0f, true);
  // Bubbles: short rising chirps.
  for (int i = 0; i < 40; ++i) {
    const float at = random.Uniform();
    const float hz = 300.0f + 700.0f * random.Uniform();
    synth::AddPartial(b, at, hz, 0.4f, 0.02f, 8000.0f, true);
  }
  synth::HighPass(b, 80.0f, true);
  synth::Normalise(b, 0.4f);
  return b;
}

// A blow on the body: weight 0 a light knock, 1 a heavy crash.
Buffer Impact(uint32_t seed, float weight) {
  Buffer b(kEffectRate, 0.25f + 0.75f * weight);
  Random random(seed);
  const float low = 180.0f - 120.0f * weight;
  synth::AddPartial(b, 0.0f, low, 1.0f, 0.04f + 0.12f * weight, -low * 0.5f, false);
  synth::AddNoise(b, random, 0.0f, 0.05f + 0.3f * weight, 0.6f + 0.4f * weight,
                  0.01f + 0.06f * weight, false);
  // Sheet metal rings.
  const float ring[3] = {523.0f, 1187.0f, 1953.0f};
  for (float hz : ring) {
    synth::AddPartial(b, 0.0f, hz * (1.0f - 0.2f * weight), 0.15f, 0.08f + 0.15f * weight, 0.0f,
                      false);
  }
  synth::LowPass(b, 6000.0f - 3000.0f * weight, false);
  synth::Normalise(b, 0.5f + 0.2f * weight);
  return b;
}

Buffer Scrape(uint32_t seed, float seconds, float pitch) {
  Buffer b(kEffectRate, seconds);
  Random random(seed);
  synth::AddNoise(b, random, 0.0f, seconds, 0.5f, 0.0f, false);
  synth::BandPass(b, 1600.0f * pitch, 2.0f, false);
  for (float hz : {1320.0f, 2210.0f, 3170.0f}) {
    synth::AddPartial(b, 0.0f, hz * pitch, 0.12f, 0.0f, -150.0f, false);
  }
  // Grinding: the contact catches and lets go.
  for (int i = 0; i < b.Size(); ++i) {
    const float t = static_cast<float>(i) / kEffectRate;
    b.samples[i] *= 0.6f + 0.4f * std::sin(6.28318f * 23.0f * t);
  }
  synth::Fade(b, 0.02f, seconds * 0.4f);
  synth::Normalise(b, 0.6f);
  return b;
}

Buffer GearClunk(uint32_t seed) {
  Buffer b(kEffectRate, 0.2f);
  Random random(seed);
  synth::AddNoise(b, random, 0.0f, 0.01f, 0.8f, 0.003f, false);
  synth::AddNoise(b, random, 0.045f, 0.012f, 1.0f, 0.004f, false);
  synth::AddPartial(b, 0.045f, 110.0f, 0.8f, 0.03f, 0.0f, false);
  synth::AddPartial(b, 0.045f, 640.0f, 0.2f, 0.02f, 0.0f, false);
  synth::LowPass(b, 3000.0f, false);
  synth::Normalise(b, 0.7f);
  return b;
}

Buffer Horn() {
  Buffer b(kEffectRate, 0.7f);
  // Two reeds a major third apart, rich in odd overtones.
  for (float hz : {415.0f, 523.0f}) {
    for (int h = 1; h <= 9; h += 2) {
      synth::AddPartial(b, 0.0f, hz * static_cast<float>(h), 0.4f / static_cast<float>(h), 0.0f,
                        0.0f, false);
    }
  }
  synth::LowPass(b, 2500.0f, false);
  synth::Fade(b, 0.02f, 0.06f);
  synth::Normalise(b, 0.7f);
  return b;
}

Buffer Push(uint32_t seed) {
  Buffer b(kEffectRate, 1.0f);
  Random random(seed);
  // Brush and branches against the bumper: rustle swelling at 3 Hz.
  synth::AddNoise(b, random, 0.0f, 1.0f, 0.5f, 0.0f, true);
  synth::BandPass(b, 2200.0f, 0.8f, true);
  for (int i = 0; i < b.Size(); ++i) {
    const float t = static_cast<float>(i) / kEffectRate;
    b.samples[i] *= 0.55f + 0.45f * std::sin(6.28318f * 3.0f * t);
  }
  for (int i = 0; i < 30; ++i) {
    synth::AddNoise(b, random, random.Uniform(), 0.01f, 0.6f, 0.003f, true);  // twigs
  }
  synth::Normalise(b, 0.35f);
  return b;
}

// A brass note: a sawtooth's first harmonics with a soft attack.
void Brass(Buffer& b, float at, float hz, float length, float amplitude) {
  Buffer note(kEffectRate, length);
  for (int h = 1; h <= 8; ++h) {
    synth::AddPartial(note, 0.0f, hz * static_cast<float>(h),
                      amplitude / static_cast<float>(h), 0.0f, 0.0f, false);
  }
  synth::Fade(note, 0.03f, 0.12f);
  const int start = static_cast<int>(at * kEffectRate);
  for (int i = 0; i < note.Size() && start + i < b.Size(); ++i) {
    b.samples[start + i] += note.samples[i];
  }
}

Buffer Fanfare() {
  Buffer b(kEffectRate, 2.6f);
  // G, C, E, G, then the C major chord held.
  const float notes[4] = {392.0f, 523.25f, 659.25f, 783.99f};
  for (int i = 0; i < 4; ++i) Brass(b, 0.18f * static_cast<float>(i), notes[i], 0.2f, 0.5f);
  for (float hz : {523.25f, 659.25f, 783.99f, 1046.5f}) Brass(b, 0.75f, hz, 1.8f, 0.3f);
  synth::LowPass(b, 4000.0f, false);
  synth::Normalise(b, 0.8f);
  return b;
}

// A bell: inharmonic partials dying at different rates.
void Bell(Buffer& b, float at, float hz, float amplitude) {
  const float ratios[5] = {1.0f, 2.0f, 2.76f, 5.4f, 8.93f};
  for (int i = 0; i < 5; ++i) {
    synth::AddPartial(b, at, hz * ratios[i], amplitude / static_cast<float>(i + 1),
                      0.6f / static_cast<float>(i + 1), 0.0f, false);
  }
}

Buffer Chime() {
  Buffer b(kEffectRate, 1.2f);
  Bell(b, 0.0f, 784.0f, 0.6f);
  Bell(b, 0.15f, 1046.5f, 0.6f);
  synth::Normalise(b, 0.7f);
  return b;
}

Buffer Ding() {
  Buffer b(kEffectRate, 0.9f);
  Bell(b, 0.0f, 1318.5f, 0.7f);
  synth::Normalise(b, 0.7f);
  return b;
}

// A spare: a breath of low noise, nearly silent.
Buffer Quiet(uint32_t seed) {
  Buffer b(kEffectRate, 0.25f);
  Random random(seed);
  synth::AddNoise(b, random, 0.0f, 0.25f, 0.01f, 0.0f, false);
  synth::LowPass(b, 500.0f, false);
  synth::Fade(b, 0.05f, 0.05f);
  return b;
}

Buffer Click() {
  Buffer b(kEffectRate, 0.04f);
  synth::AddPartial(b, 0.0f, 2400.0f, 0.8f, 0.004f, 0.0f, false);
  synth::AddPartial(b, 0.0f, 900.0f, 0.5f, 0.006f, 0.0f, false);
  synth::Normalise(b, 0.6f);
  return b;
}

Buffer Whoosh(uint32_t seed) {
  Buffer b(kEffectRate, 0.5f);
  Random random(seed);
  synth::AddNoise(b, random, 0.0f, 0.5f, 0.6f, 0.0f, false);
  // A band sweeping up and back as the panel passes.
  Buffer swept(kEffectRate, 0.5f);
  const int n = b.Size();
  const int parts = 10;
  for (int p = 0; p < parts; ++p) {
    Buffer piece = b;
    const float x = static_cast<float>(p) / (parts - 1);
    synth::BandPass(piece, 500.0f + 3000.0f * std::sin(3.14159f * x), 1.2f, false);
    for (int i = p * n / parts; i < (p + 1) * n / parts; ++i) swept.samples[i] = piece.samples[i];
  }
  synth::LowPass(swept, 6000.0f, false);
  synth::Fade(swept, 0.2f, 0.25f);
  synth::Normalise(swept, 0.5f);
  return swept;
}

// ---------------------------------------------------------------------------

bool WriteSample(DataTree& tree, const std::string& path, const Buffer& b) {
  return tree.WriteFile(path, synth::Pcm16(b));
}

std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Index 7 onwards of the race set, in list order.
bool WriteRaceEffects(DataTree& tree) {
  struct Made {
    const char* name;
    Buffer sample;
    int flag;
    int minFrequency, maxFrequency;
    int environment;
    int minDistance, maxDistance;
  };
  const int full = kEffectRate;
  const std::vector<Made> made = {
      {"gravel", Gravel(7, false), 7, 6000, 44100, 255, 8, 400},           // 7
      {"touchdown", Touchdown(8), 1, full, full, 255, 8, 400},             // 8
      {"rain", Rain(9), 4, full, full, 255, 0, 0},                         // 9
      {"spare1", Quiet(10), 0, full, full, 255, 0, 0},                     // 10
      {"skid", Skid(11), 7, 11025, 33075, 255, 8, 400},                    // 11
      {"splash", Splash(12), 7, 15000, 22050, 255, 8, 400},                // 12
      {"impact_light", Impact(13, 0.0f), 1, full, full, 2, 8, 600},        // 13
      {"impact", Impact(14, 0.5f), 1, full, full, 2, 8, 600},              // 14
      {"impact_heavy", Impact(15, 1.0f), 1, full, full, 2, 8, 600},        // 15
      {"scrape", Scrape(16, 0.6f, 1.0f), 1, full, full, 2, 8, 600},        // 16
      {"scrape_long", Scrape(17, 0.9f, 0.8f), 1, full, full, 2, 8, 600},   // 17
      {"gravel_cab", Gravel(18, true), 7, 6000, 44100, 255, 8, 400},       // 18
      {"gear", GearClunk(19), 1, full, full, 255, 8, 400},                 // 19
      {"horn", Horn(), 1, full, full, 255, 8, 800},                        // 20
      {"push", Push(21), 5, full, full, 255, 8, 400},                      // 21
      {"fanfare", Fanfare(), 0, full, full, 255, 0, 0},                    // 22
      {"chime", Chime(), 0, full, full, 255, 0, 0},                        // 23
      {"spare2", Quiet(24), 0, full, full, 255, 0, 0},                     // 24
      {"ding", Ding(), 0, full, full, 255, 0, 0},                          // 25
  };
  std::vector<ListEntry> entries;
  for (const Made& m : made) {
    const std::string path = std::string("Sounds/Race/") + m.name + ".snd";
    if (!WriteSample(tree, path, m.sample)) return false;
    entries.push_back({Backslashed(path), kEffectRate, m.minFrequency, m.maxFrequency,
                       m.environment, m.flag, m.minDistance, m.maxDistance});
  }
  return WriteText(tree, "Cfg/DefaultSounds.cfg",
                   ListText("Race sounds from index 7, after the car's", entries));
}

// Indices 0-6 of the race set: the engine outside (0 main, 1-3 the layers
// at idle, SOUND2 and SOUND3 speeds) and in the cab (4-6).
bool WriteCarSounds(DataTree& tree) {
  const float speeds[4] = {kIdleRpm, kIdleRpm, kSoundRpm2, kSoundRpm3};
  // The main sound is pitched from idle to six times as high, so it keeps to
  // the low end: its firing thump, not the pipe's ring, goes up with it. The
  // layers recorded at their own speeds carry the bright exhaust.
  const float brightness[4] = {320.0f, 2600.0f, 2600.0f, 2600.0f};
  std::vector<Buffer> samples;
  for (int i = 0; i < 4; ++i) samples.push_back(EngineLoop(speeds[i], 100u + i, brightness[i], false));
  for (int i = 1; i < 4; ++i) samples.push_back(EngineLoop(speeds[i], 110u + i, 0.0f, true));
  const int sampleSpeed[7] = {0, 1, 2, 3, 1, 2, 3};
  std::vector<ListEntry> entries;
  for (const char* mode : kCarModes) {
    char folder[128];
    std::snprintf(folder, sizeof folder, kCarSoundFolder, mode);
    if (!tree.MakeFolder(folder)) return false;
    entries.clear();
    for (int i = 0; i < 7; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, i < 4 ? "engine%d.snd" : "cab%d.snd", i);
      if (!WriteSample(tree, std::string(folder) + "/" + name, samples[i])) return false;
      int low = 0;
      int high = 0;
      EngineRange(speeds[sampleSpeed[i]], &low, &high);
      entries.push_back({name, kEngineRate, low, high, 0, 7, 10, 800});
    }
  }
  return WriteText(tree, "Cfg/DefaultCarSounds.cfg",
                   ListText("Engine sounds, in the car's engine sound folder", entries));
}

bool WriteMenuSounds(DataTree& tree) {
  if (!WriteSample(tree, "Sounds/Menu/click.snd", Click()) ||
      !WriteSample(tree, "Sounds/Menu/whoosh.snd", Whoosh(3)) ||
      !WriteSample(tree, "Sounds/Menu/loading.snd", Quiet(4))) {
    return false;
  }
  const int r = kEffectRate;
  return WriteText(tree, "Cfg/MenuSounds.cfg",
                   ListText("Menu sounds",
                            {{"Sounds\\Menu\\click.snd", r, r, r, 255, 0, 0, 0},
                             {"Sounds\\Menu\\whoosh.snd", r, r, r, 255, 0, 0, 0}})) &&
         WriteText(tree, "Cfg/LoadingSounds.cfg",
                   ListText("Loading screen", {{"Sounds\\Menu\\loading.snd", r, r, r, 255, 0, 0,
                                                0}}));
}

// EAX 2.0 listener presets: open moor, forest, quarry, under a bridge, cab.
bool WriteEaxEffects(DataTree& tree) {
  struct Preset {
    const char* name;
    int room, roomHF;
    float decay, decayHF;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay;
    int environment;
    float size, diffusion;
    int flags;
  };
  const Preset presets[5] = {
      {"open moor", -1000, -2500, 1.5f, 0.3f, -2560, 0.3f, -1400, 0.1f, 19, 42.5f, 0.21f, 0x1f},
      {"forest", -1000, -3300, 1.49f, 0.54f, -2560, 0.162f, -613, 0.088f, 15, 38.0f, 0.79f, 0x3f},
      {"quarry", -1000, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 14, 17.5f, 1.0f, 0x3f},
      {"under a bridge", -1000, -800, 2.9f, 0.6f, -400, 0.015f, 0, 0.03f, 22, 12.0f, 0.8f, 0x3f},
      {"cab", -1000, -600, 0.17f, 0.1f, -1204, 0.001f, 207, 0.002f, 2, 1.5f, 1.0f, 0x3f},
  };
  std::string text = "; Reverb presets (EAX 2.0 listener properties)\n";
  for (int i = 0; i < 5; ++i) {
    const Preset& p = presets[i];
    char section[1024];
    std::snprintf(section, sizeof section,
                  "; %s\n[Effect%d]\nRoom=%d\nRoomHF=%d\nRoomRolloffFactor=0.0\nDecayTime=%.3f\n"
                  "DecayHFRatio=%.3f\nReflections=%d\nReflectionsDelay=%.3f\nReverb=%d\n"
                  "ReverbDelay=%.3f\nEnvironment=%d\nEnvironmentSize=%.1f\n"
                  "EnvironmentDiffusion=%.3f\nAirAbsorptionHF=-5.0\nFlags=%d\n\n",
                  p.name, i, p.room, p.roomHF, p.decay, p.decayHF, p.reflections,
                  p.reflectionsDelay, p.reverb, p.reverbDelay, p.environment, p.size,
                  p.diffusion, p.flags);
    text += section;
  }
  return WriteText(tree, "Cfg/EAXEffects.cfg", text);
}

}  // namespace

bool WriteSounds(DataTree& tree) {
  for (const char* folder : {"Sounds/Race", "Sounds/Menu"}) {
    if (!tree.MakeFolder(folder)) return false;
  }
  std::string judge;
  std::string navigator;
  return WriteCarSounds(tree) && WriteRaceEffects(tree) && WriteMenuSounds(tree) &&
         WriteEaxEffects(tree) && WriteSpeech(tree, &judge, &navigator) &&
         WriteText(tree, "Cfg/JudgeSounds.cfg", judge) &&
         WriteText(tree, "Cfg/NavigatorSounds.cfg", navigator);
}
