// The sound manager on OpenAL Soft's loopback device (no sound card):
// - BM_LoadRaceSet: UnloadSounds and Init of the sample race set with the
//   sample car's engine sounds (goal: under 50 ms).
// - BM_FrameSoundWork: one frame's sound work of a race with all 16 voices
//   busy: ReapVoices, the physics' updates of its continuous sounds and a
//   contact sound, and CommitVoices (goal: under 30 microseconds).
// Run from the generated data folder, or give it:
// ./grolvane_bench_sound [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "audio/SoundManager.h"
#include "core/GameConfig.h"
#include "platform/Audio.h"
#include "platform/Platform.h"

namespace {

constexpr char kSoundFolder[] = "car\\Desert_Fox/single\\Engines\\2.5P_4L\\Sounds\\";
constexpr int kLoops[] = {0, 1, 2, 3, 7, 11, 21, 12};     // the race's continuous sounds
constexpr int kOneShots[] = {8, 13, 14, 15, 16, 17, 19, 20};  // contacts, gear, horn

void LoadRaceSet() {
  gSoundManager.UnloadSounds();
  gSoundManager.Init(kSoundFolder, SOUND_SET_RACE);
}

void BM_LoadRaceSet(benchmark::State& state) {
  for (auto _ : state) LoadRaceSet();
  state.counters["sounds"] = gSoundManager.SoundCount();
}
BENCHMARK(BM_LoadRaceSet)->Unit(benchmark::kMillisecond);

void BM_FrameSoundWork(benchmark::State& state) {
  LoadRaceSet();
  gSoundManager.StopAll();
  for (int sound : kLoops) gSoundManager.Play(sound, 0, 90000, 0, 0, 200, 0, 10);
  // The loopback device only advances when rendered, so the one-shots stay
  // playing and every voice stays busy.
  for (int sound : kOneShots) gSoundManager.Play(sound, 0, 99999, 1, 0, 5, 0, 10);
  gSoundManager.CommitVoices();
  int frame = 0;
  for (auto _ : state) {
    gSoundManager.ReapVoices();
    const float x = static_cast<float>(frame % 100) * 0.01f;
    const int rpm = 900 + (frame * 7) % 4000;
    for (int i = 0; i < 4; ++i) {
      gSoundManager.Update3D(kLoops[i], 0, x, 1, 5, rpm * 11025 / 850, -300.0f * float(i));
    }
    gSoundManager.Update3D(7, 0, x, 0, 5, 22050 + frame % 500, -900);
    gSoundManager.Update3D(11, 0, x, 0, 5, 15000, -1200);
    gSoundManager.Update3D(12, 0, x, 0, 5, 16000, -3000);
    gSoundManager.Update3D(21, 0, x, 0, 5, 0, -2500);
    gSoundManager.Play(14, 0, 99999, x, 0, 5, 22050, 300);  // a contact restarts its sound
    gSoundManager.CommitVoices();
    ++frame;
  }
  int busy = 0;
  for (int i = 0; i < kVoiceCount; ++i) busy += gSoundManager.VoiceAt(i).priority != 0;
  state.counters["busy_voices"] = busy;
}
BENCHMARK(BM_FrameSoundWork)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  PlatformSetAudioDeviceMode(AUDIO_DEVICE_LOOPBACK);
  gGameConfig.soundMode = 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gSoundManager.UnloadSounds();
  gSoundManager.ReleaseDevice();
  return 0;
}
