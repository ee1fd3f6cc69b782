#include "MusicSupport.h"

#include <lame/lame.h>
#include <mpg123.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/Mp3Library.h"
#include "platform/Platform.h"

namespace music {

namespace {
// Generous: the decoder thread only has to decode 50 ms of sound.
constexpr int kIdleTimeoutMs = 20000;
constexpr int kSliceFrames = 1024;
}  // namespace

std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& stereo) {
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, 44100);
  lame_set_num_channels(lame, 2);
  lame_set_brate(lame, 128);
  lame_set_VBR(lame, vbr_off);
  lame_set_bWriteVbrTag(lame, 1);
  lame_set_quality(lame, 5);
  std::vector<uint8_t> mp3;
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return mp3;
  }
  const int frames = static_cast<int>(stereo.size() / 2);
  mp3.resize(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384);
  int bytes = lame_encode_buffer_interleaved(lame, const_cast<short*>(stereo.data()), frames,
                                             mp3.data(), static_cast<int>(mp3.size()));
  bytes += lame_encode_flush(lame, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
  mp3.resize(static_cast<size_t>(bytes));
  // The info frame, now that the lengths are known, over its placeholder.
  uint8_t tag[2880];
  const size_t tagBytes = lame_get_lametag_frame(lame, tag, sizeof tag);
  if (tagBytes <= mp3.size()) std::copy(tag, tag + tagBytes, mp3.begin());
  lame_close(lame);
  return mp3;
}

int DecodedFrames(const std::vector<uint8_t>& mp3) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
  mpg123_open_feed(handle);
  mpg123_feed(handle, mp3.data(), mp3.size());
  long frames = 0;
  unsigned char pcm[16384];
  for (;;) {
    size_t bytes = 0;
    const int result = mpg123_read(handle, pcm, sizeof pcm, &bytes);
    frames += static_cast<long>(bytes / 4);
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
  }
  mpg123_delete(handle);
  return static_cast<int>(frames);
}

void RecordingMusic::OnPlayerState(uint8_t state) {
  states.push_back(state);
  MusicPlayer::OnPlayerState(state);
}

void RecordingMusic::OnCommandFailed(const uint8_t* payload) {
  failures.push_back({payload[0], payload[1], payload[2], payload[3]});
  MusicPlayer::OnCommandFailed(payload);
}

void Settle(XA_Player* player) {
  ASSERT_TRUE(player_wait_idle(player, kIdleTimeoutMs));
  PlatformPumpEvents();
  ASSERT_TRUE(player_wait_idle(player, kIdleTimeoutMs));
}

void Render(XA_Player* player, int frames, std::vector<int16_t>* out) {
  int16_t slice[kSliceFrames * 2];
  for (int done = 0; done < frames; done += kSliceFrames) {
    const int count = std::min(kSliceFrames, frames - done);
    Settle(player);
    ASSERT_TRUE(PlatformRenderAudio(slice, count));
    out->insert(out->end(), slice, slice + 2 * count);
  }
}

double Rms(const std::vector<int16_t>& stereo, size_t firstFrame, size_t frames) {
  double sum = 0.0;
  size_t count = 0;
  for (size_t i = 2 * firstFrame; i < 2 * (firstFrame + frames) && i < stereo.size(); ++i) {
    sum += static_cast<double>(stereo[i]) * stereo[i];
    ++count;
  }
  return count == 0 ? 0.0 : std::sqrt(sum / count) / 32768.0;
}

bool KeepWav(const std::string& name, const std::vector<int16_t>& stereo) {
  const char* folder = std::getenv("GROLVANE_TEST_ARTIFACTS");
  if (folder == nullptr || folder[0] == '\0') return false;
  mkdir(folder, 0755);
  FILE* file = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
  if (file == nullptr) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * 2);
  uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                        16,  0,   0,   0,   1, 0, 2, 0};
  const auto put32 = [&header](int at, uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put32(4, 36 + dataBytes);
  put32(24, 44100);
  put32(28, 44100 * 4);
  header[32] = 4;   // block align
  header[34] = 16;  // bits
  header[36] = 'd';
  header[37] = 'a';
  header[38] = 't';
  header[39] = 'a';
  put32(40, dataBytes);
  // The samples are little-endian already on the machines the game runs on.
  const bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                       std::fwrite(stereo.data(), 2, stereo.size(), file) == stereo.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace music
