// Shared by the music tests: MP3s encoded on the spot, the loopback mix
// rendered while the game thread pumps events, and measurements of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/MusicPlayer.h"

namespace music {

// Interleaved stereo 16-bit samples at 44100 Hz encoded at 128 kbit/s, with
// the encoder's info frame (so a gapless decoder trims delay and padding).
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& stereo);
// Stereo frames a gapless decode of the MP3 gives.
int DecodedFrames(const std::vector<uint8_t>& mp3);

// A music player that keeps the states and failures it was told about.
class RecordingMusic final : public MusicPlayer {
 public:
  std::vector<int> states;
  std::vector<std::vector<uint8_t>> failures;  // payload bytes 0-3
  void OnPlayerState(uint8_t state) override;
  void OnCommandFailed(const uint8_t* payload) override;
};

// Sends the command, lets the decoder thread take it and delivers what it
// answered through PlatformPumpEvents.
void Settle(XA_Player* player);

// Renders `frames` stereo frames of the loopback mix, appended to out, in
// slices: before each one PlatformPumpEvents delivers the notifications (the
// game's side) and the decoder thread is waited for until it has handled the
// commands and refilled its buffers, as a running machine keeps ahead.
void Render(XA_Player* player, int frames, std::vector<int16_t>* out);

// Root mean square of the samples in [first, first + count) of both channels
// (frames), relative to full scale.
double Rms(const std::vector<int16_t>& stereo, size_t firstFrame, size_t frames);

// Writes the stereo 44100 Hz mix as "<GROLVANE_TEST_ARTIFACTS>/<name>"; false
// when the variable is not set or the file could not be written.
bool KeepWav(const std::string& name, const std::vector<int16_t>& stereo);

}  // namespace music
