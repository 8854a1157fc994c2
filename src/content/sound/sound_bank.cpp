#include "content/sound/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "content/sound/sound_synth.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace game {

namespace {

using synth::Decay;
using synth::Glide;
using synth::Noise;
using synth::Osc;
using synth::Signal;
using synth::Svf;
using synth::Wave;

constexpr double kFs = synth::kSampleRate;

Signal blank(double seconds) {
  return Signal(synth::frames(seconds), 0.0f);
}

double at(size_t i) {
  return static_cast<double>(i) / kFs;
}

// A linear ramp over the first `seconds`, so nothing starts with a click.
float onset(double t, double seconds) {
  return t >= seconds ? 1.0f : static_cast<float>(t / seconds);
}

// Soft saturation that keeps the peak at 1 for |x| ≤ 1.
float drive(float x, float amount) {
  return std::tanh(amount * x) / std::tanh(amount);
}

// A pea whistle: a bright tone warbled by the pea spinning in the chamber, faster as the
// blast settles, with a breath of air around the same pitch.
Signal whistle() {
  const double length = 0.62;
  Signal s = blank(length);
  Osc tone(Wave::Sine), upper(Wave::Sine);
  Noise noise(0x5eed01);
  Svf breath(2950, 5);
  double trill = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    trill += (24.0 + 10.0 * t / length) / kFs;
    float wobble = synth::sine(trill);
    double scoop = 1.0 - 0.09 * std::exp(-t / 0.025);  // the pitch settles as the air builds
    double hz = 2950.0 * scoop + 120.0 * wobble;
    float body = tone.next(hz) + 0.12f * upper.next(2.0 * hz);
    float air = breath.process(noise.white()).band;
    float pea = 0.68f + 0.32f * synth::sine(trill + 0.15);
    float level = synth::adsr(t, 0.02, 0.05, 0.9f, 0.07, length - 0.07);
    s[i] = level * (pea * body + 0.3f * air);
  }
  synth::normalize(s, 0.7f);
  return s;
}

// A stadium rising to its feet: broadband roar opening up over the first second, with
// a crowd of voices singing out "aah" on top, then easing off.
Signal goal_cheer() {
  const double length = 2.5;
  Signal s = blank(length);

  // The voices: rising saws summed, then shaped by one vowel filter for all of them.
  Signal voices = blank(length);
  Noise pick(0x60a1);
  for (int v = 0; v < 14; ++v) {
    double base = 170.0 + 230.0 * pick.uniform();
    double start = 0.05 + 0.4 * pick.uniform();
    double held = 1.1 + 0.5 * pick.uniform();
    double vibrato = 5.0 + 2.0 * pick.uniform();
    Osc saw(Wave::Saw, pick.uniform());
    Glide rise(base, base * 1.18, 0.5);
    size_t from = synth::frames(start);
    size_t end = std::min(s.size(), from + synth::frames(held + 0.7));
    float level = 0;
    double wobble = 1;
    for (size_t i = from; i < end; ++i) {
      if ((i - from) % 16 == 0) {
        double t = at(i - from);
        level = synth::adsr(t, 0.25, 0.3, 0.7f, 0.7, held);
        wobble = 1.0 + 0.02 * synth::sine(vibrato * t);
      }
      voices[i] += level * saw.next(rise.next() * wobble);
    }
  }
  Svf formant_low(750, 4), formant_high(1150, 5);
  for (float& x : voices) x = formant_low.process(x).band + 0.7f * formant_high.process(x).band;

  Noise noise(0x60a2);
  Svf chest(350, 0.8), air(1200, 0.9);
  float crowd = 1, swell = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(at(i));
    if (i % 32 == 0) {
      double open = synth::smoothstep(0.0f, 0.9f, t);
      chest.set(350 + 450 * open, 0.8);
      air.set(1200 + 1500 * open, 0.9);
      crowd = 1.0f + 0.12f * (synth::sine(3.1 * t) + synth::sine(5.3 * t + 0.3) +
                              synth::sine(7.7 * t + 0.7));
      swell = (0.15f + 0.85f * synth::smoothstep(0.0f, 0.9f, t)) *
              (1.0f - synth::smoothstep(1.6f, 2.5f, t));
    }
    float n = noise.white();
    float roar = 0.7f * chest.process(n).band + 0.5f * air.process(n).band;
    s[i] = swell * onset(t, 0.01) * (crowd * roar + 0.35f * voices[i]);
  }
  synth::normalize(s, 0.8f);
  return s;
}

// The crowd between the events: a murmur of many voices (noise through the voice's
// resonances) with slow swells, 6 s that loop without a seam (every swell has a whole
// number of periods in the loop, and the ends are cross-faded).
Signal crowd_murmur() {
  const double length = 6.0;
  const size_t n = synth::frames(length);
  const size_t overlap = synth::frames(0.5);
  Signal s(n + overlap, 0.0f);
  Noise noise(0xc40d);
  Svf chest(420, 0.7), air(1500, 0.8), hum(220, 1.2);
  const double two_pi = 6.283185307179586;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = at(i);
    const double p = t / length;  // whole periods over the loop
    const float swell = 0.75f + 0.12f * static_cast<float>(std::sin(two_pi * 2 * p)) +
                        0.08f * static_cast<float>(std::sin(two_pi * 5 * p + 1.1)) +
                        0.05f * static_cast<float>(std::sin(two_pi * 11 * p + 0.4));
    const float w = noise.white();
    s[i] = swell * (0.6f * chest.process(w).band + 0.35f * air.process(w).band +
                    0.2f * hum.process(w).band);
  }
  // The tail folded onto the head: the loop's end runs into its start.
  for (size_t i = 0; i < overlap; ++i) {
    const float k = static_cast<float>(i) / overlap;
    s[i] = s[i] * k + s[n + i] * (1 - k);
  }
  s.resize(n);
  synth::normalize(s, 0.5f);
  return s;
}

struct Thump {
  double length;      // seconds
  double from_hz;     // pitch at the impact
  double to_hz;       // pitch it falls to
  double fall;        // seconds of the fall
  double tau;         // body decay
  float click;        // level of the contact noise
  double click_tau;   // its decay
  bool bright_click;  // high-passed (a boot) or low-passed (a soft touch)
  float drive;        // saturation of the body
};

// A ball struck: a falling low tone for the body and a burst of noise for the contact.
Signal thump(const Thump& p, uint32_t seed) {
  Signal s = blank(p.length);
  Osc body(Wave::Sine);
  Glide pitch(p.from_hz, p.to_hz, p.fall);
  Decay body_level(p.tau), click_level(p.click_tau, p.click);
  Noise noise(seed);
  synth::OnePole tone(p.bright_click ? 1800 : 900);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    float b = body.next(pitch.next()) * body_level.next();
    float n = noise.white();
    float c = (p.bright_click ? tone.high(n) : tone.low(n) * 2.0f) * click_level.next();
    s[i] = onset(t, 0.0015) * (drive(b, p.drive) + c);
  }
  synth::fade(s, 0, 0.02);
  return s;
}

Signal pass() {
  Signal s = thump({0.22, 150, 75, 0.05, 0.045, 0.25f, 0.006, false, 1.0f}, 0xba11);
  synth::normalize(s, 0.6f);
  return s;
}

Signal shot() {
  Signal s = thump({0.32, 220, 55, 0.04, 0.07, 0.7f, 0.003, true, 2.5f}, 0xb007);
  // The lace of the boot on the ball.
  Osc snap(Wave::Sine);
  Decay snap_level(0.004, 0.35f);
  for (size_t i = 0; i < std::min<size_t>(s.size(), synth::frames(0.03)); ++i)
    s[i] += onset(at(i), 0.0005) * snap.next(1900) * snap_level.next();
  synth::normalize(s, 0.9f);
  return s;
}

// Studs through grass: a swish whose colour sinks as the slide slows, with blades snapping.
Signal slide() {
  const double length = 0.65;
  Signal s = blank(length);
  Noise noise(0x511d);
  Svf sweep(3800, 1.1), blades(2500, 3);
  synth::OnePole hiss(5000);
  Glide centre(3800, 900, length);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    double hz = centre.next();
    if (i % 32 == 0) sweep.set(hz, 1.1);
    float n = noise.white();
    float swish =
        sweep.process(n).band + 0.3f * hiss.high(n) * static_cast<float>(1.0 - t / length);
    float snap = noise.uniform() < 0.002f ? noise.white() : 0.0f;
    float crackle = blades.process(snap * 6.0f).band;
    double left = std::max(0.0, 1.0 - (t - 0.04) / (length - 0.04));
    float level = onset(t, 0.04) * static_cast<float>(std::pow(left, 1.5));
    s[i] = level * (swish + 0.5f * crackle);
  }
  synth::normalize(s, 0.55f);
  return s;
}

// A muted horn note; `droop` bends the last note down with a slow vibrato.
Signal horn(double midi, double held, bool droop) {
  const double release = 0.12;
  Signal s = blank(held + release);
  Osc square(Wave::Square), saw(Wave::Saw);
  Svf mute(800, 1.2);
  double hz0 = synth::note_hz(midi);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    double hz = hz0;
    if (droop) {
      double late = std::max(0.0, t - 0.2);
      hz *= (1.0 + 0.015 * synth::sine(5.5 * late)) *
            std::exp2(-0.5 / 12.0 * std::min(1.0, late / 0.55));
    }
    float level = synth::adsr(t, 0.02, 0.1, 0.75f, release, held);
    if (i % 32 == 0) mute.set(300 + 1600 * level, 1.2);
    s[i] = level * mute.process(0.6f * square.next(hz) + 0.4f * saw.next(hz)).low;
  }
  return s;
}

// Three steps down a minor triad, the last one held and sagging.
Signal fail() {
  Signal s = blank(1.5);
  synth::mix(s, horn(67, 0.24, false), 0);
  synth::mix(s, horn(63, 0.24, false), synth::frames(0.28));
  synth::mix(s, horn(60, 0.75, true), synth::frames(0.56));
  synth::fade(s, 0.002, 0.05);
  synth::normalize(s, 0.6f);
  return s;
}

Signal button_click() {
  Signal s = blank(0.09);
  Osc blip(Wave::Sine);
  Glide pitch(1600, 1100, 0.03);
  Decay level(0.018), tick(0.001, 0.4f);
  Noise noise(0xc1c);
  synth::OnePole edge(3000);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = onset(at(i), 0.0005) *
           (blip.next(pitch.next()) * level.next() + edge.high(noise.white()) * tick.next());
  synth::fade(s, 0, 0.005);
  synth::normalize(s, 0.5f);
  return s;
}

// A struck bell: a few partials, the higher ones dying sooner.
Signal bell(double hz, double length, double tau) {
  Signal s = blank(length);
  struct Partial {
    double ratio;
    float level;
    double tau_share;
  };
  constexpr Partial kPartials[] = {{1.0, 1.0f, 1.0}, {2.76, 0.35f, 0.55}, {5.4, 0.12f, 0.3}};
  for (const Partial& p : kPartials) {
    Osc osc(Wave::Sine);
    Decay level(tau * p.tau_share, p.level);
    for (size_t i = 0; i < s.size(); ++i)
      s[i] += onset(at(i), 0.002) * osc.next(hz * p.ratio) * level.next();
  }
  return s;
}

Signal play_chime() {
  Signal s = blank(0.5);
  synth::mix(s, bell(synth::note_hz(88), 0.5, 0.16), 0);
  synth::mix(s, bell(synth::note_hz(95), 0.43, 0.16), synth::frames(0.07), 0.9f);
  synth::fade(s, 0, 0.03);
  synth::normalize(s, 0.55f);
  return s;
}

// A bright plucked string: a saw behind a filter that closes as it rings.
Signal pluck_saw(double midi, double length, double tau) {
  Signal s = blank(length);
  Osc saw(Wave::Saw), sub(Wave::Sine);
  Svf tone(5000, 0.9);
  Decay level(tau), brightness(tau * 0.5);
  double hz = synth::note_hz(midi);
  for (size_t i = 0; i < s.size(); ++i) {
    float b = brightness.next();
    if (i % 32 == 0) tone.set(800 + 4200 * b, 0.9);
    float x = 0.7f * saw.next(hz) + 0.4f * sub.next(hz);
    s[i] = onset(at(i), 0.002) * tone.process(x).low * level.next();
  }
  return s;
}

Signal play_button() {
  const double length = 0.75;
  Signal s = blank(length);
  constexpr double kArpeggio[] = {72, 76, 79, 84};
  for (int n = 0; n < 4; ++n) {
    bool last = n == 3;
    synth::mix(s, pluck_saw(kArpeggio[n], last ? 0.58 : 0.3, last ? 0.28 : 0.12),
               synth::frames(0.055 * n), 0.8f);
  }
  synth::mix(s, bell(synth::note_hz(96), 0.5, 0.2), synth::frames(0.165), 0.35f);
  synth::mix(s, bell(synth::note_hz(103), 0.45, 0.15), synth::frames(0.2), 0.2f);
  // A rising breath under the notes.
  Noise noise(0x91a7);
  Svf rush(600, 1.0);
  Glide up(600, 4000, 0.22);
  size_t rush_frames = synth::frames(0.25);
  for (size_t i = 0; i < rush_frames; ++i) {
    double hz = up.next();
    if (i % 32 == 0) rush.set(hz, 1.0);
    double t = at(i);
    float level = 0.25f * onset(t, 0.03) * static_cast<float>(1.0 - t / 0.25);
    s[i] += level * rush.process(noise.white()).band;
  }
  synth::fade(s, 0, 0.04);
  synth::normalize(s, 0.6f);
  return s;
}

Signal error_buzz() {
  const double length = 0.35;
  Signal s = blank(length);
  Osc square(Wave::Square), saw(Wave::Saw);
  Svf dull(700, 0.8);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    float level = synth::adsr(t, 0.01, 0.02, 0.8f, 0.05, length - 0.055);
    s[i] = level * dull.process(0.6f * square.next(92) + 0.5f * saw.next(97)).low;
  }
  synth::normalize(s, 0.5f);
  return s;
}

Signal ping(double midi, double length) {
  Signal s = blank(length);
  Osc tone(Wave::Sine), overtone(Wave::Sine);
  Decay level(0.14), upper(0.07, 0.25f);
  double hz = synth::note_hz(midi);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] =
        onset(at(i), 0.003) * (tone.next(hz) * level.next() + overtone.next(3 * hz) * upper.next());
  return s;
}

Signal notification() {
  Signal s = blank(0.65);
  synth::mix(s, ping(81, 0.52), 0);
  synth::mix(s, ping(88, 0.52), synth::frames(0.13));
  synth::fade(s, 0, 0.04);
  synth::normalize(s, 0.5f);
  return s;
}

// A loop of whole beats: notes are laid in at beat positions and whatever rings past the
// end comes in again at the start, so the seam sounds like every other beat.
class Loop {
 public:
  Loop(double bpm, int beats) : beat_(60.0 / bpm), mix_(synth::frames(beats * beat_), 0.0f) {}
  void add(const Signal& note, double beat, float gain) {
    synth::mix(mix_, note, synth::frames(beat * beat_), gain, true);
  }
  double beat_seconds() const { return beat_; }
  Signal& mix() { return mix_; }

 private:
  double beat_;  // seconds
  Signal mix_;   // the whole loop
};

Signal kick_drum(double tau) {
  Signal s = blank(0.4);
  Osc body(Wave::Sine);
  Glide pitch(160, 48, 0.06);
  Decay level(tau), click(0.002, 0.3f);
  Noise noise(0xd00f);
  synth::OnePole edge(2000);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = onset(at(i), 0.001) * (drive(body.next(pitch.next()) * level.next(), 1.5f) +
                                  edge.high(noise.white()) * click.next());
  synth::fade(s, 0, 0.03);
  return s;
}

Signal snare_drum(uint32_t seed, double noise_hz, double tau) {
  Signal s = blank(0.3);
  Noise noise(seed);
  Svf rattle(noise_hz, 0.7);
  Osc shell(Wave::Sine), ring(Wave::Sine);
  Decay level(tau), shell_level(0.04, 0.5f), ring_level(0.03, 0.3f);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = onset(at(i), 0.001) *
           (rattle.process(noise.white()).band * level.next() +
            shell.next(190) * shell_level.next() + ring.next(330) * ring_level.next());
  synth::fade(s, 0, 0.03);
  return s;
}

Signal cymbal(uint32_t seed, double high_hz, double tau, double length) {
  Signal s = blank(length);
  Noise noise(seed);
  Svf sizzle(high_hz, 0.7);
  Decay level(tau);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = onset(at(i), 0.001) * sizzle.process(noise.white()).high * level.next();
  synth::fade(s, 0, std::min(0.05, length / 4));
  return s;
}

Signal bass_note(double midi, double held) {
  const double release = 0.03;
  Signal s = blank(held + release);
  Osc saw(Wave::Saw), square(Wave::Square);
  Svf tone(1600, 1.5);
  Decay pluck(0.06);
  double hz = synth::note_hz(midi);
  for (size_t i = 0; i < s.size(); ++i) {
    float p = pluck.next();
    if (i % 16 == 0) tone.set(250 + 1400 * p, 1.5);
    float level = synth::adsr(at(i), 0.004, 0.08, 0.7f, release, held);
    s[i] = level * tone.process(0.7f * saw.next(hz) + 0.3f * square.next(hz)).low;
  }
  return s;
}

// A short off-beat chord: two slightly detuned saws a note, behind a soft filter.
Signal chord_stab(const std::array<int, 3>& notes, double held) {
  const double release = 0.06;
  Signal s = blank(held + release);
  for (int midi : notes) {
    Osc a(Wave::Saw, 0.1), b(Wave::Saw, 0.6);
    double hz_a = synth::note_hz(midi - 0.08), hz_b = synth::note_hz(midi + 0.08);
    for (size_t i = 0; i < s.size(); ++i) s[i] += 0.5f * (a.next(hz_a) + b.next(hz_b));
  }
  Svf tone(2200, 0.9);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = synth::adsr(at(i), 0.003, 0.1, 0.35f, release, held) * tone.process(s[i] / 3).low;
  return s;
}

Signal lead_note(double midi, double held) {
  const double release = 0.08;
  Signal s = blank(held + release);
  Osc square(Wave::Square), sine(Wave::Sine);
  Svf tone(3000, 0.8);
  double hz = synth::note_hz(midi);
  double vibrato = hz;
  float level = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i % 16 == 0) {
      double t = at(i);
      vibrato = hz * (1.0 + 0.004 * synth::sine(5.5 * t) * std::min(1.0, t / 0.2));
      level = synth::adsr(t, 0.005, 0.15, 0.55f, release, held);
    }
    s[i] = level * tone.process(0.45f * square.next(vibrato) + 0.6f * sine.next(vibrato)).low;
  }
  return s;
}

// The stands under the match: a murmur whose filters and level carry across the seam.
void crowd_bed(Signal& loop, float gain, uint32_t seed) {
  const size_t n = loop.size();
  Signal noise(n);
  Noise source(seed);
  for (float& x : noise) x = source.white();
  Svf low(650, 0.5), high(1800, 0.7);
  // Run the filters over the end first, so the start picks up where the loop leaves off.
  for (size_t i = n - std::min<size_t>(n, 8192); i < n; ++i) {
    low.process(noise[i]);
    high.process(noise[i]);
  }
  float swell = 1;
  for (size_t i = 0; i < n; ++i) {
    if (i % 64 == 0) {
      double u = static_cast<double>(i) / n;  // whole cycles over the loop
      swell = 1.0f + 0.25f * synth::sine(3 * u) + 0.1f * synth::sine(7 * u + 0.2);
    }
    loop[i] += gain * swell * (low.process(noise[i]).band + 0.5f * high.process(noise[i]).band);
  }
}

struct Chord {
  int root;                  // bass note
  std::array<int, 3> triad;  // stab notes
  std::array<int, 4> pad;    // menu pad notes
};

struct MelodyNote {
  double beat;   // from the start of the phrase
  double beats;  // length
  int midi;
};

// Four bars over G – D – Em – C.
constexpr MelodyNote kPhraseA[] = {{0, 1, 74},      {1, 0.5, 71},    {1.5, 0.5, 74}, {2, 1.5, 79},
                                   {4, 0.5, 78},    {4.5, 0.5, 76},  {5, 1, 74},     {6, 1.5, 69},
                                   {8, 0.5, 71},    {8.5, 0.5, 74},  {9, 1, 76},     {10, 1, 79},
                                   {11, 0.5, 76},   {11.5, 0.5, 74}, {12, 1, 76},    {13, 0.5, 74},
                                   {13.5, 0.5, 72}, {14, 1, 71},     {15, 1, 69}};
constexpr MelodyNote kPhraseB[] = {
    {0, 0.5, 79},   {0.5, 0.5, 79},  {1, 0.5, 81},   {1.5, 1.5, 83},  {3, 0.5, 81},
    {3.5, 0.5, 79}, {4, 1.5, 81},    {5.5, 0.5, 78}, {6, 2, 74},      {8, 0.5, 76},
    {8.5, 0.5, 79}, {9, 1, 83},      {10, 0.5, 81},  {10.5, 0.5, 79}, {11, 1, 76},
    {12, 0.5, 76},  {12.5, 0.5, 79}, {13, 0.5, 76},  {13.5, 0.5, 74}, {14, 2, 74}};

// The match: 16 bars at 128 beats a minute, four on the floor, a driving bass, off-beat
// chords, a tune from the fifth bar and the crowd underneath.
Signal match_music() {
  constexpr Chord kChords[] = {{43, {67, 71, 74}, {}},
                               {38, {66, 69, 74}, {}},
                               {40, {64, 67, 71}, {}},
                               {36, {64, 67, 72}, {}}};
  constexpr int kBars = 16;
  Loop loop(128, kBars * 4);
  const double eighth = loop.beat_seconds() / 2;

  const Signal kick = kick_drum(0.09);
  const Signal snare = snare_drum(0x5a1, 3000, 0.06);
  const Signal hat = cymbal(0x4a7, 7000, 0.015, 0.08);
  const Signal open_hat = cymbal(0x4a8, 6500, 0.12, 0.4);
  const Signal crash = cymbal(0xc4a, 4500, 0.5, 1.6);
  std::map<int, Signal> bass;
  std::array<Signal, 4> stabs;
  for (int c = 0; c < 4; ++c) stabs[c] = chord_stab(kChords[c].triad, 0.12);

  constexpr int kBassSteps[] = {0, 0, 12, 0, 0, 0, 12, 7};
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[bar % 4];
    const double b0 = bar * 4.0;
    for (int beat = 0; beat < 4; ++beat) {
      loop.add(kick, b0 + beat, 1.0f);
      if (beat % 2 == 1 && bar != kBars - 1) loop.add(snare, b0 + beat, 0.7f);
      loop.add(hat, b0 + beat, 0.12f);
      if (beat == 3)
        loop.add(open_hat, b0 + beat + 0.5, 0.22f);
      else
        loop.add(hat, b0 + beat + 0.5, 0.32f);
      loop.add(stabs[bar % 4], b0 + beat + 0.5, 0.28f);
    }
    for (int step = 0; step < 8; ++step) {
      int midi = chord.root + kBassSteps[step];
      auto it = bass.find(midi);
      if (it == bass.end()) it = bass.emplace(midi, bass_note(midi, eighth * 0.8)).first;
      loop.add(it->second, b0 + step * 0.5, 0.55f);
    }
  }
  loop.add(crash, 0, 0.3f);
  loop.add(crash, 32, 0.25f);
  // A roll into the top of the loop.
  constexpr double kRoll[] = {61, 62, 62.5, 63, 63.25, 63.5, 63.75};
  for (size_t i = 0; i < std::size(kRoll); ++i)
    loop.add(snare, kRoll[i], 0.4f + 0.06f * static_cast<float>(i));

  std::map<std::pair<int, double>, Signal> leads;
  auto phrase = [&](const auto& notes, double from_beat) {
    for (const MelodyNote& n : notes) {
      auto key = std::make_pair(n.midi, n.beats);
      auto it = leads.find(key);
      if (it == leads.end())
        it = leads.emplace(key, lead_note(n.midi, n.beats * loop.beat_seconds() * 0.9)).first;
      loop.add(it->second, from_beat + n.beat, 0.3f);
    }
  };
  phrase(kPhraseA, 16);
  phrase(kPhraseB, 32);
  phrase(kPhraseA, 48);

  crowd_bed(loop.mix(), 0.05f, 0xc20d);
  synth::normalize(loop.mix(), 0.7f);
  return std::move(loop.mix());
}

// A plucked string (Karplus–Strong): a burst of soft noise circulating in a delay line one
// period long, a little duller on every pass.
Signal string_pluck(double midi, double length, uint32_t seed) {
  Signal s = blank(length);
  size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kFs / synth::note_hz(midi))));
  std::vector<float> line(period);
  Noise noise(seed);
  synth::OnePole soft(3000);
  for (float& x : line) x = soft.low(noise.white());
  size_t k = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    size_t next = k + 1 == period ? 0 : k + 1;
    float out = line[k];
    line[k] = 0.4985f * (line[k] + line[next]);
    k = next;
    s[i] = onset(at(i), 0.001) * out;
  }
  synth::fade(s, 0, 0.08);
  return s;
}

// A warm note held for a bar: two detuned triangles, slow in and out.
Signal pad_note(int midi, double held) {
  const double release = 0.7;
  Signal s = blank(held + release);
  Osc a(Wave::Triangle, 0.0), b(Wave::Triangle, 0.37);
  Svf tone(1800, 0.7);
  double hz_a = synth::note_hz(midi - 0.04), hz_b = synth::note_hz(midi + 0.04);
  float level = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i % 16 == 0) level = synth::adsr(at(i), 0.35, 0.5, 0.8f, release, held);
    s[i] = level * tone.process(0.125f * (a.next(hz_a) + b.next(hz_b))).low;
  }
  return s;
}

Signal soft_bass(double midi, double held) {
  const double release = 0.2;
  Signal s = blank(held + release);
  Osc sine(Wave::Sine), tri(Wave::Triangle);
  double hz = synth::note_hz(midi);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = synth::adsr(at(i), 0.01, 0.3, 0.6f, release, held) *
           (0.8f * sine.next(hz) + 0.25f * tri.next(hz));
  return s;
}

// The menus: 8 bars at 96 beats a minute over C – Am – F – G, a pad, a plucked arpeggio
// that climbs an octave in the second half, a soft bass and a light kick and shaker.
Signal menu_music() {
  constexpr Chord kChords[] = {{48, {}, {60, 64, 67, 71}},
                               {45, {}, {57, 60, 64, 67}},
                               {41, {}, {57, 60, 64, 65}},
                               {43, {}, {55, 59, 62, 67}}};
  constexpr int kBars = 8;
  Loop loop(96, kBars * 4);
  const double bar_seconds = 4 * loop.beat_seconds();

  const Signal kick = kick_drum(0.06);
  const Signal brush = snare_drum(0xb215, 5000, 0.05);
  const Signal shaker = cymbal(0x54a, 6000, 0.025, 0.1);
  std::map<int, Signal> pads, bass, plucks;

  constexpr int kArpeggio[] = {0, 1, 2, 3, 2, 1, 0, 1};
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[bar % 4];
    const double b0 = bar * 4.0;
    for (int midi : chord.pad) {
      auto it = pads.find(midi);
      if (it == pads.end()) it = pads.emplace(midi, pad_note(midi, bar_seconds)).first;
      loop.add(it->second, b0, 0.5f);
    }
    for (int half = 0; half < 2; ++half) {
      int midi = chord.root + (half ? 7 : 0);
      auto it = bass.find(midi);
      if (it == bass.end()) it = bass.emplace(midi, soft_bass(midi, 1.3)).first;
      loop.add(it->second, b0 + half * 2, 0.45f);
      loop.add(kick, b0 + half * 2, 0.4f);
      loop.add(brush, b0 + half * 2 + 1, 0.12f);
    }
    for (int step = 0; step < 8; ++step) {
      int midi = chord.pad[kArpeggio[step]] + 12 + (bar >= 4 ? 12 : 0);
      auto it = plucks.find(midi);
      if (it == plucks.end())
        it = plucks.emplace(midi, string_pluck(midi, 0.7, 0x9100u + midi)).first;
      loop.add(it->second, b0 + step * 0.5, step % 2 ? 0.22f : 0.3f);
      loop.add(shaker, b0 + step * 0.5, step % 2 ? 0.12f : 0.07f);
    }
  }
  synth::normalize(loop.mix(), 0.6f);
  return std::move(loop.mix());
}

struct Maker {
  std::string_view name;
  Signal (*make)();
};

constexpr Maker kMakers[] = {{"Music", match_music},
                             {"MusicPlay", menu_music},
                             {"Whistle", whistle},
                             {"Goal", goal_cheer},
                             {"Pass", pass},
                             {"Kick", shot},
                             {"Slide", slide},
                             {"Fail", fail},
                             {"DefaultButtonSfx", button_click},
                             {"Play", play_chime},
                             {"PlayButtonSfx", play_button},
                             {"Error", error_buzz},
                             {"Notification", notification},
                             {"Crowd", crowd_murmur}};

static_assert(std::size(kMakers) == sound_bank::kNames.size());

const Maker* find(std::string_view name) {
  for (const Maker& m : kMakers)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace

namespace sound_bank {

bool provides(std::string_view name) {
  return find(name) != nullptr;
}

std::vector<int16_t> render(std::string_view name) {
  const Maker* m = find(name);
  return m ? synth::to_pcm16(m->make()) : std::vector<int16_t>{};
}

}  // namespace sound_bank

void register_sounds(kick::Engine& engine) {
  // Every clip is made when it is first used, or by the audio manager in the frames after
  // the first for the effects: the first frame would otherwise wait for all the synthesis.
  for (std::string_view name : sound_bank::kNames)
    engine.resources().provide("Audio/" + std::string(name), [name](std::string_view) {
      return kick::AudioClip::deferred(
          std::string(name), [name] { return sound_bank::render(name); }, 1, synth::kSampleRate);
    });
}

}  // namespace game
