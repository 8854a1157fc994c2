#pragma once
// A small synthesiser for the game's effects and music: oscillators, seeded noise,
// envelopes and filters over mono float signals at 44100 Hz, and the step to 16-bit PCM.
// Everything is deterministic: the same calls give the same samples on every run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

namespace synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// Mono samples at kSampleRate, nominally in -1..1 until converted.
using Signal = std::vector<float>;

// Whole samples in `seconds` (rounded).
size_t frames(double seconds);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double note_hz(double midi);

inline constexpr int kSineTableSize = 4096;
// One period of sine and a guard sample, so interpolation never wraps.
const float* sine_table();

// sin(2π·phase) from a table; only the fraction of `phase` counts.
inline float sine(double phase) {
  static const float* const table = sine_table();
  double x = (phase - static_cast<double>(static_cast<long long>(phase))) * kSineTableSize;
  if (x < 0) x += kSineTableSize;
  if (x >= kSineTableSize) x -= kSineTableSize;
  int i = static_cast<int>(x);
  float f = static_cast<float>(x - i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

enum class Wave { Sine, Triangle, Square, Saw };

// A phase-accumulating oscillator; Square and Saw are band-limited (polyBLEP), so high
// notes stay clean.
class Osc {
 public:
  explicit Osc(Wave wave, double phase = 0) : wave_(wave), phase_(phase) {}
  // The next sample at `hz`.
  [[gnu::always_inline]] inline float next(double hz);

 private:
  static double blep(double t, double dt);

  Wave wave_;     // shape
  double phase_;  // cycles, kept in 0..1
};

// White noise from a seeded xorshift generator.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  uint32_t next_u32() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in 0..1.
  float uniform() { return static_cast<float>(next_u32() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in -1..1.
  float white() { return uniform() * 2.0f - 1.0f; }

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
  Out process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, k_ * v1, x - k_ * v1 - v2};
  }

 private:
  float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;  // coefficients
  float ic1_ = 0, ic2_ = 0;                 // integrator states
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

// Inside the inner loops of every voice, so kept where the compiler can inline it.
[[gnu::always_inline]] inline float Osc::next(double hz) {
  const double dt = std::min(std::max(hz * (1.0 / kSampleRate), 0.0), 0.5);
  const double p = phase_;
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  switch (wave_) {
    case Wave::Sine:
      return sine(p);
    case Wave::Triangle:
      return static_cast<float>(4.0 * (p < 0.5 ? 0.5 - p : p - 0.5) - 1.0);
    case Wave::Square: {
      double half = p < 0.5 ? p + 0.5 : p - 0.5;
      return static_cast<float>((p < 0.5 ? 1.0 : -1.0) + blep(p, dt) - blep(half, dt));
    }
    case Wave::Saw:
      return static_cast<float>(2.0 * p - 1.0 - blep(p, dt));
  }
  return 0.0f;
}

// Smooths the step of a saw or square at a phase wrap, spread over one sample each side.
inline double Osc::blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace synth

}  // namespace game
