/*
 * Turns a fixed table of effect keys into the clips and audio objects a scene's sound manager
 * works with. BuildAudio is the way in: it creates the manager, hangs a template source and three
 * music sources under it, and fills its effects through BuildSoundList, which walks the table and
 * asks the shared SoundBank for clips. The bank makes a clip when it is first asked for, so
 * whatever was not prepared ahead is rendered during this call.
 */
#include "content/sounds/sound_keys.h"

#include "content/sounds/sound_bank.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

namespace content {

// Row order becomes the order of the built list. One recipe may serve several keys at different
// volumes, as smash_brick does for PM_WallFinal and PM_WallBrick.
const std::vector<SoundKeyRecipe>& SoundKeyRecipes() {
  // Footsteps and pickups sit under the hits; punches and smashes lead the mix.
  static const std::vector<SoundKeyRecipe> recipes = {
      {"PM_Click", "click", false, 0.6f, 0.6f},
      {"PM_Step", "step", true, 0.25f, 0.35f},
      {"PM_Money", "coin", true, 0.55f, 0.65f},
      {"PM_Key", "key", false, 0.8f, 0.9f},
      {"PM_FoodBig", "food_big", true, 0.75f, 0.85f},
      {"PM_FoodSmall", "food_small", true, 0.45f, 0.55f},
      {"PM_WallFinal", "smash_brick", true, 0.85f, 1.f},
      {"PM_Music", "dance", false, 0.8f, 0.8f},
      {"PM_Punch", "punch", true, 0.85f, 1.f},
      {"PM_WallBrick", "smash_brick", true, 0.8f, 0.95f},
      {"PM_WallGlass", "smash_glass", true, 0.7f, 0.85f},
      {"PM_WallStone", "smash_stone", true, 0.8f, 0.95f},
      {"PM_WallFence", "fence", true, 0.7f, 0.85f},
      {"PM_WallMoney", "smash_money", true, 0.75f, 0.9f},
      {"PM_WallGold", "smash_gold", true, 0.75f, 0.9f},
      {"PM_WallDeath", "smash_stone", true, 0.9f, 1.f},
      {"PM_WallDeathElectro", "zap", true, 0.8f, 0.9f},
      {"PM_Boxes", "boxes", true, 0.7f, 0.85f},
      {"PM_Trash", "trash", true, 0.7f, 0.85f},
      {"PM_Button", "button", false, 0.7f, 0.7f},
      {"PM_Gate", "gate", false, 0.8f, 0.8f},
      {"PM_Jumper", "jump", false, 0.7f, 0.8f},
      {"PM_Landing", "landing", false, 0.8f, 0.9f},
      {"PM_ArmStart", "start_horn", false, 0.8f, 0.8f},
      {"PM_Applause", "applause", false, 0.8f, 0.8f},
      {"PM_ArmCount", "countdown", false, 0.7f, 0.7f},
      {"PM_SafePunch", "safe_punch", true, 0.85f, 1.f},
      {"PM_Confetti", "confetti", false, 0.8f, 0.8f},
      {"PM_MoneyClaim", "money_claim", false, 0.7f, 0.7f},
      {"PM_Chest", "chest", false, 0.8f, 0.8f},
      {"PM_BestPrize", "best_prize", false, 0.9f, 0.9f},
      {"PM_MissionReward", "mission_reward", false, 0.8f, 0.8f},
      {"PM_LevelUp", "level_up", false, 0.85f, 0.85f},
  };
  return recipes;
}

std::vector<game::SoundWithKey> BuildSoundList() {
  SoundBank& bank = SoundBank::Instance();
  std::vector<game::SoundWithKey> list;
  for (const SoundKeyRecipe& r : SoundKeyRecipes()) {
    game::SoundWithKey s{r.key, r.volumeMin, r.volumeMax, {}, {}};
    if (r.pitchVariants) {
      // The coin row asks for -1, 0 and +1 and so gets up to three clips. A null clip is left out,
      // but the key still gets its entry, if need be with no clips.
      for (int semitones : {-1, 0, 1})
        if (auto clip = bank.GetPitched(r.sound, semitones)) s.clips.push_back(clip);
    } else if (auto clip = bank.Get(r.sound)) {
      s.clips.push_back(clip);
    }
    list.push_back(std::move(s));
  }
  return list;
}

namespace {
engine::AudioSource* LoopSource(engine::GameObject& parent, const char* name, const char* music, bool active) {
  engine::GameObject* obj = engine::GameObject::Create(name, &parent);
  auto* source = obj->AddComponent<engine::AudioSource>();
  // Get also finishes a loop that was only partly rendered. Clip and loop flag are set before the
  // active state, so the source is configured by the time its object is switched.
  source->clip = SoundBank::Instance().Get(music);
  source->loop = true;
  obj->SetActive(active);
  return source;
}
}  // namespace

game::SoundManager* BuildAudio(engine::GameObject& managers, MusicTheme theme) {
  engine::GameObject* obj = engine::GameObject::Create("SoundManager", &managers);
  auto* m = obj->AddComponent<game::SoundManager>();

  engine::GameObject* link = engine::GameObject::Create("SourceLink", obj);
  m->sourceLink = link->AddComponent<engine::AudioSource>();
  link->SetActive(false);

  m->sounds = BuildSoundList();
  // Only the background loop starts active; the rush and wrestling loops wait on inactive objects.
  // A theme other than Room gets music_game.
  m->bgmLoop = LoopSource(*obj, "BgmLoop", theme == MusicTheme::Room ? "music_room" : "music_game", true);
  m->rushLoop = LoopSource(*obj, "RushLoop", "music_rush", false);
  m->wrestlingLoop = LoopSource(*obj, "WrestlingLoop", "music_wrestling", false);
  return m;
}

}  // namespace content
