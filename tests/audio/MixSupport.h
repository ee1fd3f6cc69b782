// The sound manager on the loopback device: the mix rendered frame by frame
// as the main loop would make it, measurements of it, and WAV files of it
// for a person to listen to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mix {

// Interleaved stereo 16-bit frames at kLoopbackRate.
using Stereo = std::vector<int16_t>;

// Renders `frames` frames of the open loopback device onto the end of out.
void Render(int frames, Stereo* out);

// Root mean square of one channel (0 left, 1 right, -1 both) over
// [first, first + count) frames, relative to full scale.
double Rms(const Stereo& mix, int channel, size_t first, size_t count);
// 20 log10 of a ratio of two levels.
double Decibels(double level, double reference);
// The dominant frequency of the left channel over the frames in Hz, from
// rising zero crossings (for a clean tone).
double ToneHz(const Stereo& mix, size_t first, size_t count);

// The fundamental over the frames in Hz within [low, high]: the candidate
// whose first six harmonics hold the most energy (both channels, mixed down).
double PitchHz(const Stereo& mix, size_t first, size_t count, double low, double high);
// Root mean square of both channels below about 200 Hz over the frames.
double LowBandRms(const Stereo& mix, size_t first, size_t count);
// Root mean square of both channels above about 1200 Hz over the frames
// (the tyres' squeal over the engine's low note).
double HighBandRms(const Stereo& mix, size_t first, size_t count);

// Writes the mix as "<GROLVANE_TEST_ARTIFACTS>/<name>" (RIFF WAVE, PCM);
// false when the variable is not set or the file could not be written.
bool KeepWav(const std::string& name, const Stereo& mix);

// Headerless 16-bit mono PCM of a sine tone: seconds at rate, amplitude of
// full scale; a whole number of cycles when looped.
std::string Tone(double hz, int rate, double seconds, double amplitude);

}  // namespace mix
