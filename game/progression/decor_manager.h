#pragma once
// The surroundings of the track: the current decor set (none, water or city), its rotation after
// every arm-wrestling level, the set's water plane or city fog kept under the camera, and the
// decor templates handed to the spawners that the track segments carry.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/json/json_enum.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/core/base_behaviour.h"
#include "game/core/scene_singleton.h"
#include "game/level/level_data.h"

namespace game {

struct TwoColors;

enum class DecorType { None = 0, Water = 1, City = 2 };
inline constexpr engine::EnumName<DecorType> kDecorTypeNames[] = {
    {DecorType::None, "None"}, {DecorType::Water, "Water"}, {DecorType::City, "City"}};
constexpr std::span<const engine::EnumName<DecorType>> JsonEnumNames(DecorType) { return kDecorTypeNames; }
std::string_view Name(DecorType type);

// The kind of slot a spawner fills: stretches of road by length, and the two finale areas.
enum class DecorSizeType {
  None = 0,
  DecorX1 = 1,
  DecorX15 = 2,
  DecorX2 = 3,
  DecorX3 = 4,
  DecorX4 = 5,
  Armwrestling = 6,
  Bonus = 7,
};
inline constexpr engine::EnumName<DecorSizeType> kDecorSizeTypeNames[] = {
    {DecorSizeType::None, "None"},       {DecorSizeType::DecorX1, "DecorX1"},
    {DecorSizeType::DecorX15, "DecorX15"}, {DecorSizeType::DecorX2, "DecorX2"},
    {DecorSizeType::DecorX3, "DecorX3"}, {DecorSizeType::DecorX4, "DecorX4"},
    {DecorSizeType::Armwrestling, "Armwrestling"}, {DecorSizeType::Bonus, "Bonus"}};
constexpr std::span<const engine::EnumName<DecorSizeType>> JsonEnumNames(DecorSizeType) {
  return kDecorSizeTypeNames;
}
std::string_view Name(DecorSizeType size);

// Marks the root of a decor piece; the piece has no behaviour of its own.
class DecorBase : public BaseBehaviour {};

struct DecorDataValue {
  DecorSizeType sizeType = DecorSizeType::None;
  std::vector<engine::Prefab> decorLinks;  // roots carry a DecorBase
};

struct DecorData {
  DecorType type = DecorType::None;
  std::vector<DecorDataValue> decorValues;
};

// The remote "availableDecor" text: a JSON array of DecorType numbers. Empty, absent, broken or
// without a usable entry gives the list holding None only; never empty.
std::vector<DecorType> ParseAvailableDecor(std::string_view text);

class DecorManager : public SceneSingleton<DecorManager> {
 public:
  static constexpr float kPlaneHeight = -2.f;
  static constexpr float kFollowRate = 2.f;  // lerp factor per second of frame time

  // Spawners listen; nothing in the game raises it (a debug switch could).
  static inline engine::Event<> OnDecorChanged;

  // Scene data.
  std::vector<DecorData> _decorData;
  engine::ObjectRef<engine::GameObject> waterRoot;
  engine::ObjectRef<engine::GameObject> cityFogRoot;
  engine::MaterialPtr cityFog;  // the fog object's material; "_Color" follows the preset

  // Resolved from the remote "availableDecor" at first use and kept; never empty.
  const std::vector<DecorType>& AvailableDecor();
  // "DECOR_TYPE", the first available entry by default.
  DecorType CurrentDecorType();
  void SetCurrentDecorType(DecorType type);

  // The level-complete screen: an arm-wrestling level moves the rotation on.
  void CheckNextDecor();
  void CheckNextDecor(SequenceName finishedFinale);
  // The entry after the current one (the first after the last); a current type that is not in the
  // list changes nothing. The new set shows from the next level load.
  void ChangeDecor();
  // A template of the size for the current set, drawn uniformly; none when the set is None or has
  // no template of that size.
  const engine::Prefab* GetDecorLinkBySize(DecorSizeType size);
  // Only the current set's plane shows, at (0, -2, 0).
  void UpdateDecor();
  // The level's colours: UpdateDecor, and the city fog takes the preset's bottom colour.
  void UpdatePreset(const TwoColors& colors);

  void Awake() override;       // registers, repairs a stored type that left the list, shows the set
  void LateUpdate() override;  // every movement of the frame is done: the plane follows the camera

 private:
  engine::GameObject* CameraObject();
  engine::GameObject* CurrentPlane();

  std::optional<std::vector<DecorType>> availableDecor_;
  engine::ObjectRef<engine::GameObject> camera_;
};

}  // namespace game
