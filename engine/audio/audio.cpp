/*
 * Plays clips on a limited set of voices, each backed by an OpenAL source when a device is open
 * and by a countdown of seconds otherwise. Play adds a voice, an end-of-frame hook calls Update to
 * release finished ones, and Stop releases them early. Everything lives in one static state, which
 * starts on the silent backend, so Play works even before Init. A source is either in the free
 * list or held by one voice, and Release is what hands it back during play.
 */
#include "engine/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct Voice {
  int id = 0;
  AudioClipPtr clip;
  float volume = 1.f, pitch = 1.f;
  bool loop = false;
  double remaining = 0.0;  // seconds of playback left (null backend)
  unsigned source = 0;     // OpenAL source
  // A running number rather than a time; the lowest one marks the oldest voice when Play needs
  // room.
  std::uint64_t started = 0;
};

struct State {
  AudioBackend backend = AudioBackend::Null;
  bool hooked = false;
  bool saidSilent = false;
  bool muted = false;
  float master = 1.f;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<unsigned> freeSources;
  std::vector<Voice> voices;
  int nextId = 1;
  std::uint64_t order = 0;
};

State& S() {
  static State s;
  return s;
}

void EnsureHook() {
  State& s = S();
  if (s.hooked) return;
  s.hooked = true;
  Engine::Instance().AddHook(
      FramePhase::EndOfFrame, [] { Audio::Update(Time::UnscaledDeltaTime()); }, 50);
}

// Mute and master are applied here and never stored in the voice, so unmuting brings its own
// volume back. Volume 0.5 with master 0.8 gives 0.4.
float Gain(const Voice& v) {
  const State& s = S();
  return s.muted ? 0.f : std::clamp(v.volume, 0.f, 1.f) * s.master;
}

bool OpenDevice() {
  State& s = S();
  s.device = alcOpenDevice(nullptr);
  if (!s.device) return false;
  s.context = alcCreateContext(s.device, nullptr);
  if (!s.context || !alcMakeContextCurrent(s.context)) {
    if (s.context) alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.device = nullptr;
    s.context = nullptr;
    return false;
  }
  // Sources are made once up to the voice limit; the device's own limit (256) is never reached.
  for (int i = 0; i < Audio::kMaxVoices; ++i) {
    ALuint src = 0;
    alGenSources(1, &src);
    // Fewer sources than voices is workable: a voice that finds none free is timed by countdown.
    if (alGetError() != AL_NO_ERROR) break;
    // No roll-off, and a position relative to the listener, keep a voice centred at full gain
    // wherever the listener is.
    alSourcef(src, AL_ROLLOFF_FACTOR, 0.f);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    s.freeSources.push_back(src);
  }
  return !s.freeSources.empty();
}

// Sources are stopped and deleted while their context is still current; the context is then
// released before it is destroyed, and the device is closed last.
void CloseDevice() {
  State& s = S();
  for (Voice& v : s.voices)
    if (v.source) alSourceStop(v.source);
  for (Voice& v : s.voices)
    if (v.source) s.freeSources.push_back(v.source);
  s.voices.clear();
  for (unsigned src : s.freeSources) alDeleteSources(1, &src);
  s.freeSources.clear();
  alcMakeContextCurrent(nullptr);
  if (s.context) alcDestroyContext(s.context);
  if (s.device) alcCloseDevice(s.device);
  s.context = nullptr;
  s.device = nullptr;
}

// The buffer is kept in the clip, so its samples are converted and uploaded once however many
// voices play it.
unsigned BufferFor(const AudioClipPtr& clip) {
  if (clip->deviceBuffer) return clip->deviceBuffer;
  ALuint buf = 0;
  alGenBuffers(1, &buf);
  const auto pcm = clip->Pcm16();
  alBufferData(buf, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
               clip->SampleRate());
  clip->deviceBuffer = buf;
  return buf;
}

// The pointer goes into the voice vector; do not keep it across a Play or a Release.
Voice* Find(int id) {
  for (Voice& v : S().voices)
    if (v.id == id) return &v;
  return nullptr;
}

void Release(std::size_t index) {
  State& s = S();
  Voice& v = s.voices[index];
  if (v.source) {
    alSourceStop(v.source);
    // OpenAL will not delete a buffer that is still attached to a source. The erase below may drop
    // the last reference to the clip, whose destructor deletes the buffer, so detaching has to
    // come first.
    alSourcei(v.source, AL_BUFFER, 0);
    s.freeSources.push_back(v.source);
  }
  s.voices.erase(s.voices.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

namespace detail {
void ReleaseClipBuffer(unsigned buffer) {
  // Clips may outlive the device; with the silent backend there is no context to call into.
  if (S().backend == AudioBackend::OpenAL) alDeleteBuffers(1, &buffer);
}
}  // namespace detail

void Audio::Init(bool wantDevice) {
  State& s = S();
  EnsureHook();
  s.voices.reserve(kMaxVoices);
  // Calling Init again keeps an open device, while a silent start can still be upgraded to a
  // device later.
  if (s.backend == AudioBackend::OpenAL) return;
  if (wantDevice && OpenDevice()) {
    s.backend = AudioBackend::OpenAL;
    Log::Info("Audio: OpenAL device opened");
    return;
  }
  if (!s.saidSilent) {
    s.saidSilent = true;
    Log::Info(wantDevice ? "Audio: no audio device could be opened; the game runs silent"
                         : "Audio: silent backend (headless)");
  }
}

// The id counter is not reset, so an id from before a shutdown cannot match a voice started after
// it.
void Audio::Shutdown() {
  State& s = S();
  if (s.backend == AudioBackend::OpenAL) CloseDevice();
  s.voices.clear();
  s.backend = AudioBackend::Null;
}

AudioBackend Audio::Backend() { return S().backend; }

// Voices keep running while muted; only their gain changes, so a sound unmuted halfway is heard
// from there.
void Audio::SetMuted(bool muted) {
  State& s = S();
  if (s.muted == muted) return;
  s.muted = muted;
  for (Voice& v : s.voices)
    if (v.source) alSourcef(v.source, AL_GAIN, Gain(v));
}
bool Audio::Muted() { return S().muted; }

void Audio::SetMasterVolume(float v) {
  State& s = S();
  s.master = std::clamp(std::isfinite(v) ? v : 1.f, 0.f, 1.f);
  for (Voice& vo : s.voices)
    if (vo.source) alSourcef(vo.source, AL_GAIN, Gain(vo));
}
float Audio::MasterVolume() { return S().master; }

int Audio::Play(const AudioClipPtr& clip, float volume, float pitch, bool loop) {
  State& s = S();
  EnsureHook();
  if (!clip || clip->Samples().empty()) return 0;
  if (static_cast<int>(s.voices.size()) >= kMaxVoices) {
    // Take over the oldest one-shot; music and other loops keep their voices.
    auto oldest = s.voices.end();
    // Loops are skipped, so oldest stays at end() when all the voices loop, and Play then warns
    // and returns 0.
    for (auto it = s.voices.begin(); it != s.voices.end(); ++it)
      if (!it->loop && (oldest == s.voices.end() || it->started < oldest->started)) oldest = it;
    ENGINE_CHECK_RETURN_WARN(oldest != s.voices.end(), 0,
                             "Audio: all " + std::to_string(kMaxVoices) + " voices hold loops; '" + clip->Name() +
                                 "' was not played - stop a loop to free a voice");
    Release(static_cast<std::size_t>(oldest - s.voices.begin()));
  }
  Voice v;
  v.id = s.nextId++;
  v.clip = clip;
  v.volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 1.f;
  v.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.05f, 4.f) : 1.f;
  v.loop = loop;
  // Real seconds at the chosen pitch: a 2 s clip at pitch 0.5 lasts 4 s. Infinity stays infinity
  // when time is subtracted, so a silent loop ends only when it is released.
  v.remaining = loop ? std::numeric_limits<double>::infinity() : clip->Length() / v.pitch;
  v.started = ++s.order;
  if (s.backend == AudioBackend::OpenAL && !s.freeSources.empty()) {
    v.source = s.freeSources.back();
    s.freeSources.pop_back();
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    alSourcef(v.source, AL_GAIN, Gain(v));
    alSourcef(v.source, AL_PITCH, v.pitch);
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSource3f(v.source, AL_POSITION, 0.f, 0.f, 0.f);
    alSourcePlay(v.source);
  }
  s.voices.push_back(v);
  return v.id;
}

void Audio::Prepare(const AudioClipPtr& clip) {
  if (S().backend != AudioBackend::OpenAL || !clip || clip->Samples().empty()) return;
  BufferFor(clip);
}

void Audio::Stop(int voice) {
  State& s = S();
  for (std::size_t i = 0; i < s.voices.size(); ++i)
    if (s.voices[i].id == voice) {
      Release(i);
      return;
    }
}

// Released from the back, so no erase has to shift other voices.
void Audio::StopAll() {
  State& s = S();
  while (!s.voices.empty()) Release(s.voices.size() - 1);
}

bool Audio::IsPlaying(int voice) { return voice > 0 && Find(voice) != nullptr; }

void Audio::SetVolume(int voice, float volume) {
  if (Voice* v = Find(voice)) {
    v->volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : v->volume;
    if (v->source) alSourcef(v->source, AL_GAIN, Gain(*v));
  }
}

void Audio::SetPitch(int voice, float pitch) {
  if (Voice* v = Find(voice)) {
    if (!std::isfinite(pitch)) return;
    const float p = std::clamp(pitch, 0.05f, 4.f);
    // Rescales what is left: 3 s remaining at pitch 1 becomes 1.5 s at pitch 2. Must run before
    // the new pitch is stored.
    if (!v->loop) v->remaining = v->remaining * v->pitch / p;
    v->pitch = p;
    if (v->source) alSourcef(v->source, AL_PITCH, p);
  }
}

int Audio::PlayingCount() { return static_cast<int>(S().voices.size()); }

void Audio::Update(float realDt) {
  State& s = S();
  // Goes backwards because Release erases at i; the voices that shift down have already been
  // visited.
  for (std::size_t i = s.voices.size(); i-- > 0;) {
    Voice& v = s.voices[i];
    bool done = false;
    if (v.source) {
      // Starts as stopped, so a query that writes nothing releases the voice instead of keeping it
      // forever.
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      done = state == AL_STOPPED;
    } else {
      v.remaining -= std::max(0.f, realDt);
      done = v.remaining <= 0.0;
    }
    if (done) Release(i);
  }
}

}  // namespace engine
