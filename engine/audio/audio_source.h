#pragma once
// A sound player on an object: one clip with volume, pitch and loop, plus fire-and-forget
// one-shots. Every sound started is reported in the trace ({"event":"sound","clip":...}).
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  float Volume() const { return volume_; }
  void SetVolume(float v);  // 0..1, applies to the playing voice too
  float Pitch() const { return pitch_; }
  void SetPitch(float p);  // clamped to 0.05..4

  // Restarts from the beginning.
  void Play();
  void Stop();
  bool IsPlaying() const;
  // Plays clip once on its own voice; IsPlaying() does not track it.
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1.f);

  void Awake() override;
  void OnDisable() override;

 private:
  float volume_ = 1.f;
  float pitch_ = 1.f;
  int voice_ = 0;
};

// The low-latency voice facility: clips loaded once get a handle; a handle plays on a numbered
// voice, centred, from the start, replacing what that voice played. A voice number outside
// 0..VoiceCount()-1 (the game passes -1 for "none") is ignored without error.
class NativeAudio {
 public:
  static void Initialize(int voiceCount = 16);
  static int VoiceCount();
  // 0 for a null clip.
  static int Load(const AudioClipPtr& clip);
  static void Play(int handle, int voice, float volume = 1.f);
  static bool IsVoicePlaying(int voice);
  static void StopAll();
  static void Reset();  // tests: forget handles
};

}  // namespace engine
