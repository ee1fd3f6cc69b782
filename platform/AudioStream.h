// Streamed sound inside platform/: one OpenAL source fed through four short
// buffers by a producer thread (the music's decoder, the CD reader). Every
// call comes from that one thread, which holds a share of the sound device.
#pragma once

#include <AL/al.h>

#include <cstdint>
#include <vector>

class AudioStream {
 public:
  static constexpr int kBufferCount = 4;
  static constexpr int kBuffersPerSecond = 20;  // a buffer holds about 50 ms
  // While sound is queued the producer looks for played buffers this often;
  // far below the 150 ms that the other three buffers still hold.
  static constexpr int kPollMs = 10;

  // The source (heard as it is, at the listener) and its buffers; false
  // when the device has none to give.
  bool Open();
  void Close();
  // Stops the source and takes every buffer back.
  void Stop();
  // Played buffers become free again.
  void Reclaim();
  bool HasFreeBuffer() const { return !free_.empty(); }
  // Fills one free buffer with interleaved 16-bit stereo and queues it.
  void Queue(const int16_t* pcm, int frames, int rate);
  // Starts the source when sound is queued and it is not playing (at the
  // start, or after it ran dry); returns the buffers still queued.
  int KeepPlaying();
  void SetGain(float gain);

 private:
  ALuint source_ = 0;
  ALuint buffers_[kBufferCount] = {};
  std::vector<ALuint> free_;
};
