#pragma once
// The audio device: OpenAL Soft when a device opens, else a silent backend that still keeps
// time, so what is "playing" is the same headless and on a phone. Voices play in real time.
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class AudioBackend { Null, OpenAL };

class Audio {
 public:
  // The most voices alive at once; a new sound then takes over the oldest one-shot.
  static constexpr int kMaxVoices = 32;

  // wantDevice false (headless) or no device: the silent backend, said once in the log.
  static void Init(bool wantDevice);
  static void Shutdown();
  static AudioBackend Backend();

  static void SetMuted(bool muted);
  static bool Muted();
  static void SetMasterVolume(float v);  // 0..1
  static float MasterVolume();

  // Returns a voice id (> 0), or 0 when nothing could play (no clip, every voice looping).
  static int Play(const AudioClipPtr& clip, float volume = 1.f, float pitch = 1.f, bool loop = false);
  // Hands the clip's samples to the device ahead of its first Play, which then only starts it;
  // nothing to do when silent or already done.
  static void Prepare(const AudioClipPtr& clip);
  static void Stop(int voice);
  static void StopAll();
  static bool IsPlaying(int voice);
  static void SetVolume(int voice, float volume);
  static void SetPitch(int voice, float pitch);
  static int PlayingCount();

  // The engine calls this once a frame (end of frame) with the real time that passed.
  static void Update(float realDt);
};

}  // namespace engine
