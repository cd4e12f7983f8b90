#pragma once
// The heroes the player can own, in shop order, and the records of the hero catalog.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json_enum.h"

namespace engine {
class Prefab;
}

namespace game {

enum class PlayerCharType {
  None = 0,
  Player_1_1 = 1,
  Player_1_2 = 2,
  Player_1_3 = 3,
  Player_1_4 = 4,
  Player_1_5 = 5,
  Player_1_6 = 6,
  Player_1_7 = 7,
  Player_1_8 = 8,
  Player_2_1 = 9,
  Player_2_2 = 10,
  Player_2_3 = 11,
  Player_2_4 = 12,
  Player_2_5 = 13,
  Player_2_6 = 14,
  Player_2_7 = 15,
  Player_2_8 = 16,
};
std::span<const engine::EnumName<PlayerCharType>> JsonEnumNames(PlayerCharType);
// "Player_1_2"; a number outside the enumeration reads as its digits.
std::string Name(PlayerCharType type);
inline constexpr int kPlayerCharCount = 16;  // Player_1_1 .. Player_2_8

// Where an owned item came from, as the publisher's item analytics number it.
enum class SourceType { None = 0, Free = 1, Ads = 2 };

struct CharConfig {
  PlayerCharType type = PlayerCharType::None;
  const engine::Prefab* playerChar = nullptr;    // the running hero
  const engine::Prefab* playerCharUI = nullptr;  // the 3D preview of the menus (a NewCharUI root)
  std::string charUISprite;                      // shop icon
};

struct PlayerCharPage {
  std::vector<CharConfig> playerChars;
};

struct CharacterUnlockSO {
  PlayerCharType defaultChar = PlayerCharType::Player_1_1;
  std::vector<PlayerCharPage> playerCharPages;
};

}  // namespace game
