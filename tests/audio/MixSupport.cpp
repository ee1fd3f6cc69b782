#include "audio/MixSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Audio.h"

namespace mix {

namespace {

constexpr int kDecimation = 8;  // frames averaged into one sample of the analyses

// Both channels mixed down and averaged over kDecimation frames: a signal at
// kLoopbackRate / kDecimation for the low-frequency analyses.
std::vector<double> MixDown(const Stereo& mix, size_t first, size_t count) {
  std::vector<double> out;
  for (size_t f = first; f + kDecimation <= first + count && (f + kDecimation) * 2 <= mix.size();
       f += kDecimation) {
    double sum = 0.0;
    for (size_t i = f * 2; i < (f + kDecimation) * 2; ++i) sum += mix[i] / 32768.0;
    out.push_back(sum / (2 * kDecimation));
  }
  return out;
}

// Magnitude of the signal's component at hz (Goertzel).
double Magnitude(const std::vector<double>& x, double hz, double rate) {
  const double w = 2.0 * M_PI * hz / rate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (double v : x) {
    const double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
}

void Put(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void Render(int frames, Stereo* out) {
  const size_t first = out->size();
  out->resize(first + size_t(frames) * kLoopbackChannels);
  PlatformRenderAudio(out->data() + first, frames);
}

double Rms(const Stereo& mix, int channel, size_t first, size_t count) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t f = first; f < first + count && f * 2 + 1 < mix.size(); ++f) {
    for (int c = 0; c < 2; ++c) {
      if (channel >= 0 && c != channel) continue;
      const double s = mix[f * 2 + size_t(c)] / 32768.0;
      sum += s * s;
      ++n;
    }
  }
  return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
}

double Decibels(double level, double reference) { return 20.0 * std::log10(level / reference); }

double ToneHz(const Stereo& mix, size_t first, size_t count) {
  int crossings = 0;
  size_t firstCrossing = 0;
  size_t lastCrossing = 0;
  for (size_t f = first + 1; f < first + count && f * 2 < mix.size(); ++f) {
    if (mix[(f - 1) * 2] < 0 && mix[f * 2] >= 0) {
      if (crossings == 0) firstCrossing = f;
      lastCrossing = f;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return double(crossings - 1) * kLoopbackRate / double(lastCrossing - firstCrossing);
}

double PitchHz(const Stereo& mix, size_t first, size_t count, double low, double high) {
  const std::vector<double> x = MixDown(mix, first, count);
  const double rate = double(kLoopbackRate) / kDecimation;
  double best = 0.0;
  double bestScore = -1.0;
  for (double hz = low; hz <= high; hz += 0.25) {
    double score = 0.0;
    for (int k = 1; k <= 6 && k * hz < rate / 2; ++k) score += Magnitude(x, k * hz, rate);
    if (score > bestScore) {
      bestScore = score;
      best = hz;
    }
  }
  return best;
}

double LowBandRms(const Stereo& mix, size_t first, size_t count) {
  std::vector<double> x = MixDown(mix, first, count);
  const double a = 1.0 - std::exp(-2.0 * M_PI * 200.0 * kDecimation / kLoopbackRate);
  for (int pass = 0; pass < 2; ++pass) {
    double state = 0.0;
    for (double& v : x) v = state += a * (v - state);
  }
  double sum = 0.0;
  for (double v : x) sum += v * v;
  return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

double HighBandRms(const Stereo& mix, size_t first, size_t count) {
  std::vector<double> x;
  for (size_t f = first; f < first + count && f * 2 + 1 < mix.size(); ++f) {
    x.push_back((mix[f * 2] + mix[f * 2 + 1]) / 65536.0);
  }
  // Two passes of a one-pole high-pass at 1200 Hz on the full-rate signal.
  const double a = std::exp(-2.0 * M_PI * 1200.0 / kLoopbackRate);
  for (int pass = 0; pass < 2; ++pass) {
    double in = 0.0, out = 0.0;
    for (double& v : x) {
      out = a * (out + v - in);
      in = v;
      v = out;
    }
  }
  double sum = 0.0;
  for (double v : x) sum += v * v;
  return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

bool KeepWav(const std::string& name, const Stereo& mix) {
  const char* folder = std::getenv("GROLVANE_TEST_ARTIFACTS");
  if (folder == nullptr || folder[0] == '\0') return false;
  mkdir(folder, 0755);
  const uint32_t dataBytes = static_cast<uint32_t>(mix.size() * 2);
  std::string header = "RIFF";
  Put(&header, 36 + dataBytes, 4);
  header += "WAVEfmt ";
  Put(&header, 16, 4);
  Put(&header, 1, 2);  // PCM
  Put(&header, kLoopbackChannels, 2);
  Put(&header, kLoopbackRate, 4);
  Put(&header, kLoopbackRate * kLoopbackChannels * 2, 4);
  Put(&header, kLoopbackChannels * 2, 2);
  Put(&header, 16, 2);
  header += "data";
  Put(&header, dataBytes, 4);
  FILE* file = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
  for (int16_t s : mix) {
    const uint16_t u = static_cast<uint16_t>(s);
    const unsigned char bytes[2] = {static_cast<unsigned char>(u & 0xFF),
                                    static_cast<unsigned char>(u >> 8)};
    ok = ok && std::fwrite(bytes, 1, 2, file) == 2;
  }
  return std::fclose(file) == 0 && ok;
}

std::string Tone(double hz, int rate, double seconds, double amplitude) {
  const int n = static_cast<int>(std::lround(seconds * rate));
  std::string pcm;
  for (int i = 0; i < n; ++i) {
    const double v = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
    const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0)));
    Put(&pcm, u, 2);
  }
  return pcm;
}

}  // namespace mix
