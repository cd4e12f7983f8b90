/*
 * Plays effects and music according to the two saved switches. Start applies the remote volume
 * overrides, starts the music, indexes clips by key and then prepares one of two back ends: native
 * handles, or a pool of audio sources. PlaySound draws a clip and a volume and sends them to the
 * back end in use. Pooled sources return through a routine timed by the clip's length. Clips are
 * looked up in soundClips, but volumes stay in sounds, which is why the overrides are written
 * there.
 */
#include "game/services/sound_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/trace_fields.h"
#include "engine/json/json_reader.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/config/trevik_game_config.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"

namespace game {
namespace {

// Three decimals keep trace values short: 0.123456 becomes 0.123.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

float RandomVolume(CosmeticRandom& draws, const SoundWithKey& s) { return draws.Range(s.volumeMin, s.volumeMax); }

// The list must not be empty, which PlaySound checks first. The upper bound passed is the list's
// size, so the draw has to exclude it.
const engine::AudioClipPtr& PickClip(CosmeticRandom& draws, const std::vector<engine::AudioClipPtr>& list) {
  return list[static_cast<std::size_t>(draws.Range(0, static_cast<int>(list.size())))];
}

}  // namespace

void ReadJson(engine::JsonReader& r, SoundVolumeChange& change) {
  r.Read("key", change.key);
  r.Read("min", change.min);
  r.Read("max", change.max);
}

bool SoundManager::IsSoundOn() { return Get(Keys::SoundOn) == 1; }

void SoundManager::SetIsSoundOn(bool value) {
  Set(Keys::SoundOn, value ? 1 : 0);
  // Stored and saved before the event, so a listener that asks IsSoundOn gets the new value.
  engine::Prefs::Save();
  OnSoundOn.Raise(value);
}

bool SoundManager::IsMusicOn() { return Get(Keys::MusicOn) == 1; }

void SoundManager::SetIsMusicOn(bool value) {
  Set(Keys::MusicOn, value ? 1 : 0);
  engine::Prefs::Save();
  OnMusicOn.Raise(value);
  // Without a manager in the scene the choice is still saved, and Start applies it later.
  if (SoundManager* m = Instance()) m->UpdateMusic();
}

bool SoundManager::IsNativeSounds() { return Trevik::gameConfig().useNativeSounds == 1; }

void SoundManager::UpdateMusic() {
  // Music is muted by volume and not stopped, so switching it back on needs no new Play.
  if (engine::AudioSource* music = bgmLoop.Get()) music->SetVolume(IsMusicOn() ? 1.f : 0.f);
}

void SoundManager::Start() {
  UpdateMusic();
  // A broken override must not leave the rest of start-up undone: VolumeFix never throws.
  VolumeFix();
  if (engine::AudioSource* music = bgmLoop.Get()) {
    music->loop = true;
    music->Play();
  }

  const bool native = IsNativeSounds();
  for (const SoundWithKey& s : sounds) {
    // The first entry with a key wins. FindSound and VolumeFix also take the first match, so clips
    // and volumes come from the same entry.
    if (soundClips.count(s.key)) {
      engine::Log::Warning("key allready exist - " + s.key);
      continue;
    }
    soundClips.emplace(s.key, ClipsPack{s.clips, s.optionalClips});
    if (!native) continue;
    // A clip shared by several sounds is loaded once, and empty clip slots are passed over.
    for (const auto* list : {&s.clips, &s.optionalClips})
      for (const engine::AudioClipPtr& clip : *list)
        if (clip && !clipAndPointer.count(clip.get())) clipAndPointer[clip.get()] = engine::NativeAudio::Load(clip);
  }

  if (!native) CreatePool();
}

void SoundManager::VolumeFix() {
  const std::string& text = Trevik::gameConfig().volumeChange;
  if (text.empty()) return;
  const engine::JsonParseResult doc = engine::ParseJson(text, "volumeChange");
  if (!doc) {
    engine::Log::Warning("SoundManager: " + doc.error + "; keeping the scene volumes");
    return;
  }
  if (!doc.value.is_array()) {
    engine::Log::Warning("SoundManager: volumeChange is not a JSON list of {key, min, max}; keeping the scene volumes");
    return;
  }
  // Each entry stands alone: a bad one is skipped and the rest still apply.
  for (std::size_t i = 0; i < doc.value.size(); ++i) {
    const engine::Json& e = doc.value[i];
    const std::string where = "SoundManager: volumeChange[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("key") || !e.contains("min") || !e.contains("max")) {
      engine::Log::Warning(where + " needs \"key\", \"min\" and \"max\"; skipped");
      continue;
    }
    SoundVolumeChange change;
    engine::JsonReader r(e, where);
    ReadJson(r, change);
    // Dropped before sounds is touched, so an entry with one unreadable member changes neither
    // volume.
    if (r.Warnings() > 0) continue;  // the reader said what was wrong
    auto it = std::find_if(sounds.begin(), sounds.end(), [&](const SoundWithKey& s) { return s.key == change.key; });
    // A key that no sound in this scene has is ignored without a warning.
    if (it == sounds.end()) continue;
    // A volume outside 0..1 cannot be played; clamp rather than reject.
    it->volumeMin = std::clamp(change.min, 0.f, 1.f);
    it->volumeMax = std::clamp(change.max, 0.f, 1.f);
  }
}

const ClipsPack* SoundManager::FindClips(std::string_view key) const {
  auto it = soundClips.find(key);
  return it == soundClips.end() ? nullptr : &it->second;
}

const SoundWithKey* SoundManager::FindSound(std::string_view key) const {
  for (const SoundWithKey& s : sounds)
    if (s.key == key) return &s;
  return nullptr;
}

int SoundManager::NativeHandle(const engine::AudioClipPtr& clip) const {
  auto it = clipAndPointer.find(clip.get());
  // 0 stands for "no native clip", and PlaySound stays silent on it; a null clip ends up here too.
  return it == clipAndPointer.end() ? 0 : it->second;
}

void SoundManager::PlaySound(std::string_view key, bool mainClip, bool isChop) {
  if (!IsSoundOn()) return;
  const ClipsPack* pack = FindClips(key);
  if (!pack) return;
  // There is no fallback between the lists: asking for optional clips of a sound that has none
  // plays nothing.
  const auto& list = mainClip ? pack->mainClips : pack->optionalClips;
  if (list.empty()) return;

  // Start loads native handles only if this flag was already set. Were it to turn on later,
  // handles would be missing and native sounds would stay silent.
  if (!IsNativeSounds()) {
    const engine::AudioClipPtr& clip = PickClip(draws_, list);
    if (!clip) return;
    engine::AudioSource* source = GetSourceFromPool();
    if (!source) return;
    source->clip = clip;
    // The return is timed from now by the clip's length; without it the source would stay out and
    // each later sound would need another.
    StartRoutine(ReturnToPool(source, clip->Length()));
    if (const SoundWithKey* s = FindSound(key)) source->SetVolume(RandomVolume(draws_, *s));
    source->Play();
    engine::EmitTraced("sound", [&] { return nlohmann::json{{"key", key}, {"volume", Rounded(source->Volume())}}; });
    return;
  }

  const engine::AudioClipPtr& clip = PickClip(draws_, list);
  const int handle = NativeHandle(clip);
  const SoundWithKey* s = FindSound(key);
  if (handle == 0 || !s) return;
  const float volume = RandomVolume(draws_, *s);
  const int voice = NextNativeVoice(isChop);
  engine::NativeAudio::Play(handle, voice, volume);
  engine::EmitTraced("sound", [&] { return nlohmann::json{{"key", key}, {"voice", voice}, {"volume", Rounded(volume)}}; });
}

int SoundManager::NextNativeVoice(bool isChop) {
  // Ordinary sounds cycle 5, 6, 7, 8, 4; chop sounds 0, 1, 2, 3, 4, none. Voice 4 is shared.
  if (!isChop) {
    // From 5 the index runs 6, 7, 8; the next step gives 9, which becomes 4, and 4 + 1 starts
    // again at 5. The lower clamp lifts any smaller start value to 5.
    currentSoundIndex = std::clamp(currentSoundIndex + 1, 5, 9);
    if (currentSoundIndex == 9) currentSoundIndex = 4;
    return currentSoundIndex;
  }
  // From 3 the index goes to 4, then 5 becomes -1, and the next call gives 0. So one chop in six
  // is given voice -1.
  currentChopIndex = std::clamp(currentChopIndex + 1, 0, 5);
  if (currentChopIndex > 4) currentChopIndex = -1;
  return currentChopIndex;
}

engine::AudioSource* SoundManager::GetSourceFromPool() {
  engine::AudioSource* source = nullptr;
  // References to sources destroyed meanwhile come back null and are dropped here. When none is
  // left a new source is made, so the result is null only if sourceLink is missing.
  while (!source && !_sources.empty()) {
    source = _sources.back().Get();
    _sources.pop_back();
  }
  if (!source) source = CopySourceLink();
  if (source) source->gameObject()->SetActive(true);
  return source;
}

engine::AudioSource* SoundManager::CopySourceLink() {
  engine::AudioSource* link = sourceLink.Get();
  if (!link) {
    engine::Log::Error("SoundManager: no sourceLink to copy effect sources from; set one in the scene");
    return nullptr;
  }
  // The copy is a new child of this object with the listed settings taken over one by one; a
  // further setting on sourceLink needs its own line here.
  engine::GameObject* copy = engine::GameObject::Create(link->gameObject()->Name(), gameObject());
  engine::AudioSource* source = copy->AddComponent<engine::AudioSource>();
  source->mute = link->mute;
  source->loop = link->loop;
  source->SetVolume(link->Volume());
  source->SetPitch(link->Pitch());
  ++createdSources_;
  return source;
}

void SoundManager::MoveToPool(engine::AudioSource* source) {
  if (!source) return;
  source->Stop();
  _sources.push_back(source);
  source->gameObject()->SetActive(false);
  // A tween left running could change the volume after the source has been handed out for another
  // sound.
  engine::Tween::KillTweens(source);
}

void SoundManager::CreatePool() {
  for (int i = 0; i < kPoolSize; ++i) {
    engine::AudioSource* source = CopySourceLink();
    // Stops at the first failure, so a missing sourceLink logs one error and not one for each pool
    // slot.
    if (!source) return;
    MoveToPool(source);
  }
}

engine::Routine SoundManager::ReturnToPool(engine::ObjectRef<engine::AudioSource> source, float seconds) {
  // Game time on purpose: while the game is paused, sources stay out and the pool grows.
  co_await engine::Seconds(seconds);
  // The ObjectRef gives null if the source was destroyed during the wait, and MoveToPool ignores
  // null.
  MoveToPool(source.Get());
}

void SoundManager::StartLoop(engine::AudioSource* loop, bool start) {
  if (!loop) return;
  // An earlier fade has to end first, or it would go on raising the volume of a loop that is being
  // restarted or stopped.
  engine::Tween::KillTweens(loop);
  // A start request while sound is off takes the stop path below. Starting fades in from 0,
  // stopping is immediate.
  if (start && IsSoundOn()) {
    loop->SetVolume(0.f);
    loop->gameObject()->SetActive(true);
    loop->Play();
    // Bound to the source (SetTarget), the fade dies with it, so it may hold it bare and its
    // callback fits in place.
    engine::Tween::Float(0.f, 1.f, kLoopFadeSeconds, [loop](float v) { loop->SetVolume(v); })
        .SetTarget(loop)
        .SetEase(engine::Ease::Linear);
    return;
  }
  loop->Stop();
  loop->SetVolume(0.f);
  loop->gameObject()->SetActive(false);
}

}  // namespace game
