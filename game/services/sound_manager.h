#pragma once
// Every sound effect by key, the background music and the two fading loops (rush and
// arm-wrestling), and the sound and music switches. Effects go through a pool of ordinary sources,
// or, when the remote configuration asks for it, through the native voices in a fixed rotation.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "game/core/cosmetic_random.h"
#include "game/core/scene_singleton.h"

namespace engine {
class JsonReader;
}

namespace game {

// One effect as the scene sets it up.
struct SoundWithKey {
  std::string key;
  float volumeMin = 1.f;
  float volumeMax = 1.f;
  std::vector<engine::AudioClipPtr> clips;
  std::vector<engine::AudioClipPtr> optionalClips;
};

struct ClipsPack {
  std::vector<engine::AudioClipPtr> mainClips;
  std::vector<engine::AudioClipPtr> optionalClips;
};

// One element of the remote "volumeChange" list.
struct SoundVolumeChange {
  std::string key;
  float min = 1.f;
  float max = 1.f;
};

class SoundManager : public SceneSingleton<SoundManager> {
 public:
  static constexpr std::string_view SOUND_KEY = "soundOn";
  static constexpr std::string_view MUSIC_KEY = "musicOn";
  static constexpr int kPoolSize = 10;
  static constexpr float kLoopFadeSeconds = 0.5f;

  static inline engine::Event<bool> OnSoundOn;
  static inline engine::Event<bool> OnMusicOn;

  // Scene data: the template of pooled effect sources, the effects and the three loop sources.
  engine::ObjectRef<engine::AudioSource> sourceLink;
  std::vector<SoundWithKey> sounds;
  engine::ObjectRef<engine::AudioSource> rushLoop;
  engine::ObjectRef<engine::AudioSource> wrestlingLoop;
  engine::ObjectRef<engine::AudioSource> bgmLoop;

  // Both setters store 1 or 0, flush the store and raise their event, even for an equal value.
  static bool IsSoundOn();
  static void SetIsSoundOn(bool value);
  static bool IsMusicOn();
  static void SetIsMusicOn(bool value);  // also updates the music volume of the live manager
  // The remote `useNativeSounds` is 1; read anew at every use.
  static bool IsNativeSounds();

  // Music plays all the time: the switch only sets its volume (1 on, 0 off).
  void UpdateMusic();
  void PlaySound(std::string_view key, bool mainClip = true, bool isChop = false);
  void PlayButtonClick() { PlaySound("PM_Click", true, false); }
  // Fades the loop in over kLoopFadeSeconds when start and sound is on; otherwise stops and hides it.
  void StartRush(bool start) { StartLoop(rushLoop.Get(), start); }
  void StartWrestling(bool start) { StartLoop(wrestlingLoop.Get(), start); }

  // Pool steps: an idle source (a new copy of sourceLink when none is idle), activated; back to
  // the idle stack, stopped and hidden; the ten sources made at start-up; the remote volume overrides.
  engine::AudioSource* GetSourceFromPool();
  void MoveToPool(engine::AudioSource* source);
  void CreatePool();
  void VolumeFix();

  // What the manager holds, for tools and tests.
  const ClipsPack* FindClips(std::string_view key) const;
  const SoundWithKey* FindSound(std::string_view key) const;  // the first entry with the key
  int IdleSourceCount() const { return static_cast<int>(_sources.size()); }
  int CreatedSourceCount() const { return createdSources_; }
  int NativeHandle(const engine::AudioClipPtr& clip) const;  // 0: not loaded
  int CurrentSoundIndex() const { return currentSoundIndex; }
  int CurrentChopIndex() const { return currentChopIndex; }

  // Every other component of the scene has woken: the music starts and the effects are indexed.
  void Start() override;

 private:
  // A sound's variation is heard, never played: it draws apart from the game's generator, so a
  // sound added to a hit or a screen does not move the road or a payout. Each scene's manager
  // starts the same draws.
  CosmeticRandom draws_{0x50DA5EEDull};
  void StartLoop(engine::AudioSource* loop, bool start);
  int NextNativeVoice(bool isChop);
  engine::AudioSource* CopySourceLink();
  engine::Routine ReturnToPool(engine::ObjectRef<engine::AudioSource> source, float seconds);

  std::vector<engine::ObjectRef<engine::AudioSource>> _sources;
  std::map<std::string, ClipsPack, std::less<>> soundClips;
  std::map<const engine::AudioClip*, int> clipAndPointer;
  int currentChopIndex = -1;
  int currentSoundIndex = 4;
  int createdSources_ = 0;
};

void ReadJson(engine::JsonReader& r, SoundVolumeChange& change);

}  // namespace game
