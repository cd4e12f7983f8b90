/*
 * Answers the hero's questions and requests by passing them to the game's managers. Each call
 * looks its manager or the current level record up again and keeps no pointer, so levels and
 * managers may come and go between calls. Where one is absent, queries give a neutral value and
 * requests do nothing. Small switch functions translate between the hero's own enums and those of
 * the level, sequence and camera code, which keeps those types out of the hero's interface.
 */
#include "game/character/game_hero_links.h"

#include <algorithm>

#include "engine/core/log.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_types.h"
#include "game/obstacles/tools_manager.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/framework/screen_id.h"
#include "game/services/sound_manager.h"

namespace game {
namespace {

// Null both without a level manager and without a current level, so callers need one check for the
// two cases.
LevelData* Data() {
  LevelManager* lm = LevelManager::Instance();
  return lm ? lm->CurrentLevelData() : nullptr;
}

// The hero has no counterpart for None, so None and NotStarted merge. The way back through ToLevel
// therefore gives NotStarted, never None.
HeroLinks::LevelState ToHero(LevelDataState s) {
  using L = HeroLinks::LevelState;
  switch (s) {
    case LevelDataState::None:
    case LevelDataState::NotStarted:
      return L::NotStarted;
    case LevelDataState::Started:
      return L::Started;
    case LevelDataState::FinishLine:
      return L::FinishLine;
    case LevelDataState::Finished:
      return L::Finished;
    case LevelDataState::ArmwrestlingTable:
      return L::ArmwrestlingTable;
    case LevelDataState::BonusStart:
      return L::BonusStart;
    case LevelDataState::BossStart:
      return L::BossStart;
  }
  // Reached only by a value outside the enumerators. The switch has no default label, so compilers
  // that warn about unhandled enumerators can point out a newly added state.
  return L::NotStarted;
}

// Every hero state has its own level state here, so a requested state is passed on without loss.
LevelDataState ToLevel(HeroLinks::LevelState s) {
  using L = HeroLinks::LevelState;
  switch (s) {
    case L::NotStarted:
      return LevelDataState::NotStarted;
    case L::Started:
      return LevelDataState::Started;
    case L::FinishLine:
      return LevelDataState::FinishLine;
    case L::ArmwrestlingTable:
      return LevelDataState::ArmwrestlingTable;
    case L::BonusStart:
      return LevelDataState::BonusStart;
    case L::BossStart:
      return LevelDataState::BossStart;
    case L::Finished:
      return LevelDataState::Finished;
  }
  return LevelDataState::NotStarted;
}

// Never yields SequenceName::None, since the hero's finales have no such value; FinishType folds
// None into Walls in the other direction.
SequenceName ToSequence(HeroLinks::Finale f) {
  switch (f) {
    case HeroLinks::Finale::Walls:
      return SequenceName::Walls;
    case HeroLinks::Finale::Armwrestling:
      return SequenceName::Armwrestling;
    case HeroLinks::Finale::Bonus:
      return SequenceName::Bonus;
    case HeroLinks::Finale::BossFight:
      return SequenceName::BossFight;
  }
  return SequenceName::Walls;
}

// The views map one to one by name; a new CameraView needs a case here, or it would end up at
// StartPos.
CameraPosTypes ToCamera(HeroLinks::CameraView v) {
  using V = HeroLinks::CameraView;
  switch (v) {
    case V::StartPos:
      return CameraPosTypes::StartPos;
    case V::Jumping:
      return CameraPosTypes::Jumping;
    case V::ArmwrestlingLooser:
      return CameraPosTypes::ArmwrestlingLooser;
    case V::FinishLineArmwrestling:
      return CameraPosTypes::FinishLineArmwrestling;
    case V::FinishWalls:
      return CameraPosTypes::FinishWalls;
    case V::FinishArmwrestling:
      return CameraPosTypes::FinishArmwrestling;
    case V::FinishBonus:
      return CameraPosTypes::FinishBonus;
    case V::FinishBoss:
      return CameraPosTypes::FinishBoss;
  }
  return CameraPosTypes::StartPos;
}

}  // namespace

// Created on first use and alive until the program exits, which suits HeroLinks::Set, as that
// keeps only a raw pointer. Calling this does not install the object.
GameHeroLinks& GameHeroLinks::Shared() {
  static GameHeroLinks links;
  return links;
}

// Copies the remote configuration afresh on each call, so changed values show at the next read.
// The returned reference is to the one shared tuning_, which a later call overwrites; copy a value
// that has to stay fixed. A field added to Tuning needs a line here too, or it keeps its built-in
// default.
const HeroLinks::Tuning& GameHeroLinks::Config() const {
  const TrevikGameConfig& c = Trevik::gameConfig();
  tuning_.MoveScaleByTime = c.MoveScaleByTime;
  tuning_.MoveLeftRightValue = c.MoveLeftRightValue;
  tuning_.MoveMultiplier = c.MoveMultiplier;
  tuning_.MoveDamping = c.MoveDamping;
  tuning_.playerMinSpeed = c.playerMinSpeed;
  tuning_.playerMaxSpeed = c.playerMaxSpeed;
  tuning_.playerRageSpeed = c.playerRageSpeed;
  tuning_.finishWallSpeed = c.finishWallSpeed;
  tuning_.maxFinihsWallSpeed = c.maxFinihsWallSpeed;
  tuning_.playerScaleMin = c.playerScaleMin;
  tuning_.playerScaleMax = c.playerScaleMax;
  tuning_.playerScaleTimer = c.playerScaleTimer;
  return tuning_;
}

bool GameHeroLinks::HasLevel() const { return Data() != nullptr; }

// The event belongs to the LevelData class rather than to one record, so subscribing works before
// a level exists and needs no renewal when the record changes.
engine::Subscription GameHeroLinks::SubscribePowerProgress(std::function<void(float)> fn) {
  return LevelData::OnPowerProgressChanged.Subscribe(std::move(fn));
}

// Without a level this gives 0, unlike the base class, whose default is 0.3.
float GameHeroLinks::PowerProgress() const {
  const LevelData* d = Data();
  return d ? d->PowerProgress() : 0.f;
}

HeroLinks::LevelState GameHeroLinks::CurrentLevelState() const {
  const LevelData* d = Data();
  return d ? ToHero(d->LevelState()) : LevelState::NotStarted;
}

HeroLinks::Finale GameHeroLinks::FinishType() const {
  const LevelData* d = Data();
  if (!d) return Finale::Walls;
  switch (d->FinishType) {
    case SequenceName::Armwrestling:
      return Finale::Armwrestling;
    case SequenceName::Bonus:
      return Finale::Bonus;
    case SequenceName::BossFight:
      return Finale::BossFight;
    // A level with no finale set is treated as a Walls level, the same answer as without a level.
    case SequenceName::Walls:
    case SequenceName::None:
      break;
  }
  return Finale::Walls;
}

bool GameHeroLinks::IsBonusLevel() const {
  const LevelData* d = Data();
  return d && d->LevelType == LevelType::Bonus;
}

void GameHeroLinks::ChangeLevelState(LevelState state) {
  if (LevelData* d = Data()) d->ChangeLevelState(ToLevel(state));
}

void GameHeroLinks::UpdateMaxWallHit() {
  if (LevelData* d = Data()) d->UpdateMaxWallHit();
}

int GameHeroLinks::MaxWallLeft() const {
  const LevelData* d = Data();
  return d ? d->maxWallLeft : 0;
}

int GameHeroLinks::MaxWallHit() const {
  const LevelData* d = Data();
  return d ? d->maxWallHit : 0;
}

// Without a level the configured rushTime stands in, so the hero still gets a rage duration
// instead of 0.
float GameHeroLinks::RageTimer() const {
  const LevelData* d = Data();
  return d ? d->RageTimer() : Trevik::gameConfig().rushTime;
}

void GameHeroLinks::SetRageValue(float value01) {
  if (LevelData* d = Data()) d->SetRageValue(value01);
}

void GameHeroLinks::AddPower(float amount) {
  if (LevelData* d = Data()) d->AddPower(amount);
}

void GameHeroLinks::FinishLevel() {
  if (LevelData* d = Data()) d->FinishLevel();
}

void GameHeroLinks::SetFailStateFall() {
  if (LevelData* level = Data()) level->failState = FailState::Fall;
}

// Without a level the text is the name of FailState::None, not necessarily the empty string of the
// base class.
std::string GameHeroLinks::FailReason() const {
  const LevelData* level = Data();
  return std::string(Name(level ? level->failState : FailState::None));
}

float GameHeroLinks::TreadmillPower() const {
  ObstacleManager* om = ObstacleManager::Instance();
  return om ? om->AddPowerData().treadmillPower : 0.f;
}

// The cast checks nothing, so toolType must already be the number of a ToolType.
const engine::Prefab* GameHeroLinks::GetToolByType(int toolType) const {
  const ToolsManager* tools = ToolsManager::Instance();
  return tools ? tools->GetToolByType(static_cast<ToolType>(toolType)) : nullptr;
}

bool GameHeroLinks::IsGeneratorReady() const {
  const LevelManager* lm = LevelManager::Instance();
  return lm && lm->IsGeneratorReady();
}

int GameHeroLinks::StoredPlayerLevel() const { return PlayerManager::PlayerLevel(); }

void GameHeroLinks::ChangeGeneratorSequence(Finale finale) {
  if (LevelManager* lm = LevelManager::Instance()) lm->ChangeGeneratorSequence(ToSequence(finale));
}

void GameHeroLinks::StopFollower() {
  if (GameCameraController* cam = GameCameraController::Instance()) cam->StopFollower();
}

// A null target is sent on as the world origin, not as a request to keep the present target.
void GameHeroLinks::UpdateFollower(float speed, engine::Transform* target) {
  if (GameCameraController* cam = GameCameraController::Instance())
    cam->UpdateFollower(speed, target ? target->Position() : glm::vec3(0.f));
}

void GameHeroLinks::UpdateFollowerSpeed(float speed) {
  if (GameCameraController* cam = GameCameraController::Instance()) cam->UpdateFollowerSpeed(speed);
}

// Without a camera controller onUpdate is dropped and never runs, so nothing the hero depends on
// should happen only there.
void GameHeroLinks::TransitCamera(CameraView view, std::function<void()> onUpdate) {
  if (GameCameraController* cam = GameCameraController::Instance())
    cam->TransitCamera(ToCamera(view), std::move(onUpdate));
}

void GameHeroLinks::UpdateSpeedFX(bool on) {
  if (GameCameraController* cam = GameCameraController::Instance()) cam->UpdateSpeedFX(on);
}

// On false, out is left untouched; callers must test the result before they read it.
bool GameHeroLinks::MainCameraPosition(glm::vec3& out) const {
  const GameCameraController* cam = GameCameraController::Instance();
  const engine::Camera* main = cam ? cam->MainCamera() : nullptr;
  if (!main) return false;
  out = main->transform()->Position();
  return true;
}

void GameHeroLinks::ShowScreen(Screen screen) {
  GUIScreenManager* screens = GUIScreenManager::Instance();
  if (!screens) return;
  // Only these three screens can be asked for; a new Screen value without a case would show
  // nothing.
  switch (screen) {
    case Screen::Failed:
      screens->ShowScreenWithId(ScreenId::Failed);
      break;
    case Screen::ArmwrestlingRevive:
      screens->ShowScreenWithId(ScreenId::ArmwrestlingRevive);  // after the screen's own delay
      break;
    case Screen::Armwrestling:
      screens->ShowScreenWithId(ScreenId::Armwrestling);
      break;
  }
}

// TjManager::Instance gives a reference, unlike the managers above, so there is no null case to
// handle.
void GameHeroLinks::ReportLevelStart(const std::string& levelName) { TjManager::Instance().StartLevel(levelName); }

void GameHeroLinks::ReportLevelFinish(const std::string& levelName, const std::string& extra) {
  TjManager::Instance().FinishLevel(levelName, extra);
}

void GameHeroLinks::TrackLevelStarted(int level) { Trevik::trackLevelStarted(level); }

int GameHeroLinks::XUpBody() const {
  // A damaged stored level must not shrink the hero to nothing.
  return std::max(1, UpgradeManager::XUpBody());
}

// A stored hero the catalog lacks spawns the default hero: a level without one cannot be played.
std::string GameHeroLinks::CurrentCharName() const {
  const UpgradeManager* m = UpgradeManager::Instance();
  // Without an upgrade manager the name is empty, which by the HeroLinks contract means the
  // catalog's first hero.
  if (!m) return {};
  if (const CharConfig* c = m->GetCurrentCharConfig()) return Name(c->type);
  engine::Log::Warning("GameHeroLinks: stored hero " + Name(m->CurrentChar()) +
                       " is not in the heroes catalog; spawning the default hero");
  return Name(m->_unlockCharData.defaultChar);
}

engine::MeshPtr GameHeroLinks::CurrentHatMesh() const {
  const UpgradeManager* m = UpgradeManager::Instance();
  // None is tested before the catalog is asked, so a bare head skips the lookup; a selected hat
  // that the catalog lacks also gives null.
  if (!m || m->CurrentHat() == PlayerHatType::None) return nullptr;
  const HatConfig* h = m->GetCurrentHatConfig();
  return h ? h->playerHat : nullptr;
}

void GameHeroLinks::PlaySound(const std::string& key, bool randomPitch, bool oneShot) {
  if (auto* m = SoundManager::Instance()) m->PlaySound(key, randomPitch, oneShot);
}
void GameHeroLinks::StartRush(bool on) {
  if (auto* m = SoundManager::Instance()) m->StartRush(on);
}
void GameHeroLinks::StartWrestling(bool on) {
  if (auto* m = SoundManager::Instance()) m->StartWrestling(on);
}
// Missions are reported by text key. Anything but WinArmwrestling counts as FillRush, so a third
// Mission value needs its own branch.
void GameHeroLinks::AddMissionProgress(Mission mission, int amount) {
  MissionManager::Report(mission == Mission::WinArmwrestling ? "WinArmwrestling" : "FillRush", amount);
}

}  // namespace game
