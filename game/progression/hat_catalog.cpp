/*
 * Gives hats and hat pages their text names and raises the notice event for a newly won hat. The
 * two tables feed the JsonEnumNames overloads, and Name looks a value up and falls back to its
 * number.
 */
#include "game/progression/hat_catalog.h"

#include "engine/core/trace.h"

namespace game {
namespace {

using H = engine::EnumName<PlayerHatType>;
// A hat added to the enum needs its row here too, or Name reports it as a bare number.
constexpr H kHatNames[] = {
    {PlayerHatType::None, "None"},       {PlayerHatType::Hat_1_1, "Hat_1_1"}, {PlayerHatType::Hat_1_2, "Hat_1_2"},
    {PlayerHatType::Hat_1_3, "Hat_1_3"}, {PlayerHatType::Hat_1_4, "Hat_1_4"}, {PlayerHatType::Hat_1_5, "Hat_1_5"},
    {PlayerHatType::Hat_1_6, "Hat_1_6"}, {PlayerHatType::Hat_1_7, "Hat_1_7"}, {PlayerHatType::Hat_2_1, "Hat_2_1"},
    {PlayerHatType::Hat_2_2, "Hat_2_2"}, {PlayerHatType::Hat_2_3, "Hat_2_3"}, {PlayerHatType::Hat_2_4, "Hat_2_4"},
    {PlayerHatType::Hat_2_5, "Hat_2_5"}, {PlayerHatType::Hat_2_6, "Hat_2_6"}, {PlayerHatType::Hat_2_7, "Hat_2_7"},
    {PlayerHatType::Hat_2_8, "Hat_2_8"}, {PlayerHatType::Hat_3_1, "Hat_3_1"}, {PlayerHatType::Hat_3_2, "Hat_3_2"},
    {PlayerHatType::Hat_3_3, "Hat_3_3"}, {PlayerHatType::Hat_3_4, "Hat_3_4"}, {PlayerHatType::Hat_3_5, "Hat_3_5"},
    {PlayerHatType::Hat_3_6, "Hat_3_6"}, {PlayerHatType::Hat_3_7, "Hat_3_7"}, {PlayerHatType::Hat_3_8, "Hat_3_8"},
};

using P = engine::EnumName<HatPageType>;
constexpr P kPageNames[] = {
    {HatPageType::None, "None"}, {HatPageType::ChestRoom, "ChestRoom"}, {HatPageType::Missions, "Missions"}};

// A value without a row becomes its digits: 99 cast to PlayerHatType reads "99".
template <class E>
std::string NameOr(E value) {
  const std::string_view n = engine::EnumToName(value);
  return n.empty() ? std::to_string(static_cast<int>(value)) : std::string(n);
}

}  // namespace

// The unnamed parameter carries no data; its type alone picks the overload.
std::span<const engine::EnumName<PlayerHatType>> JsonEnumNames(PlayerHatType) { return kHatNames; }
std::span<const engine::EnumName<HatPageType>> JsonEnumNames(HatPageType) { return kPageNames; }
std::string Name(PlayerHatType type) { return NameOr(type); }
std::string Name(HatPageType type) { return NameOr(type); }

// The flag is stored before the event is raised, so a listener that calls NewHatOpened reads the
// new value.
void ShopNotice::SetNewHatOpened(bool value) {
  newHatOpened_ = value;
  engine::Trace::Emit("shop_notice", {{"newHatOpened", value}});
  OnUpdateNotice.Raise();
}

}  // namespace game
