// "Music/menu.mp3" and "Music/credit.mp3": two driving rock loops of our
// own, synthesised (drums, bass, power-chord guitars, a lead line and a
// pad under it all) and encoded at 128 kbit/s with the encoder's info
// frame, so a gapless decoder trims the delay and padding. Every note is
// written into a ring exactly one loop long, so the tails of the last bar
// sound over the first and the loop has no seam.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gendata/Modules.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A loop of stereo sound; positions wrap around its length.
struct Ring {
  explicit Ring(int frames) : left(frames, 0.0), right(frames, 0.0) {}
  void Add(long frame, double value, double pan) {  // pan -1 left .. 1 right
    const long n = static_cast<long>(left.size());
    const long at = ((frame % n) + n) % n;
    left[at] += value * std::sqrt(0.5 * (1.0 - pan));
    right[at] += value * std::sqrt(0.5 * (1.0 + pan));
  }
  std::vector<double> left, right;
};

// Deterministic noise, the same on every machine.
struct Noise {
  uint32_t state = 22222;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Kick(Ring& ring, long at) {
  double phase = 0.0;
  for (int i = 0; i < kRate * 3 / 10; ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 2.0 * kPi * (48.0 + 110.0 * std::exp(-t * 30.0)) / kRate;
    ring.Add(at + i, 0.9 * std::sin(phase) * std::exp(-t * 9.0), 0.0);
  }
}

void Snare(Ring& ring, long at, Noise& noise) {
  double low = 0.0;
  for (int i = 0; i < kRate / 4; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double n = noise.Next();
    low += 0.35 * (n - low);
    const double body = 0.35 * std::sin(2.0 * kPi * 190.0 * t) * std::exp(-t * 25.0);
    ring.Add(at + i, (0.45 * (n - low) + body) * std::exp(-t * 14.0), 0.1);
  }
}

void HiHat(Ring& ring, long at, Noise& noise, double level) {
  double previous = 0.0;
  for (int i = 0; i < kRate / 20; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double n = noise.Next();
    ring.Add(at + i, level * (n - previous) * std::exp(-t * 70.0), 0.35);
    previous = n;
  }
}

// A band-limited-enough saw: a few harmonics, dull like a guitar amp's cab.
double Saw(double phase, int harmonics) {
  double value = 0.0;
  for (int k = 1; k <= harmonics; ++k) value += std::sin(phase * k) / k;
  return value;
}

void Bass(Ring& ring, long at, int frames, int midi) {
  const double hz = NoteHz(midi);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = std::min(1.0, t * 400.0) * std::exp(-t * 3.0) *
                            std::min(1.0, (frames - i) / 300.0);
    const double tone = std::tanh(1.8 * Saw(2.0 * kPi * hz * t, 6));
    ring.Add(at + i, 0.32 * envelope * tone, 0.0);
  }
}

// Root, fifth and octave through a soft clipper; two takes, left and right.
void PowerChord(Ring& ring, long at, int frames, int root, bool muted) {
  const int notes[3] = {root, root + 7, root + 12};
  for (int side = -1; side <= 1; side += 2) {
    const double detune = 1.0 + 0.0025 * side;
    for (int i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      double sum = 0.0;
      for (int note : notes) sum += Saw(2.0 * kPi * NoteHz(note) * detune * t, 8);
      const double decay = muted ? std::exp(-t * 18.0) : std::exp(-t * 1.2);
      const double envelope = std::min(1.0, t * 300.0) * decay * std::min(1.0, (frames - i) / 400.0);
      ring.Add(at + i, 0.11 * envelope * std::tanh(2.5 * sum), 0.7 * side);
    }
  }
}

void Lead(Ring& ring, long at, int frames, int midi) {
  const double hz = NoteHz(midi);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double vibrato = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t * 3.0);
    const double envelope = std::min(1.0, t * 60.0) * std::min(1.0, (frames - i) / 800.0);
    const double tone = std::tanh(1.5 * Saw(2.0 * kPi * hz * vibrato * t, 5));
    ring.Add(at + i, 0.13 * envelope * tone, -0.2);
  }
}

// A soft chord held under the whole bar, so the music is never silent.
void Pad(Ring& ring, long at, int frames, int root) {
  const int notes[3] = {root + 12, root + 19, root + 24};
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = std::min(1.0, t * 8.0) * std::min(1.0, (frames - i) / 4000.0);
    double sum = 0.0;
    for (int note : notes) sum += std::sin(2.0 * kPi * NoteHz(note) * t);
    ring.Add(at + i, 0.035 * envelope * sum, 0.0);
  }
}

struct Tune {
  double bpm;
  std::vector<int> roots;   // chord root (MIDI) of each bar
  std::vector<int> melody;  // lead notes, one per beat across the second half; 0 = rest
};

std::vector<int16_t> Render(const Tune& tune) {
  const int beat = static_cast<int>(std::lround(kRate * 60.0 / tune.bpm));
  const int bar = 4 * beat;
  const int bars = static_cast<int>(tune.roots.size());
  Ring ring(bars * bar);
  Noise noise;
  for (int b = 0; b < bars; ++b) {
    const long start = static_cast<long>(b) * bar;
    const int root = tune.roots[b];
    Pad(ring, start, bar + beat / 2, root);
    for (int q = 0; q < 4; ++q) {
      const long at = start + static_cast<long>(q) * beat;
      if (q % 2 == 0) Kick(ring, at);
      if (q == 2 && b % 2 == 1) Kick(ring, at + beat / 2);
      if (q % 2 == 1) Snare(ring, at, noise);
      HiHat(ring, at, noise, 0.12);
      HiHat(ring, at + beat / 2, noise, 0.07);
      // Eighth-note bass; chugging guitar, an open chord on the bar's first beat.
      Bass(ring, at, beat / 2 - 200, root - 24);
      Bass(ring, at + beat / 2, beat / 2 - 200, root - (q == 3 ? 22 : 24));
      if (q == 0) {
        PowerChord(ring, at, 2 * beat, root - 12, false);
      } else {
        PowerChord(ring, at, beat / 2, root - 12, true);
        PowerChord(ring, at + beat / 2, beat / 2, root - 12, true);
      }
    }
  }
  const long melodyStart = static_cast<long>(bars / 2) * bar;
  for (size_t i = 0; i < tune.melody.size(); ++i) {
    if (tune.melody[i] != 0) Lead(ring, melodyStart + static_cast<long>(i) * beat, beat, tune.melody[i]);
  }
  double peak = 0.0;
  for (size_t i = 0; i < ring.left.size(); ++i) {
    peak = std::max({peak, std::fabs(ring.left[i]), std::fabs(ring.right[i])});
  }
  const double scale = peak > 0.0 ? 0.85 / peak : 1.0;
  std::vector<int16_t> stereo(ring.left.size() * 2);
  for (size_t i = 0; i < ring.left.size(); ++i) {
    stereo[2 * i] = static_cast<int16_t>(std::lround(32767.0 * ring.left[i] * scale));
    stereo[2 * i + 1] = static_cast<int16_t>(std::lround(32767.0 * ring.right[i] * scale));
  }
  return stereo;
}

bool Encode(const std::vector<int16_t>& stereo, std::vector<uint8_t>* mp3) {
  lame_global_flags* lame = lame_init();
  if (lame == nullptr) return false;
  lame_set_in_samplerate(lame, kRate);
  lame_set_num_channels(lame, 2);
  lame_set_brate(lame, 128);
  lame_set_VBR(lame, vbr_off);
  lame_set_bWriteVbrTag(lame, 1);
  lame_set_quality(lame, 2);
  bool ok = lame_init_params(lame) >= 0;
  const int frames = static_cast<int>(stereo.size() / 2);
  mp3->assign(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384, 0);
  if (ok) {
    int bytes = lame_encode_buffer_interleaved(lame, const_cast<short*>(stereo.data()), frames,
                                               mp3->data(), static_cast<int>(mp3->size()));
    if (bytes >= 0) {
      const int flushed =
          lame_encode_flush(lame, mp3->data() + bytes, static_cast<int>(mp3->size()) - bytes);
      bytes = flushed >= 0 ? bytes + flushed : -1;
    }
    ok = bytes > 0;
    if (ok) mp3->resize(static_cast<size_t>(bytes));
  }
  // The info frame with the final lengths replaces its placeholder, the
  // stream's first frame.
  uint8_t tag[2880];
  const size_t tagBytes = ok ? lame_get_lametag_frame(lame, tag, sizeof tag) : 0;
  ok = ok && tagBytes > 0 && tagBytes <= mp3->size();
  if (ok) std::copy(tag, tag + tagBytes, mp3->begin());
  lame_close(lame);
  return ok;
}

// E minor, 120 beats a minute: 16 bars of 2 s, 32 s.
Tune MenuTune() {
  Tune tune{120.0, {64, 64, 60, 62, 64, 64, 60, 62, 67, 62, 60, 64, 67, 62, 69, 71}, {}};
  tune.melody = {76, 79, 81, 79, 76, 74, 76, 0, 72, 74, 76, 74, 74, 72, 71, 0,
                 79, 81, 83, 81, 79, 78, 79, 0, 76, 79, 81, 83, 81, 79, 78, 0};
  return tune;
}

// A-minor, 100 beats a minute, for the credits: 12 bars of 2.4 s.
Tune CreditTune() {
  Tune tune{100.0, {57, 57, 53, 55, 57, 60, 55, 52, 53, 55, 57, 57}, {}};
  tune.melody = {69, 72, 74, 72, 69, 67, 69, 0, 72, 74, 76, 79, 76, 74, 72, 0,
                 69, 72, 74, 76, 74, 72, 69, 0};
  return tune;
}

bool WriteTune(DataTree& tree, const char* path, const Tune& tune) {
  std::vector<uint8_t> mp3;
  if (!Encode(Render(tune), &mp3)) {
    std::fprintf(stderr, "grolvane_gendata: cannot encode %s\n", path);
    return false;
  }
  return tree.WriteFile(path, mp3);
}

}  // namespace

bool WriteMusic(DataTree& tree) {
  return tree.MakeFolder("Music") && WriteTune(tree, "Music/menu.mp3", MenuTune()) &&
         WriteTune(tree, "Music/credit.mp3", CreditTune());
}
