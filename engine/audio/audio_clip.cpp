/*
 * Stores a sound's samples, converts them to 16-bit PCM on request and gives the device buffer
 * back when the clip is destroyed.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace detail {
void ReleaseClipBuffer(unsigned buffer);  // audio.cpp
}

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), rate_(std::max(1, sampleRate)), samples_(std::move(samples)) {
  // clamp lets NaN through, so non-finite samples become silence before Pcm16 rounds them.
  for (float& s : samples_)
    if (!std::isfinite(s)) s = 0.f;
}

AudioClip::~AudioClip() {
  if (deviceBuffer) detail::ReleaseClipBuffer(deviceBuffer);
}

std::vector<std::int16_t> AudioClip::Pcm16() const {
  std::vector<std::int16_t> out(samples_.size());
  for (std::size_t i = 0; i < samples_.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples_[i], -1.f, 1.f) * 32767.f));
  return out;
}

}  // namespace engine
