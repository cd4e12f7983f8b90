#pragma once
// Mono PCM sound held in memory; every clip of the game is synthesised at start-up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  int SampleRate() const { return rate_; }
  const std::vector<float>& Samples() const { return samples_; }
  float Length() const { return static_cast<float>(samples_.size()) / static_cast<float>(rate_); }
  // Clamped to -1..1 and converted for the device.
  std::vector<std::int16_t> Pcm16() const;

  unsigned deviceBuffer = 0;  // backend side

 private:
  std::string name_;
  int rate_;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
