/*
 * Works out the settings the per-sample generators and filters run on, and processes whole
 * signals. The filter set() functions and the Decay and Glide constructors do the costly tan, exp
 * and pow up front, which leaves multiplies, adds and compares for each sample. Since to_pcm16
 * clips beyond full scale, normalize has to run before it to be of use.
 */
#include "content/sound/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

namespace synth {

const float* sine_table() {
  static const std::array<float, kSineTableSize + 1> table = [] {
    std::array<float, kSineTableSize + 1> t{};
    // The inclusive bound fills the guard entry: sine() reads table[i + 1], which is index 4096
    // when i is 4095.
    for (int i = 0; i <= kSineTableSize; ++i)
      t[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSineTableSize));
    return t;
  }();
  return table.data();
}

size_t frames(double seconds) {
  return seconds <= 0 ? 0 : static_cast<size_t>(std::llround(seconds * kSampleRate));
}

double note_hz(double midi) {
  return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

void Svf::set(double cutoff_hz, double q) {
  // Capped at 19845 Hz, since tan() below blows up as the cutoff nears half the sample rate.
  double fc = std::clamp(cutoff_hz, 10.0, kSampleRate * 0.45);
  double g = std::tan(kPi * fc / kSampleRate);
  double k = 1.0 / std::max(q, 0.05);
  double a1 = 1.0 / (1.0 + g * (g + k));
  k_ = static_cast<float>(k);
  a1_ = static_cast<float>(a1);
  a2_ = static_cast<float>(g * a1);
  a3_ = static_cast<float>(g * g * a1);
}

void OnePole::set(double cutoff_hz) {
  double fc = std::clamp(cutoff_hz, 1.0, kSampleRate * 0.45);
  a_ = static_cast<float>(1.0 - std::exp(-2.0 * kPi * fc / kSampleRate));
}

float adsr(double t, double attack, double decay, float sustain, double release, double held) {
  if (t < 0) return 0.0f;
  auto holding = [&](double u) -> double {
    if (u < attack) return u / attack;
    if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < held) return static_cast<float>(holding(t));
  // Release falls from the level reached, so a note let go mid-attack does not jump: attack 0.1,
  // held 0.05 and release 0.2 give 0.5 at t = 0.05 and 0.25 at t = 0.15.
  double after = t - held;
  if (after >= release) return 0.0f;
  return static_cast<float>(holding(held) * (1.0 - after / release));
}

float smoothstep(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

Decay::Decay(double tau, float start)
    : level_(start), factor_(static_cast<float>(std::exp(-1.0 / (tau * kSampleRate)))) {}

Glide::Glide(double from, double to, double seconds) : value_(from), to_(to) {
  // At least one step, so a zero duration cannot divide by zero. Both frequencies must be above 0
  // for the ratio to work.
  double n = std::max(1.0, seconds * kSampleRate);
  factor_ = std::pow(to / from, 1.0 / n);
}

double Glide::next() {
  double v = value_;
  double moved = value_ * factor_;
  // The factor tells the direction, and the clamp stops rounding from carrying the value past the
  // target.
  value_ = (factor_ < 1.0) ? std::max(moved, to_) : std::min(moved, to_);
  return v;
}

void mix(Signal& dst, const Signal& src, size_t at, float gain, bool wrap) {
  const size_t n = dst.size();
  if (n == 0) return;
  if (!wrap) {
    if (at >= n) return;
    size_t count = std::min(src.size(), n - at);
    for (size_t i = 0; i < count; ++i) dst[at + i] += src[i] * gain;
    return;
  }
  // A source of 5 samples at 8 in a loop of 10 fills 8 and 9, then 0 to 2; a longer one keeps
  // going round.
  size_t j = at % n;
  for (size_t i = 0; i < src.size();) {
    size_t count = std::min(src.size() - i, n - j);
    for (size_t k = 0; k < count; ++k) dst[j + k] += src[i + k] * gain;
    i += count;
    j = 0;
  }
}

void normalize(Signal& s, float peak) {
  float loudest = 0;
  for (float x : s) loudest = std::max(loudest, std::abs(x));
  if (loudest <= 0) return;
  float k = peak / loudest;
  for (float& x : s) x *= k;
}

void fade(Signal& s, double in_seconds, double out_seconds) {
  size_t in = std::min(frames(in_seconds), s.size());
  size_t out = std::min(frames(out_seconds), s.size());
  for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / in;
  for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / out;
}

std::vector<int16_t> to_pcm16(const Signal& s) {
  std::vector<int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    float x = std::clamp(s[i], -1.0f, 1.0f) * 32767.0f;
    pcm[i] = static_cast<int16_t>(x < 0 ? x - 0.5f : x + 0.5f);  // to the nearest
  }
  return pcm;
}

}  // namespace synth

}  // namespace game
