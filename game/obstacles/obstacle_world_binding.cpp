/*
 * Connects ObstacleWorld's slots to the managers of the running game. The lambdas capture nothing
 * and find their manager on each call, so no pointer is held across a scene change and a manager
 * that appears later is picked up without binding again. Small helpers do the lookups and turn
 * text names into the enumerations the hero expects. Binding replaces the slots it assigns, and
 * unbinding clears the whole set.
 */
#include "game/obstacles/obstacle_world_binding.h"

#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

#include <string>

#include "game/character/animator_state.h"
#include "game/character/player_controller.h"
#include "game/config/trevik_game_config.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/obstacles/obstacle_world.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/sdk/trevik.h"

namespace game {

namespace {

// Null both when there is no LevelManager and when it has no current level, so callers need a
// single test.
LevelData* Level() {
  LevelManager* m = LevelManager::Instance();
  return m ? m->CurrentLevelData() : nullptr;
}

PlayerController* Hero() { return PlayerController::Instance(); }

std::optional<AnimatorState> StateByName(std::string_view name) {
  // Compares the text with the Name of each state in turn; the match is exact and case-sensitive,
  // and no match gives nullopt.
  for (AnimatorState s : AllAnimatorStates())
    if (Name(s) == name) return s;
  return std::nullopt;
}

// The captions the main screen knows; the obstacle's own kinds map onto them.
PerfectTextType Caption(std::string_view type) {
  if (type == "MetalWallHit") return PerfectTextType::MetalWallHit;
  if (type == "RushOn") return PerfectTextType::RushOn;
  if (type == "EnemyHit") return PerfectTextType::EnemyHit;
  // WallHit is also the catch-all, so an unknown caption still shows as a wall hit.
  return PerfectTextType::WallHit;
}

}  // namespace

void BindObstacleWorld() {
  ObstacleLinks& l = ObstacleWorld::Links;
  l.currentPower = [] { return Level() ? Level()->CurrentPower : 0.f; };
  l.currentRage = [] { return Level() ? Level()->CurrentRage : 0.f; };
  l.addPower = [](float a) {
    if (LevelData* d = Level()) d->AddPower(a);
  };
  l.addRage = [](float a) {
    if (LevelData* d = Level()) d->AddRage(a);
  };
  l.addGems = [](int n) {
    if (LevelData* d = Level()) d->AddGems(n);
  };
  l.addKeys = [](int n) {
    if (LevelData* d = Level()) d->AddKeys(n);
  };
  l.keyGenerated = [] { return Level() && Level()->KeyGenerated; };
  l.setKeyGenerated = [](bool v) {
    if (LevelData* d = Level()) d->KeyGenerated = v;
  };
  l.levelStarted = [] { return Level() && Level()->LevelState() == LevelDataState::Started; };
  l.playerLevel = [] { return PlayerManager::PlayerLevel(); };
  l.totalKeys = [] { return PlayerManager::Instance() ? PlayerManager::Instance()->TotalKeys() : 0; };
  // Only the keys listed here are served; for another key nullopt makes ObstacleWorld::ConfigText
  // return the caller's default. The integer link below works the same way.
  l.configText = [](std::string_view key) -> std::optional<std::string> {
    const TrevikGameConfig& c = Trevik::gameConfig();
    if (key == "hitConfig") return c.hitConfig;
    if (key == "chestKeyChance") return c.chestKeyChance;
    return std::nullopt;
  };
  l.configInt = [](std::string_view key) -> std::optional<int> {
    const TrevikGameConfig& c = Trevik::gameConfig();
    if (key == "enemyPackType") return c.enemyPackType;
    if (key == "foodPackType") return c.foodPackType;
    if (key == "jumperHint") return c.jumperHint;
    if (key == "rightButtonHint") return c.rightButtonHint;
    if (key == "firstKeyAfterLevel") return c.firstKeyAfterLevel;
    return std::nullopt;
  };
  // A controller alone is not enough: the hero counts as present once it also has a character.
  l.hasPlayer = [] { return Hero() && Hero()->CurrentCharacter(); };
  l.isRageActive = [] { return Hero() && Hero()->IsRageActive(); };
  // The fail state is left unnamed because the hero's call takes no reason;
  // ObstacleWorld::LevelFailed has already kept it in LastFailState.
  l.levelFailed = [](FailState, bool instant, bool force) {
    if (PlayerController* h = Hero()) h->LevelFailed(instant, force);
  };
  l.playAnimationState = [](std::string_view state, std::function<void()> end) {
    PlayerController* h = Hero();
    auto s = StateByName(state);
    // Both a hero and a known state name are needed; otherwise nothing plays and the end callback
    // is discarded without being called.
    if (h && s) h->PlayAnimationState(*s, std::move(end));
  };
  // Once bound, this lambda answers for a missing hero with the origin, so the raised fallback
  // point in ObstacleWorld applies only while the slot is empty.
  l.interactPosition = [] { return Hero() ? Hero()->InteractPosition() : glm::vec3(0.f); };
  l.playerPos = [] { return Hero() ? Hero()->PlayerPos() : glm::vec3(0.f); };
  l.playerForward = [] { return Hero() ? Hero()->PlayerForward() : glm::vec3(0.f, 0.f, 1.f); };
  l.playerOffset = [] {
    const glm::vec2 o = Hero() ? Hero()->GetPlayerOffset() : glm::vec2(0.f);
    // The hero's offset has two components; z is filled with 0 to fit the link's vec3.
    return glm::vec3(o.x, o.y, 0.f);
  };
  l.showPerfectText = [](std::string_view type) {
    if (PlayerController* h = Hero()) h->ShowPerfectText(Caption(type));
  };
  l.slowPlayer = [](float speed, bool on) {
    if (PlayerController* h = Hero()) h->SlowPlayer(speed, on);
  };
  l.jump = [](const engine::Curve& curve, float time, float speed) {
    if (PlayerController* h = Hero()) h->Jump(curve, time, speed);
  };
  l.cleanTool = [] {
    if (PlayerController* h = Hero()) h->CleanTool();
  };
  l.playSound = [](std::string_view key, bool mainClip, bool isChop) {
    if (SoundManager* m = SoundManager::Instance()) m->PlaySound(key, mainClip, isChop);
  };
  l.playVibro = [](std::string_view pattern) { VibroController::PlayVibro(pattern); };
  l.increaseMission = [](std::string_view type, int amount) { MissionManager::Report(type, amount); };
}

// Assigning a fresh ObstacleLinks empties the slots in one step, after which ObstacleWorld gives
// its defaults; LastFailState is separate and keeps its value.
void UnbindObstacleWorld() { ObstacleWorld::Links = {}; }

}  // namespace game
