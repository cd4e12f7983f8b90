/*
 * Reads stored numbers through their key's range and logs a value that had to be replaced. The int
 * and float readers share one set of reported key names, which silences repeats until it is
 * cleared.
 */
#include "game/player_data/persisted_keys.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {
namespace {

std::set<std::string, std::less<>>& Reported() {
  static std::set<std::string, std::less<>> keys;
  return keys;
}

template <class T>
void ReportOnce(std::string_view key, T stored, T used) {
  auto& reported = Reported();
  if (reported.contains(key)) return;
  reported.emplace(key);
  engine::Log::Warning(fmt::format("Save: stored {} = {} is outside its range; reading it as {}", key, stored, used));
}

}  // namespace

int ReadStored(IntKey k, int def) {
  // A missing key, or one stored with another type, reads as the default: the owner's choice.
  const int stored = engine::Prefs::GetInt(k.name, def);
  // Returns before the clamp, so an owner's default outside the range comes back unchanged and
  // without a warning.
  if (stored == def) return def;
  const int used = std::clamp(stored, k.lo, k.hi);
  if (used != stored) ReportOnce(k.name, stored, used);
  return used;
}

float ReadStored(FloatKey k, float def) {
  const float stored = engine::Prefs::GetFloat(k.name, def);
  // NaN compares false with both bounds, so the clamp could not catch it.
  if (std::isnan(stored)) {
    if (std::isnan(def)) return def;
    ReportOnce(k.name, stored, def);
    return def;
  }
  const float used = std::clamp(stored, k.lo, k.hi);
  if (used != stored) ReportOnce(k.name, stored, used);
  return used;
}

void ResetStoredRangeWarnings() { Reported().clear(); }

}  // namespace game
