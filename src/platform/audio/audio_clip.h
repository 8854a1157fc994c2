#pragma once
// A sound loaded by path ("Audio/Whistle"): interleaved 16-bit PCM, or only a length for
// content that has no samples yet. The sound system uploads it to the device on first use,
// making the samples of a deferred clip then.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/resources.h"

namespace kick {

struct AudioClip : Resource {
  // A clip of `length` seconds of silence.
  static std::shared_ptr<AudioClip> placeholder(std::string name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = length;
    return clip;
  }
  // A clip over `samples`; its length follows from the sample count.
  static std::shared_ptr<AudioClip> from_pcm(std::string name, std::vector<int16_t> samples,
                                             int channels, int sample_rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels;
    clip->sample_rate = sample_rate;
    if (channels > 0 && sample_rate > 0)
      clip->length =
          static_cast<float>(samples.size() / channels) / static_cast<float>(sample_rate);
    clip->samples = std::move(samples);
    return clip;
  }

  // A clip whose samples `make` gives when it is first used (or asked for): long
  // synthesis that the first frame need not wait for. Its length is 0 until then.
  static std::shared_ptr<AudioClip> deferred(std::string name,
                                             std::function<std::vector<int16_t>()> make,
                                             int channels, int sample_rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels;
    clip->sample_rate = sample_rate;
    clip->make = std::move(make);
    return clip;
  }
  // Makes a deferred clip's samples, and its length, if not made yet.
  void make_samples() {
    if (!make) return;
    auto made = from_pcm(name, std::exchange(make, nullptr)(), channels, sample_rate);
    samples = std::move(made->samples);
    length = made->length;
  }

  std::string name;                            // what the content calls it
  float length = 0;                            // seconds
  std::vector<int16_t> samples;                // interleaved by channel; empty for a placeholder
  int channels = 1;                            // 1 mono, 2 stereo
  int sample_rate = 44100;                     // frames per second
  std::function<std::vector<int16_t>()> make;  // a deferred clip's samples, until made
};

}  // namespace kick
