#pragma once
// A small synthesiser for the game's effects and music: oscillators, seeded noise,
// envelopes and filters over mono float signals at 44100 Hz, and the step to 16-bit PCM.
// Everything is deterministic: the same calls give the same samples on every run.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// Mono samples at kSampleRate, nominally in -1..1 until converted.
using Signal = std::vector<float>;

// Whole samples in `seconds` (rounded).
size_t frames(double seconds);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double note_hz(double midi);

// sin(2π·phase) from a table; only the fraction of `phase` counts.
float sine(double phase);

enum class Wave { Sine, Triangle, Square, Saw };

// A phase-accumulating oscillator; Square and Saw are band-limited (polyBLEP), so high
// notes stay clean.
class Osc {
 public:
  explicit Osc(Wave wave, double phase = 0) : wave_(wave), phase_(phase) {}
  // The next sample at `hz`.
  float next(double hz);

 private:
  Wave wave_;     // shape
  double phase_;  // cycles, kept in 0..1
};

// White noise from a seeded xorshift generator.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float white();     // uniform in -1..1
  float uniform();   // uniform in 0..1
  uint32_t next_u32();

 private:
  uint32_t state_;  // never 0
};

// Zero-delay-feedback state-variable filter: low-, band- and high-pass from one state,
// stable while its cutoff moves. The band-pass peaks at unity gain whatever the q.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Svf(double cutoff_hz, double q) { set(cutoff_hz, q); }
  void set(double cutoff_hz, double q);
  Out process(float x);

 private:
  float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;  // coefficients
  float ic1_ = 0, ic2_ = 0;                         // integrator states
};

// A one-pole smoother: low-pass at `cutoff_hz`; high-pass is the input minus it.
class OnePole {
 public:
  explicit OnePole(double cutoff_hz) { set(cutoff_hz); }
  void set(double cutoff_hz);
  float low(float x) { return y_ += a_ * (x - y_); }
  float high(float x) { return x - low(x); }

 private:
  float a_ = 0;  // 0..1 per sample
  float y_ = 0;  // state
};

// Attack–decay–sustain–release level at `t` seconds of a note held for `held` seconds;
// 0 before the start and after the release.
float adsr(double t, double attack, double decay, float sustain, double release, double held);
// 0..1 with zero slope at both ends.
float smoothstep(float edge0, float edge1, float x);

// A level that falls by e every `tau` seconds, one sample per next(); cheaper than exp()
// in the inner loops.
class Decay {
 public:
  Decay(double tau, float start = 1.0f);
  float next() { return level_ *= factor_; }
  float level() const { return level_; }

 private:
  float level_;   // current
  float factor_;  // per sample
};

// A frequency that slides exponentially from `from` to `to` over `seconds`, then holds.
class Glide {
 public:
  Glide(double from, double to, double seconds);
  double next();

 private:
  double value_;   // current, Hz
  double to_;      // where it stops
  double factor_;  // per sample
};

// Adds `src` × `gain` into `dst` from sample `at`; with `wrap` what runs past the end comes
// in again at the start (a loop whose seam is as smooth as the rest), otherwise it is cut.
void mix(Signal& dst, const Signal& src, size_t at, float gain = 1.0f, bool wrap = false);
// Scales so the loudest sample is `peak`; a silent signal is left alone.
void normalize(Signal& s, float peak);
// Linear fades over the first and last `seconds`.
void fade(Signal& s, double in_seconds, double out_seconds);
// Clamped and rounded to 16 bits.
std::vector<int16_t> to_pcm16(const Signal& s);

}  // namespace synth
