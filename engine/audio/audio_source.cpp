/*
 * Puts two players on top of Audio: a component that follows one voice of its own, and a table of
 * numbered voices fed by clip handles. Both keep only Audio's voice ids, with 0 for none, and an
 * id may outlive its voice because Audio releases finished voices by itself. Started sounds are
 * traced only when Audio returned an id.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/trace_fields.h"

namespace engine {

void AudioSource::SetVolume(float v) {
  // A non-finite value keeps the previous volume.
  volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : volume_;
  if (voice_) Audio::SetVolume(voice_, mute ? 0.f : volume_);
}

void AudioSource::SetPitch(float p) {
  pitch_ = std::isfinite(p) ? std::clamp(p, 0.05f, 4.f) : pitch_;
  if (voice_) Audio::SetPitch(voice_, pitch_);
}

void AudioSource::Play() {
  // Stopped first, so a restart never overlaps itself and its old voice is free for the new one.
  if (voice_) Audio::Stop(voice_);
  voice_ = 0;
  if (!clip) return;
  voice_ = Audio::Play(clip, mute ? 0.f : volume_, pitch_, loop);
  if (voice_) EmitTraced("sound", [&] { return nlohmann::json{{"clip", clip->Name()}}; });
}

void AudioSource::Stop() {
  if (voice_) Audio::Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const { return voice_ && Audio::IsPlaying(voice_); }

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c) return;
  // The id is used only as a success test and then dropped, so Stop and OnDisable leave a one-shot
  // to play out.
  if (Audio::Play(c, mute ? 0.f : volume_ * std::clamp(volumeScale, 0.f, 1.f), pitch_, false))
    EmitTraced("sound", [&] { return nlohmann::json{{"clip", c->Name()}}; });
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

namespace {
struct NativeState {
  std::vector<AudioClipPtr> clips;  // handle - 1
  std::vector<int> voices;          // voice number -> Audio voice id
};
NativeState& N() {
  static NativeState n{{}, std::vector<int>(16, 0)};
  return n;
}
}  // namespace

void NativeAudio::Initialize(int voiceCount) {
  StopAll();
  // At most half of Audio's voices, 32 / 2 = 16, so other sounds have room. The old ids are
  // stopped first, since assign forgets them.
  N().voices.assign(static_cast<std::size_t>(std::clamp(voiceCount, 1, Audio::kMaxVoices / 2)), 0);
}

int NativeAudio::VoiceCount() { return static_cast<int>(N().voices.size()); }

int NativeAudio::Load(const AudioClipPtr& clip) {
  if (!clip) return 0;
  auto& clips = N().clips;
  // A clip loaded twice gets the same handle, its index plus one, which leaves 0 to mean no clip.
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i] == clip) return static_cast<int>(i) + 1;
  clips.push_back(clip);
  return static_cast<int>(clips.size());
}

void NativeAudio::Play(int handle, int voice, float volume) {
  NativeState& n = N();
  if (voice < 0 || voice >= VoiceCount()) return;
  if (handle < 1 || handle > static_cast<int>(n.clips.size())) return;
  int& slot = n.voices[static_cast<std::size_t>(voice)];
  // The slot may hold the id of a sound that has already ended; Audio::Stop ignores an id it
  // cannot find.
  if (slot) Audio::Stop(slot);
  const AudioClipPtr& clip = n.clips[static_cast<std::size_t>(handle - 1)];
  slot = Audio::Play(clip, volume, 1.f, false);
  if (slot) EmitTraced("sound", [&] { return nlohmann::json{{"clip", clip->Name()}, {"voice", voice}}; });
}

bool NativeAudio::IsVoicePlaying(int voice) {
  if (voice < 0 || voice >= VoiceCount()) return false;
  return Audio::IsPlaying(N().voices[static_cast<std::size_t>(voice)]);
}

void NativeAudio::StopAll() {
  for (int& v : N().voices) {
    if (v) Audio::Stop(v);
    v = 0;
  }
}

// Handles given out earlier no longer refer to their clips; load them again.
void NativeAudio::Reset() {
  StopAll();
  N().clips.clear();
}

}  // namespace engine
