#pragma once
// The game's sounds, made by recipe at start-up: one clip per effect family and the music loops.
// The sound manager maps its keys onto these names.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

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

  // Builds every clip once (later calls do nothing).
  void BuildAll();
  // nullptr (and a logged error naming the known families) for an unknown name.
  engine::AudioClipPtr Get(std::string_view name);
  // The named sound shifted by whole semitones (0: the sound itself), made once and kept. Lets
  // repeated effects vary a little in pitch on voices that cannot change pitch.
  engine::AudioClipPtr GetPitched(std::string_view name, int semitones);
  bool Built() const { return built_; }

  // One recipe, without caching.
  static engine::AudioClipPtr Make(std::string_view name);

 private:
  std::map<std::string, engine::AudioClipPtr, std::less<>> clips_;
  bool built_ = false;
};

}  // namespace content
