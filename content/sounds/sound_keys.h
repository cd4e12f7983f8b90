#pragma once
// The game's effect keys, each with the sound-bank recipes it plays and its volume range, and the
// sound manager as the Main and Room scenes hold it.
#include <string>
#include <vector>

#include "game/services/sound_manager.h"

namespace engine {
class GameObject;
}

namespace content {

struct SoundKeyRecipe {
  const char* key;
  const char* sound;      // a SoundBank effect name
  bool pitchVariants;     // three clips a semitone apart, for effects that repeat quickly
  float volumeMin;
  float volumeMax;
};

// Every key the game plays, in the order the scene lists them.
const std::vector<SoundKeyRecipe>& SoundKeyRecipes();

// The scene's `sounds` list built from the recipes.
std::vector<game::SoundWithKey> BuildSoundList();

enum class MusicTheme { Game, Room };

// A "SoundManager" object under managers with the effect template, the effects, the music of the
// theme and the rush and wrestling loops. Returns the manager.
game::SoundManager* BuildAudio(engine::GameObject& managers, MusicTheme theme = MusicTheme::Game);

}  // namespace content
