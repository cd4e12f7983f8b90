/*
 * Picks the decor set, moves it on between levels and keeps its ground plane under the camera. The
 * current type lives in the key-value store and is read again on each use, while the list of
 * allowed types is parsed once and supplies the default, the repair in Awake and the order of
 * rotation. UpdateDecor switches the matching plane on, and LateUpdate then pulls it along.
 */
#include "game/progression/decor_manager.h"

#include <algorithm>
#include <string>

#include <glm/common.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/camera.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/progression/preset_manager.h"
#include "game/sdk/trevik.h"

namespace game {

std::string_view Name(DecorType type) {
  const std::string_view n = engine::EnumToName(type);
  // The stored type can be a number outside the enumeration, which has no name to log.
  return n.empty() ? std::string_view("Unknown") : n;
}

std::string_view Name(DecorSizeType size) {
  const std::string_view n = engine::EnumToName(size);
  return n.empty() ? std::string_view("Unknown") : n;
}

// Parses in two steps so that broken JSON and a wrong top-level type each get their own warning,
// and a single bad entry does not cost the rest of the list.
std::vector<DecorType> ParseAvailableDecor(std::string_view text) {
  const std::vector<DecorType> fallback{DecorType::None};
  if (text.empty()) return fallback;
  const auto doc = engine::ParseJson(text, "availableDecor");
  if (!doc) {
    engine::Log::Warning("DecorManager: " + doc.error + "; showing no decor - fix availableDecor in the remote config");
    return fallback;
  }
  if (!doc.value.is_array()) {
    engine::Log::Warning(
        "DecorManager: availableDecor is not a JSON array of decor numbers (0 none, 1 water, 2 city); showing no decor");
    return fallback;
  }
  std::vector<DecorType> list;
  // Bad entries are skipped one by one with a warning from the reader.
  engine::ReadJsonDocument(doc.value, "availableDecor", list);
  // Callers take front() without a check, so an empty list must not get out.
  if (list.empty()) return fallback;
  return list;
}

const std::vector<DecorType>& DecorManager::AvailableDecor() {
  // Parsed at first use and then kept: a config that changes later does not alter the list for
  // this object.
  if (!availableDecor_) availableDecor_ = ParseAvailableDecor(Trevik::gameConfig().availableDecor);
  return *availableDecor_;
}

DecorType DecorManager::CurrentDecorType() {
  const DecorType def = AvailableDecor().front();
  const int stored = Get(Keys::DecorType, static_cast<int>(def));
  // A number outside the enumeration is kept as it is: it is simply not in the list.
  return static_cast<DecorType>(stored);
}

void DecorManager::SetCurrentDecorType(DecorType type) { Set(Keys::DecorType, static_cast<int>(type)); }

void DecorManager::CheckNextDecor() {
  const LevelManager* lm = LevelManager::Instance();
  const LevelData* level = lm ? lm->CurrentLevelData() : nullptr;
  // Without a level manager or level data the rotation stays where it is.
  if (level) CheckNextDecor(level->FinishType);
}

void DecorManager::CheckNextDecor(SequenceName finishedFinale) {
  if (finishedFinale == SequenceName::Armwrestling) ChangeDecor();
}

void DecorManager::ChangeDecor() {
  const auto& list = AvailableDecor();
  const DecorType current = CurrentDecorType();
  const auto it = std::find(list.begin(), list.end(), current);
  if (it == list.end()) return;
  // Wraps at the end: with [1, 2], water leads to city and city back to water. A list of one entry
  // stores the same type again.
  const DecorType next = std::next(it) == list.end() ? list.front() : *std::next(it);
  // Only the stored type changes here; the planes are not switched until UpdateDecor runs.
  SetCurrentDecorType(next);
  engine::Trace::Emit("decor_changed", {{"from", Name(current)}, {"to", Name(next)}});
}

// The pointer leads into _decorData, so it holds only while that data is unchanged. Callers must
// expect null, which is the normal answer for the None set.
const engine::Prefab* DecorManager::GetDecorLinkBySize(DecorSizeType size) {
  const DecorType current = CurrentDecorType();
  if (current == DecorType::None) return nullptr;
  const auto data = std::find_if(_decorData.begin(), _decorData.end(),
                                 [current](const DecorData& d) { return d.type == current; });
  if (data == _decorData.end()) return nullptr;
  const auto value = std::find_if(data->decorValues.begin(), data->decorValues.end(),
                                  [size](const DecorDataValue& v) { return v.sizeType == size; });
  if (value == data->decorValues.end() || value->decorLinks.empty()) return nullptr;
  const int n = static_cast<int>(value->decorLinks.size());
  // The upper bound n is used as exclusive, so the index stays inside the list, which was found
  // not empty above.
  return &value->decorLinks[static_cast<std::size_t>(engine::Random::Range(0, n))];
}

engine::GameObject* DecorManager::CurrentPlane() {
  switch (CurrentDecorType()) {
    case DecorType::Water: return waterRoot.Get();
    case DecorType::City: return cityFogRoot.Get();
    case DecorType::None: break;
  }
  return nullptr;
}

void DecorManager::UpdateDecor() {
  // Both planes go off before one comes on, so a change of set cannot leave the old plane showing.
  if (auto* w = waterRoot.Get()) w->SetActive(false);
  if (auto* c = cityFogRoot.Get()) c->SetActive(false);
  const DecorType type = CurrentDecorType();
  if (engine::GameObject* plane = CurrentPlane()) {
    plane->SetActive(true);
    plane->GetTransform().SetPosition({0.f, kPlaneHeight, 0.f});
  } else if (type != DecorType::None) {
    engine::Log::Warning(std::string("DecorManager: no ") + (type == DecorType::Water ? "waterRoot" : "cityFogRoot") +
                         " set; the " + std::string(Name(type)) + " decor shows without its plane");
  }
  engine::Trace::Emit("decor", {{"type", Name(type)}});
}

void DecorManager::UpdatePreset(const TwoColors& colors) {
  // Runs for every set, before the city test, because the planes must be right even when there is
  // no fog to colour.
  UpdateDecor();
  if (CurrentDecorType() != DecorType::City) return;
  if (cityFog) cityFog->SetColor("_Color", colors.bottom);
}

engine::GameObject* DecorManager::CameraObject() {
  // The camera object is looked up again only while the reference yields nothing; the level's
  // camera controller is preferred over the engine's main camera.
  if (auto* cached = camera_.Get()) return cached;
  engine::Camera* cam = nullptr;
  if (const auto* controller = GameCameraController::Instance()) cam = controller->MainCamera();
  if (!cam) cam = engine::Camera::Main();
  if (cam) camera_ = cam->gameObject();
  return camera_.Get();
}

void DecorManager::Awake() {
  SceneSingleton::Awake();
  // A second manager in the scene stops here, so it neither rewrites the stored type nor touches
  // the planes.
  if (Instance() != this) return;
  const auto& list = AvailableDecor();
  const DecorType stored = CurrentDecorType();
  // Needed because ChangeDecor does nothing for a type missing from the list, so the rotation
  // would stick. Stored 2 with a list of [0, 1] becomes 0.
  if (std::find(list.begin(), list.end(), stored) == list.end()) {
    engine::Log::Info("DecorManager: stored decor " + std::to_string(static_cast<int>(stored)) +
                      " is no longer available; switching to " + std::string(Name(list.front())));
    SetCurrentDecorType(list.front());
  }
  UpdateDecor();
}

void DecorManager::LateUpdate() {
  if (CurrentDecorType() == DecorType::None) return;
  engine::GameObject* plane = CurrentPlane();
  // The camera is looked up only when there is a plane to move.
  engine::GameObject* cam = plane ? CameraObject() : nullptr;
  if (!cam) return;
  engine::Transform& t = plane->GetTransform();
  const glm::vec3 camPos = cam->GetTransform().Position();
  // Takes the camera's x and z only, so the plane keeps its height when the camera rises or dips.
  const glm::vec3 target{camPos.x, kPlaneHeight, camPos.z};
  // A long frame must not throw the plane past the camera.
  const float k = std::clamp(kFollowRate * engine::Time::DeltaTime(), 0.f, 1.f);
  // Moves a share of the remaining gap: at 60 frames a second k is about 0.033, and from a frame
  // of 0.5 seconds it is 1, which puts the plane right on the target.
  t.SetPosition(glm::mix(t.Position(), target, k));
}


}  // namespace game
