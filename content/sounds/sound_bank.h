#pragma once
// The game's sounds, made by recipe when first asked for or ahead in slices: one clip per effect
// family and the music loops.
// The sound manager maps its keys onto these names.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth/synth.h"

namespace content {

class SoundBank {
 public:
  static SoundBank& Instance();

  // Effects: punch, smash_brick, smash_glass, smash_stone, smash_wood, smash_money, smash_gold,
  // boxes, trash, zap, food_small, food_big, coin, key, step, jump, landing, button, gate, click,
  // confetti, chest, best_prize, money_claim, mission_reward, level_up, applause, countdown,
  // start_horn, safe_punch, dance, fence. Music: music_game, music_room, music_rush, music_wrestling.
  static const std::vector<std::string>& EffectNames();
  static const std::vector<std::string>& MusicNames();

  // Makes every clip not made yet. Nothing asks for this at start-up: a scene takes the clips it
  // uses, and the boot makes them ahead a slice at a time (Prepare).
  void BuildAll();
  // Makes `name` ahead of use, a slice at a time: a music loop renders up to `notes` more of its
  // notes a call, an effect is made whole. True once the clip is there (at once for one made
  // already; an unknown name is logged by Get and counts as done). Get finishes a loop in progress.
  bool Prepare(std::string_view name, std::size_t notes = 4);
  // nullptr (and a logged error naming the known families) for an unknown name.
  engine::AudioClipPtr Get(std::string_view name);
  // The named sound shifted by whole semitones (0: the sound itself), made once and kept. Lets
  // repeated effects vary a little in pitch on voices that cannot change pitch.
  engine::AudioClipPtr GetPitched(std::string_view name, int semitones);

  // Whether the clip is made already (a pitched copy by its name, as "coin+1").
  bool Has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  // One recipe, without caching.
  static engine::AudioClipPtr Make(std::string_view name);

 private:
  struct SongInProgress {
    engine::synth::LoopRender render;
    float peak;
  };
  std::map<std::string, engine::AudioClipPtr, std::less<>> clips_;
  std::map<std::string, SongInProgress, std::less<>> songsInProgress_;
};

}  // namespace content
