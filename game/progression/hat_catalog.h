#pragma once
// The hats the player can own, their shop pages, and the notice badge for a newly won hat.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/json/json_enum.h"

namespace engine {
class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;
}  // namespace engine

namespace game {

enum class PlayerHatType {
  None = 0,  // no hat: owned and shown like the others
  Hat_1_1 = 1,
  Hat_1_2 = 2,
  Hat_1_3 = 3,
  Hat_1_4 = 4,
  Hat_1_5 = 5,
  Hat_1_6 = 6,
  Hat_1_7 = 7,
  Hat_2_1 = 8,
  Hat_2_2 = 9,
  Hat_2_3 = 10,
  Hat_2_4 = 11,
  Hat_2_5 = 12,
  Hat_2_6 = 13,
  Hat_2_7 = 14,
  Hat_2_8 = 15,
  Hat_3_1 = 16,
  Hat_3_2 = 17,
  Hat_3_3 = 18,
  Hat_3_4 = 19,
  Hat_3_5 = 20,
  Hat_3_6 = 21,
  Hat_3_7 = 22,
  Hat_3_8 = 23,
};
std::span<const engine::EnumName<PlayerHatType>> JsonEnumNames(PlayerHatType);
std::string Name(PlayerHatType type);

// Which reward pays the hats of a page.
enum class HatPageType { None = 0, ChestRoom = 1, Missions = 2 };
std::span<const engine::EnumName<HatPageType>> JsonEnumNames(HatPageType);
std::string Name(HatPageType type);

struct HatConfig {
  PlayerHatType type = PlayerHatType::None;
  engine::MeshPtr playerHat;  // worn on the head; null for the None hat
  std::string hatUISprite;    // shop icon
};

struct PlayerHatPage {
  HatPageType pageType = HatPageType::None;
  std::vector<HatConfig> playerHats;
};

struct CharacterHatsSO {
  PlayerHatType defaultHat = PlayerHatType::None;
  std::vector<PlayerHatPage> playerHatPages;
};

// The badge on the heroes button and the hats tab: a hat was won and not yet looked at.
class ShopNotice {
 public:
  static bool NewHatOpened() { return newHatOpened_; }
  // Raises OnUpdateNotice on every write, equal value included.
  static void SetNewHatOpened(bool value);
  static inline engine::Event<> OnUpdateNotice;
  static void ResetForTests() { newHatOpened_ = false; }

 private:
  static inline bool newHatOpened_ = false;
};

}  // namespace game
