#include "gendata/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr float kTwoPi = 6.28318530718f;

int Wrap(int i, int n) { return ((i % n) + n) % n; }

// Runs a filter over the buffer; a loop first runs a full turn to settle the
// state on the end of the buffer, so the kept pass starts where it ends.
template <typename Step>
void Filter(Buffer& b, bool loop, Step step) {
  const int n = b.Size();
  if (loop) {
    for (int i = 0; i < n; ++i) step(b.samples[i], false);
  }
  for (int i = 0; i < n; ++i) b.samples[i] = step(b.samples[i], true);
}

}  // namespace

float Random::Uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) / 16777216.0f;
}

float Random::Signed() { return Uniform() * 2.0f - 1.0f; }

Buffer::Buffer(int r, float seconds)
    : rate(r), samples(static_cast<size_t>(std::lround(seconds * static_cast<float>(r))), 0.0f) {}

void AddPartial(Buffer& b, float at, float hz, float amplitude, float decay, float glide,
                bool loop) {
  const int n = b.Size();
  const int start = static_cast<int>(at * static_cast<float>(b.rate));
  const int length = loop ? n : n - start;
  double phase = 0.0;
  for (int i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(b.rate);
    const float envelope = decay > 0.0f ? std::exp(-t / decay) : 1.0f;
    if (envelope < 1e-4f) break;
    phase += static_cast<double>(hz + glide * t) / b.rate;
    b.samples[Wrap(start + i, n)] +=
        amplitude * envelope * std::sin(kTwoPi * static_cast<float>(phase - std::floor(phase)));
  }
}

void AddNoise(Buffer& b, Random& random, float at, float length, float amplitude, float decay,
              bool loop) {
  const int n = b.Size();
  const int start = static_cast<int>(at * static_cast<float>(b.rate));
  int count = static_cast<int>(length * static_cast<float>(b.rate));
  if (!loop) count = std::min(count, n - start);
  count = std::min(count, n);
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(b.rate);
    const float envelope = decay > 0.0f ? std::exp(-t / decay) : 1.0f;
    b.samples[Wrap(start + i, n)] += amplitude * envelope * random.Signed();
  }
}

void LowPass(Buffer& b, float cutoff, bool loop) {
  const float a = 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(b.rate));
  float state = 0.0f;
  Filter(b, loop, [&](float x, bool) {
    state += a * (x - state);
    return state;
  });
}

void HighPass(Buffer& b, float cutoff, bool loop) {
  const float a = 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(b.rate));
  float state = 0.0f;
  Filter(b, loop, [&](float x, bool) {
    state += a * (x - state);
    return x - state;
  });
}

void BandPass(Buffer& b, float hz, float q, bool loop) {
  const float w = kTwoPi * hz / static_cast<float>(b.rate);
  const float alpha = std::sin(w) / (2.0f * q);
  const float a0 = 1.0f + alpha;
  const float b0 = alpha / a0, b2 = -alpha / a0;
  const float a1 = -2.0f * std::cos(w) / a0, a2 = (1.0f - alpha) / a0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  Filter(b, loop, [&](float x, bool) {
    const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  });
}

void Fade(Buffer& b, float in, float out) {
  const int n = b.Size();
  const int fadeIn = static_cast<int>(in * static_cast<float>(b.rate));
  const int fadeOut = static_cast<int>(out * static_cast<float>(b.rate));
  for (int i = 0; i < n; ++i) {
    float g = 1.0f;
    if (i < fadeIn) g = static_cast<float>(i) / static_cast<float>(fadeIn);
    if (n - 1 - i < fadeOut) g *= static_cast<float>(n - 1 - i) / static_cast<float>(fadeOut);
    b.samples[i] *= g;
  }
}

void Normalise(Buffer& b, float peak) {
  float top = 0.0f;
  for (float s : b.samples) top = std::max(top, std::fabs(s));
  if (top <= 0.0f) return;
  for (float& s : b.samples) s *= peak / top;
}

void Mix(Buffer& b, const Buffer& other, float gain) {
  const size_t n = std::min(b.samples.size(), other.samples.size());
  for (size_t i = 0; i < n; ++i) b.samples[i] += gain * other.samples[i];
}

std::vector<uint8_t> Pcm16(const Buffer& b) {
  std::vector<uint8_t> bytes;
  bytes.reserve(b.samples.size() * 2);
  for (float s : b.samples) {
    const long v = std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767.0f);
    const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
    bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return bytes;
}

}  // namespace synth
