/*
 * Turns upgrade levels into values and prices through two growth curves, and keeps the lists of
 * owned heroes and hats. Levels are read from the store at each call, while the unlock lists and
 * the curves are resolved at first use and kept in optionals, so the scene data must be in place
 * before the first query. A curve comes from the remote config text when that can be read,
 * otherwise from the scene. An unlock copies the cached list, appends to it, then replaces and
 * flushes it before the steps that report the new owned count.
 */
#include "game/progression/upgrade_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/json/json_reader.h"
#include "engine/prefs/prefs.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/progression/mission_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"

namespace game {
namespace {

// Saved levels below 1 (a hand-edited or corrupt store) read as 1: every curve starts there and
// the finish walls need at least one.
int StoredLevel(IntKey key) {
  const int v = Get(key);
  if (v >= 1) return v;
  // The store is left as it is, so the warning repeats at each read until a level of at least 1 is
  // saved.
  engine::Log::Warning(std::string("UpgradeManager: stored ") + std::string(key.name) + " = " + std::to_string(v) +
                       " is below 1; reading it as 1");
  return 1;
}

// A remote curve: the record's own defaults overwritten member by member; empty or broken text
// means the scene's curve.
template <class Config>
Config ResolveCurve(const std::string& text, const char* key, const Config& sceneCurve) {
  if (text.empty()) return sceneCurve;
  const auto doc = engine::ParseJson(text, key);
  if (!doc) {
    engine::Log::Warning("UpgradeManager: " + doc.error + "; using the scene curve");
    return sceneCurve;
  }
  if (!doc.value.is_object()) {
    engine::Log::Warning(std::string("UpgradeManager: ") + key + " is not a JSON object; using the scene curve");
    return sceneCurve;
  }
  // Starts from Config's own defaults and not from sceneCurve: a remote object that names a single
  // member gives that member plus the record's defaults, with none of the scene's numbers mixed
  // in.
  Config c;
  engine::JsonReader r(doc.value, key);
  c.Read(r);
  return c;
}

// A stored unlock list: unreadable entries are dropped with a warning, duplicates and `skip`
// ignored; nothing usable left means the default list. The stored text is only replaced by the
// next unlock, and the warning quotes it so nothing is lost unseen.
template <class E>
std::vector<E> ReadUnlocked(StringKey key, E def, std::optional<E> skip) {
  const std::string text = Get(key);
  std::vector<E> read;
  if (!text.empty() && !engine::ReadJsonText(text, key.name, read))
    engine::Log::Warning("UpgradeManager: stored " + std::string(key.name) + " = '" + text +
                         "' is not a JSON array of numbers; starting from the default list");
  std::vector<E> out;
  // With an empty `skip` the first test is true for every entry, since a value never equals an
  // empty optional, so only duplicates are dropped. A stored [3,3,5] becomes {3,5}, and first-seen
  // order is kept.
  for (E e : read)
    if (e != skip && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  // The default is added only to an empty result; a usable stored list that lacks the default
  // stays without it.
  if (out.empty()) out.push_back(def);
  return out;
}

// Writes the numeric enum values, so {1,4} is stored as [1,4]; renumbering the enum would change
// what saved lists mean. An empty list is written as [] and comes back from ReadUnlocked as the
// default list.
template <class E>
void WriteUnlocked(StringKey key, const std::vector<E>& list) {
  std::string text = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) text += ",";
    text += std::to_string(static_cast<int>(list[i]));
  }
  text += "]";
  Set(key, text);
  engine::Prefs::Save();
}

template <class E>
bool Contains(const std::vector<E>& list, E e) {
  return std::find(list.begin(), list.end(), e) != list.end();
}

}  // namespace

UpgradeManager::UpgradeManager()
    : xUpConfig(ShippedUpgradeCurves().xUpConfig), hitWallConfigCost(ShippedUpgradeCurves().hitWallConfigCost) {}


int UpgradeManager::XPowerLevel() { return StoredLevel(Keys::FitUpLevel0); }
int UpgradeManager::XUpLevel() { return StoredLevel(Keys::FitUpLevel2); }
int UpgradeManager::XUpBody() { return StoredLevel(Keys::XUpBody); }

// The comparison uses the level as read: a stored 0 reads as 1, so setting 1 then writes nothing
// and raises nothing. The store is written before the mission step and the event, so a listener
// that calls XUpBody() gets the new level. With no current run or no missions the mission step is
// skipped, but the event still goes out.
void UpgradeManager::SetXUpBody(int value) {
  if (value <= 0 || value == XUpBody()) return;
  Set(Keys::XUpBody, value);
  // Coins were spent on it: keep it even if the app dies right after.
  engine::Prefs::Save();
  if (RunContext* run = RunContext::Current(); run && run->missions)
    run->missions->IncreaseMissionValue(MissionType::Upgrade, 1);
  OnUpBody.Raise();
}

float UpgradeManager::GetValueForXUpUpgrade(int level) {
  const auto& c = XMpConfig();
  return GrowthValue(c.xUpStart, c.upgradeStep, level);
}

float UpgradeManager::GetCostForXUpUpgrade(int level) {
  const auto& c = XMpConfig();
  return GrowthValue(c.startCost, c.costStep, level);
}

float UpgradeManager::GetCostForPowerUpgrade(int level) {
  const auto& c = XPowerConifg();
  return GrowthValue(c.startCost, c.costStep, level);
}

// The offset lets the first bought levels of the gym count before the shown ones; the shown
// level still starts at 1, whatever the stored level is.
int UpgradeManager::GetCurrentPowerLevel() { return std::max(1, XPowerLevel() + 1 - XMpConfig().startFromLevel); }

// --- heroes and hats

PlayerCharType UpgradeManager::CurrentChar() const {
  // The stored number is cast without a range check, so callers must cope with a value that no
  // catalog entry has.
  return static_cast<PlayerCharType>(Get(Keys::CurrentChar, static_cast<int>(_unlockCharData.defaultChar)));
}

void UpgradeManager::SetCurrentChar(PlayerCharType value) {
  Set(Keys::CurrentChar, static_cast<int>(value));
  engine::Trace::Emit("hero_selected", {{"hero", Name(value)}});
}

PlayerHatType UpgradeManager::CurrentHat() const {
  return static_cast<PlayerHatType>(Get(Keys::CurrentHat, static_cast<int>(_unlockHatData.defaultHat)));
}

void UpgradeManager::SetCurrentHat(PlayerHatType value) {
  Set(Keys::CurrentHat, static_cast<int>(value));
  engine::Trace::Emit("hat_selected", {{"hat", Name(value)}});
}

// The first call parses the store and later ones answer from the cache, so a direct write to the
// key would go unseen; changes have to go through SetUnlockedChars. The returned reference shows
// the live cache, whose elements are replaced by the next set.
const std::vector<PlayerCharType>& UpgradeManager::UnlockedChars() {
  if (!unlockedChars_)
    unlockedChars_ = ReadUnlocked(Keys::UnlockedChars, _unlockCharData.defaultChar,
                                  std::optional<PlayerCharType>(PlayerCharType::None));
  return *unlockedChars_;
}

// The cache is replaced first and the text is built from it, so memory and store hold the same
// list.
void UpgradeManager::SetUnlockedChars(std::vector<PlayerCharType> value) {
  unlockedChars_ = std::move(value);
  WriteUnlocked(Keys::UnlockedChars, *unlockedChars_);
}

const std::vector<PlayerHatType>& UpgradeManager::UnlockedHats() {
  // No type is skipped here, unlike the heroes' list, which drops None.
  if (!unlockedHats_)
    unlockedHats_ = ReadUnlocked(Keys::UnlockedHats, _unlockHatData.defaultHat, std::optional<PlayerHatType>());
  return *unlockedHats_;
}

void UpgradeManager::SetUnlockedHats(std::vector<PlayerHatType> value) {
  unlockedHats_ = std::move(value);
  WriteUnlocked(Keys::UnlockedHats, *unlockedHats_);
}

bool UpgradeManager::IsCharUnlocked(PlayerCharType type) { return Contains(UnlockedChars(), type); }
bool UpgradeManager::IsHatUnlocked(PlayerHatType type) { return Contains(UnlockedHats(), type); }

void UpgradeManager::UnlockNewChar(const CharConfig& newChar, bool /*onCompleteLevel*/) {
  if (IsCharUnlocked(newChar.type)) return;
  // Works on a copy, because the accessor hands out a const reference to the cache that
  // SetUnlockedChars is about to overwrite.
  std::vector<PlayerCharType> list = UnlockedChars();
  list.push_back(newChar.type);
  SetUnlockedChars(std::move(list));
  SetCurrentChar(newChar.type);
  // Counted after the set, so the new hero is included: a second hero reports 2.
  const int owned = static_cast<int>(UnlockedChars().size());
  engine::Trace::Emit("hero_unlocked", {{"hero", Name(newChar.type)}, {"owned", owned}});
  Trevik::trackItem(Name(newChar.type), owned, static_cast<int>(SourceType::Ads), {{"ItemType", "Characters"}});
}

void UpgradeManager::UnlockNewHat(const HatConfig& newHat, SourceType type) {
  if (IsHatUnlocked(newHat.type)) return;
  std::vector<PlayerHatType> list = UnlockedHats();
  list.push_back(newHat.type);
  SetUnlockedHats(std::move(list));
  // Any autoEquipHat value other than 1 leaves the worn hat unchanged.
  if (Trevik::gameConfig().autoEquipHat == 1) SetCurrentHat(newHat.type);
  ShopNotice::SetNewHatOpened(true);
  const int owned = static_cast<int>(UnlockedHats().size());
  engine::Trace::Emit("hat_unlocked", {{"hat", Name(newHat.type)}, {"owned", owned}, {"source", static_cast<int>(type)}});
  Trevik::trackItem(Name(newHat.type), owned, static_cast<int>(type), {{"ItemType", "Hats"}});
}

// Both loops go by reference, because the result points into the catalog itself; the address of a
// loop copy would dangle. The pointer holds only as long as the catalog's vectors are not changed.
const CharConfig* UpgradeManager::FindCharConfig(PlayerCharType type) const {
  for (const auto& page : _unlockCharData.playerCharPages)
    for (const auto& c : page.playerChars)
      if (c.type == type) return &c;
  return nullptr;
}

const HatConfig* UpgradeManager::FindHatConfig(PlayerHatType type) const {
  for (const auto& page : _unlockHatData.playerHatPages)
    for (const auto& h : page.playerHats)
      if (h.type == type) return &h;
  return nullptr;
}

// Counts catalog entries over all pages, owned ones included, so this is the size of the catalog
// and not the number still locked.
int UpgradeManager::AllCharsToUnlock() const {
  int n = 0;
  for (const auto& page : _unlockCharData.playerCharPages) n += static_cast<int>(page.playerChars.size());
  return n;
}

// Compares counts, not members: with 16 catalog entries, 15 owned heroes give true and 16 give
// false. This relies on the owned heroes being catalog entries.
bool UpgradeManager::IsNextCharUnlockAvailable() { return static_cast<int>(UnlockedChars().size()) < AllCharsToUnlock(); }

bool UpgradeManager::IsAllCharFromPageOpened(int index) {
  const auto& pages = _unlockCharData.playerCharPages;
  // Tested while the index is still signed; -1 cast to size_t would become a huge index. A page
  // with no entries also counts as opened, as the loop finds nothing locked.
  if (index < 0 || index >= static_cast<int>(pages.size())) return true;
  for (const auto& c : pages[static_cast<std::size_t>(index)].playerChars)
    if (!IsCharUnlocked(c.type)) return false;
  return true;
}

bool UpgradeManager::IsAllHatsFromPageOpened(int index) {
  const auto& pages = _unlockHatData.playerHatPages;
  if (index < 0 || index >= static_cast<int>(pages.size())) return true;
  for (const auto& h : pages[static_cast<std::size_t>(index)].playerHats)
    if (!IsHatUnlocked(h.type)) return false;
  return true;
}

HatPageType UpgradeManager::GetHatPageType(int index) const {
  const auto& pages = _unlockHatData.playerHatPages;
  if (index < 0 || index >= static_cast<int>(pages.size())) return HatPageType::None;
  return pages[static_cast<std::size_t>(index)].pageType;
}

// Returns copies, so the caller can unlock hats while walking the result. A page type that no page
// has gives an empty list.
std::vector<HatConfig> UpgradeManager::GetLockedHatsFromPage(HatPageType pageType) {
  std::vector<HatConfig> out;
  for (const auto& page : _unlockHatData.playerHatPages) {
    if (page.pageType != pageType) continue;
    for (const auto& h : page.playerHats)
      if (!IsHatUnlocked(h.type)) out.push_back(h);
  }
  return out;
}

const XUpUpgradeConfig& UpgradeManager::XMpConfig() {
  // Filled once and not reset in this class, so the returned reference stays good for the
  // manager's life. GetCurrentPowerLevel also comes through here for startFromLevel, so even a
  // level query can be what fixes the curve.
  if (!xMpConifg) xMpConifg = ResolveCurve(Trevik::gameConfig().xMpData, "xMpData", xUpConfig);
  return *xMpConifg;
}

const XPowerUpgradeConfig& UpgradeManager::XPowerConifg() {
  if (!xPowerConifg) xPowerConifg = ResolveCurve(Trevik::gameConfig().xPowerData, "xPowerData", hitWallConfigCost);
  return *xPowerConifg;
}

}  // namespace game
