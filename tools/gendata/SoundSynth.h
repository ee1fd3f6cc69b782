// Sound synthesis of the sample data: float buffers built from noise,
// decaying partials and filters, written as headerless 16-bit PCM. Loops are
// built on a circular buffer (every event and filter wraps around its end),
// so their last sample runs into their first without a click.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
  float Uniform();  // [0, 1)
  float Signed();   // [-1, 1)

 private:
  uint32_t state_;
};

struct Buffer {
  Buffer(int rate, float seconds);
  int rate;
  std::vector<float> samples;
  int Size() const { return static_cast<int>(samples.size()); }
};

// Adds a sine partial starting at `at` seconds: amplitude falls by e every
// `decay` seconds (0 = steady), the frequency glides linearly by `glide` Hz
// per second; loop: wraps around the end, else stops there.
void AddPartial(Buffer& b, float at, float hz, float amplitude, float decay, float glide,
                bool loop);
// White noise from `at` seconds falling by e every decay seconds (0 = steady)
// for at most `length` seconds.
void AddNoise(Buffer& b, Random& random, float at, float length, float amplitude, float decay,
              bool loop);
// One-pole low-pass and high-pass at cutoff Hz; loop: settled around the
// circle so the result wraps seamlessly.
void LowPass(Buffer& b, float cutoff, bool loop);
void HighPass(Buffer& b, float cutoff, bool loop);
// Two-pole resonator (band-pass) at hz with quality q.
void BandPass(Buffer& b, float hz, float q, bool loop);
// Multiplies by a fade in over `in` seconds and a fade out over the last `out`.
void Fade(Buffer& b, float in, float out);
// Scales so the largest magnitude is peak.
void Normalise(Buffer& b, float peak);
// Adds other (same rate) times gain from sample 0.
void Mix(Buffer& b, const Buffer& other, float gain);
// Little-endian signed 16-bit mono, clipped.
std::vector<uint8_t> Pcm16(const Buffer& b);

}  // namespace synth
