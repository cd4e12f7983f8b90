/*
 * Supplies what the bonus bout needs beyond the shared tap bout: its start delay, its difficulty
 * list and the hero's ending. DifficultyConfig resolves the remote text through ParseConfig on
 * first use and keeps the result, falling back to the scene's list.
 */
#include "game/finales/bonus_game.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/character/player_controller.h"
#include "game/sdk/trevik.h"

namespace game {

float BonusGame::StartDelay() {
  const float delay = Trevik::gameConfig().bonusDelay;
  // Negative, NaN and infinite delays all become 0, so the bout starts without waiting.
  return std::isfinite(delay) && delay > 0.f ? delay : 0.f;
}

std::optional<std::vector<TapBoutConfig>> BonusGame::ParseConfig(std::string_view text) {
  // With exceptions switched off, malformed text comes back as a discarded value. One bad entry
  // rejects the whole list, so no partial list is returned.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_array() || doc.empty()) return std::nullopt;
  std::vector<TapBoutConfig> out;
  for (const auto& item : doc) {
    if (!item.is_object()) return std::nullopt;
    TapBoutConfig c;
    auto number = [&item](const char* key, auto& field) {
      // A missing key keeps the default of TapBoutConfig; a key that is present but not a number
      // fails the entry.
      if (!item.contains(key)) return true;
      const auto& v = item[key];
      if (!v.is_number()) return false;
      const double d = v.get<double>();
      if (!std::isfinite(d)) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(d);
      return true;
    };
    if (!number("currentTaps", c.currentTaps) || !number("maxTaps", c.maxTaps) ||
        !number("fullBarTime", c.fullBarTime) || !number("mpInc", c.mpInc))
      return std::nullopt;
    // A zero tap count or bar time would divide by zero in the cooldown and the progress.
    if (c.maxTaps < 1 || c.fullBarTime <= 0.f || c.currentTaps < 0) return std::nullopt;
    out.push_back(c);
  }
  return out;
}

std::vector<TapBoutConfig>& BonusGame::DifficultyConfig() {
  if (!configResolved_) {
    // Set before parsing, so a bad value is parsed and warned about once per object, not on each
    // call.
    configResolved_ = true;
    const std::string& text = Trevik::gameConfig().bonusConfig;
    if (!text.empty()) {
      remoteConfig_ = ParseConfig(text);
      if (!remoteConfig_)
        engine::Log::Warning(fmt::format("bonus: \"bonusConfig\" is not a non-empty JSON array of difficulties with "
                                         "maxTaps >= 1 and fullBarTime > 0; the scene's difConfig is used. Fix "
                                         "the remote value: {}",
                                         text));
    }
  }
  return remoteConfig_ ? *remoteConfig_ : difConfig;
}

void BonusGame::TellHeroComplete() {
  auto* controller = PlayerController::Instance();
  if (auto* hero = controller ? controller->CurrentCharacter() : nullptr) hero->OnBonusComplete();
}

}  // namespace game
