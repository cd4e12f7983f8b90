/*
 * Forwards what obstacles ask for to the callbacks held in the static Links, testing each slot
 * before calling it because an empty std::function throws when called. Queries answer with a
 * neutral default while their slot is empty, and commands do nothing, apart from sounds and
 * haptics, which then go to the trace. Changes to power and rage pass through the link first and
 * are traced afterwards, so the trace shows the resulting bars.
 */
#include "game/obstacles/obstacle_world.h"

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"

namespace game {

namespace {
void TraceBars() {
  nlohmann::json f = {{"power", ObstacleWorld::CurrentPower()}};
  // Power falls back to 0 without a link, while the rage field is left out altogether.
  if (ObstacleWorld::Links.currentRage) f["rage"] = ObstacleWorld::Links.currentRage();
  engine::Trace::Emit("bars", std::move(f));
}
}  // namespace

float ObstacleWorld::CurrentPower() { return Links.currentPower ? Links.currentPower() : 0.f; }

void ObstacleWorld::AddPower(float amount) {
  // Leaving before the trace keeps a bars line from appearing when nothing was there to take the
  // amount.
  if (!Links.addPower) return;
  Links.addPower(amount);
  TraceBars();
}

void ObstacleWorld::AddRage(float amount) {
  if (!Links.addRage) return;
  Links.addRage(amount);
  TraceBars();
}

void ObstacleWorld::AddGems(int count) {
  if (Links.addGems) Links.addGems(count);
}

void ObstacleWorld::AddKeys(int count) {
  if (Links.addKeys) Links.addKeys(count);
}

bool ObstacleWorld::KeyGenerated() { return Links.keyGenerated && Links.keyGenerated(); }

void ObstacleWorld::SetKeyGenerated() {
  if (Links.setKeyGenerated) Links.setKeyGenerated(true);
}

bool ObstacleWorld::LevelStarted() { return Links.levelStarted && Links.levelStarted(); }
int ObstacleWorld::PlayerLevel() { return Links.playerLevel ? Links.playerLevel() : 1; }
int ObstacleWorld::TotalKeys() { return Links.totalKeys ? Links.totalKeys() : 0; }

std::string ObstacleWorld::ConfigText(std::string_view key, std::string_view def) {
  // The default is used in two cases: no link at all, or a link that returns nullopt for this key.
  // An empty string or a 0 that the link does return counts as an answer.
  if (Links.configText)
    if (auto v = Links.configText(key)) return *v;
  return std::string(def);
}

int ObstacleWorld::ConfigInt(std::string_view key, int def) {
  if (Links.configInt)
    if (auto v = Links.configInt(key)) return *v;
  return def;
}

bool ObstacleWorld::IsRageActive() { return Links.isRageActive && Links.isRageActive(); }

void ObstacleWorld::LevelFailed(FailState state, bool instantRagdoll, bool withRagdollForce) {
  // Stored before the link runs, so code reached from that call can already read the reason, and
  // stored even when the slot is empty.
  LastFailState = state;
  if (Links.levelFailed) Links.levelFailed(state, instantRagdoll, withRagdollForce);
}

void ObstacleWorld::PlayAnimationState(std::string_view state, std::function<void()> endAction) {
  // With an empty slot endAction is dropped without being called, so a caller can't count on it to
  // finish its own work.
  if (Links.playAnimationState) Links.playAnimationState(state, std::move(endAction));
}

glm::vec3 ObstacleWorld::InteractPosition() {
  if (Links.interactPosition) return Links.interactPosition();
  // Without a link the point is 2.5 above the player's position, so (1, 0, 8) gives (1, 2.5, 8),
  // and with no position link either it is (0, 2.5, 0).
  return PlayerPos() + glm::vec3(0.f, 2.5f, 0.f);
}
glm::vec3 ObstacleWorld::PlayerPos() { return Links.playerPos ? Links.playerPos() : glm::vec3(0.f); }
glm::vec3 ObstacleWorld::PlayerForward() {
  // The default is a unit vector along +Z, so callers get a usable direction and not a zero one.
  return Links.playerForward ? Links.playerForward() : glm::vec3(0.f, 0.f, 1.f);
}
glm::vec3 ObstacleWorld::PlayerOffset() { return Links.playerOffset ? Links.playerOffset() : glm::vec3(0.f); }

void ObstacleWorld::ShowPerfectText(std::string_view type) {
  // The hero reports the caption in the trace; saying it here too would double it.
  if (Links.showPerfectText) Links.showPerfectText(type);
}

void ObstacleWorld::SlowPlayer(float speed, bool on) {
  if (Links.slowPlayer) Links.slowPlayer(speed, on);
}

void ObstacleWorld::Jump(const engine::Curve& curve, float time, float speed) {
  if (Links.jump) Links.jump(curve, time, speed);
}

void ObstacleWorld::CleanTool() {
  if (Links.cleanTool) Links.cleanTool();
}

void ObstacleWorld::IncreaseMission(std::string_view type, int amount) {
  if (Links.increaseMission) Links.increaseMission(type, amount);
}

// With no sound manager or haptics in the scene the request still shows in the trace; with them,
// they report what they actually play.
void ObstacleWorld::PlaySound(std::string_view key, bool randomPitch, bool oneShot) {
  if (Links.playSound) {
    Links.playSound(key, randomPitch, oneShot);
  } else {
    engine::Trace::Emit("sound", {{"key", key}});
  }
}

void ObstacleWorld::PlayVibro(std::string_view pattern) {
  if (Links.playVibro) {
    Links.playVibro(pattern);
  } else {
    engine::Trace::Emit("haptic", {{"pattern", pattern}});
  }
}

void ObstacleWorld::TraceObstacle(ObstacleType type, std::string_view outcome, FailState fail) {
  nlohmann::json f = {{"type", Name(type)}, {"outcome", outcome}};
  if (fail != FailState::None) f["failState"] = Name(fail);
  engine::Trace::Emit("obstacle", std::move(f));
}

}  // namespace game
