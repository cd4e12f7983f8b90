/*
 * Gives hero types their text names: the table backs JsonEnumNames, and Name falls back to the
 * number for a value without a row, so 40 reads "40".
 */
#include "game/progression/hero_catalog.h"

namespace game {
namespace {

using N = engine::EnumName<PlayerCharType>;
// One row for each PlayerCharType value; a hero added to the enum needs a row here as well, or its
// name turns into digits.
constexpr N kNames[] = {
    {PlayerCharType::None, "None"},              {PlayerCharType::Player_1_1, "Player_1_1"},
    {PlayerCharType::Player_1_2, "Player_1_2"},  {PlayerCharType::Player_1_3, "Player_1_3"},
    {PlayerCharType::Player_1_4, "Player_1_4"},  {PlayerCharType::Player_1_5, "Player_1_5"},
    {PlayerCharType::Player_1_6, "Player_1_6"},  {PlayerCharType::Player_1_7, "Player_1_7"},
    {PlayerCharType::Player_1_8, "Player_1_8"},  {PlayerCharType::Player_2_1, "Player_2_1"},
    {PlayerCharType::Player_2_2, "Player_2_2"},  {PlayerCharType::Player_2_3, "Player_2_3"},
    {PlayerCharType::Player_2_4, "Player_2_4"},  {PlayerCharType::Player_2_5, "Player_2_5"},
    {PlayerCharType::Player_2_6, "Player_2_6"},  {PlayerCharType::Player_2_7, "Player_2_7"},
    {PlayerCharType::Player_2_8, "Player_2_8"},
};

}  // namespace

// The argument's value is ignored, since its type alone selects this table.
std::span<const engine::EnumName<PlayerCharType>> JsonEnumNames(PlayerCharType) { return kNames; }

std::string Name(PlayerCharType type) {
  const std::string_view n = engine::EnumToName(type);
  return n.empty() ? std::to_string(static_cast<int>(type)) : std::string(n);
}

}  // namespace game
