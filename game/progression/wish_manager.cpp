/*
 * Tracks wish progress per hero, remembers which hero is the current target and unlocks a hero
 * when its progress reaches 100. Awake fills two maps from the store, progress and wished-for
 * flags, and OnEnable then uses them to decide whether the saved target comes back. Steps from
 * AddCharProgress run through AddProgressTo, which updates the maps, saves them and then unlocks;
 * AddCharByAd does the same in one go for the target. The unlock goes through the shop's card when
 * that is on screen, otherwise through UpgradeManager.
 */
#include "game/progression/wish_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_writer.h"
#include "engine/prefs/prefs.h"
#include "game/player_data/persisted_keys.h"
#include "game/progression/upgrade_manager.h"
#include "engine/scene/prefab.h"

namespace game {
namespace {

// Items 0..7 come from catalog page 0 and the rest from page 1, so ItemType(11) is page 1, entry
// 3.
constexpr int kPageSize = 8;

// Relies on the hero values running from 1 to kPlayerCharCount without gaps. LoadMaps seeds both
// maps from this list.
std::vector<PlayerCharType> AllHeroes() {
  std::vector<PlayerCharType> out;
  for (int i = 1; i <= kPlayerCharCount; ++i) out.push_back(static_cast<PlayerCharType>(i));
  return out;
}

}  // namespace

void WishManager::Awake() {
  SceneSingleton::Awake();
  // A second copy that did not become the instance stops here and leaves its maps empty.
  if (Instance() != this) return;
  LoadMaps();
}

PlayerCharType WishManager::CurCharType() const { return curSelect_ ? curSelect_->type : ItemType(0); }

bool WishManager::AnyProgressBelowFull() const {
  return std::any_of(_itemProgress.begin(), _itemProgress.end(), [](const auto& e) { return e.second < kFull; });
}

// Saved maps are outside input: a broken text keeps the defaults (the stored text stays until the
// next save), progress is clamped to 0..100.
void WishManager::LoadMaps() {
  // Defaults go in first and saved values over them, so a hero missing from the saved text keeps 0
  // and false. Player_1_1 starts at full progress.
  _itemProgress.clear();
  _itemWishing.clear();
  for (PlayerCharType t : AllHeroes()) {
    _itemProgress[t] = t == PlayerCharType::Player_1_1 ? kFull : 0.f;
    _itemWishing[t] = false;
  }
  const std::string progressText = Get(Keys::WishProgress);
  if (!progressText.empty()) {
    std::map<PlayerCharType, float> read;
    if (engine::ReadJsonText(progressText, Keys::WishProgress.name, read)) {
      for (auto [type, value] : read) {
        if (type == PlayerCharType::None) continue;
        // A stored 130 becomes 100 and a stored -5 becomes 0.
        const float clamped = std::clamp(value, 0.f, kFull);
        if (clamped != value)
          engine::Log::Warning("WishManager: stored progress " + std::to_string(value) + " of " + Name(type) +
                               " is outside 0..100; reading it as " + std::to_string(clamped));
        _itemProgress[type] = clamped;
      }
    }
  }
  const std::string openText = Get(Keys::WishIsOpen);
  if (!openText.empty()) {
    std::map<PlayerCharType, bool> read;
    if (engine::ReadJsonText(openText, Keys::WishIsOpen.name, read))
      for (auto [type, value] : read)
        if (type != PlayerCharType::None) _itemWishing[type] = value;
  }
}

// Must run after Awake, since it judges the saved index by the loaded maps. The target returns
// only if some hero is flagged as wished for, its own progress is below 100 and it is still
// locked; without an UpgradeManager it counts as locked.
void WishManager::OnEnable() {
  if (curSelect_) return;
  const int a = Get(Keys::WishCharSelect);
  if (a < 0 || a >= kPlayerCharCount) return;
  const bool anyWished = std::any_of(_itemWishing.begin(), _itemWishing.end(), [](const auto& e) { return e.second; });
  const PlayerCharType type = ItemType(a);
  UpgradeManager* upgrades = UpgradeManager::Instance();
  const bool locked = !upgrades || !upgrades->IsCharUnlocked(type);
  if (!anyWished || Progress(type) >= kFull || !locked) return;
  // Set before CurSelectCard is called, which finds the card through curSelect_. Bypassing
  // SetCurSelect lets the trace below carry the restored mark.
  curSelect_ = Target{a, type};
  if (WishCard* card = CurSelectCard(); card && upgrades)
    if (const CharConfig* cfg = upgrades->FindCharConfig(type)) card->SetCardConfig(*cfg);
  engine::Trace::Emit("wish_target", {{"hero", Name(type)}, {"index", a}, {"restored", true}});
}

PlayerCharType WishManager::ItemType(int index) {
  if (index < 0 || index >= kPlayerCharCount) return PlayerCharType::None;
  if (UpgradeManager* m = UpgradeManager::Instance()) {
    const auto& pages = m->PlayerCharPages();
    const std::size_t page = index < kPageSize ? 0 : 1;
    const std::size_t entry = static_cast<std::size_t>(index < kPageSize ? index : index - kPageSize);
    if (page < pages.size() && entry < pages[page].playerChars.size()) return pages[page].playerChars[entry].type;
  }
  // With no manager, or a page too short for the index, the hero is taken by number instead: index
  // 11 gives value 12.
  return static_cast<PlayerCharType>(index + 1);
}

WishCard* WishManager::CurSelectCard() const {
  // WishCards is not a Component, so this is a cross-cast; it gives null when the reference is
  // empty or the component is not a WishCards.
  const auto* cards = dynamic_cast<const WishCards*>(heroesCards.Get());
  if (!curSelect_ || !cards) return nullptr;
  return cards->CardAt(curSelect_->Index);
}

// Changes the target in memory only. SaveCurSelectItemIndex has to be called as well for OnEnable
// to find it later.
void WishManager::SetCurSelect(std::optional<Target> target) {
  curSelect_ = target;
  if (target)
    engine::Trace::Emit("wish_target", {{"hero", Name(target->type)}, {"index", target->Index}});
  else
    engine::Trace::Emit("wish_target", {{"hero", nullptr}});
}

float WishManager::Progress(PlayerCharType type) const {
  // Looks up with find because operator[] would insert an entry and cannot be used in a const
  // method.
  auto it = _itemProgress.find(type);
  return it == _itemProgress.end() ? 0.f : it->second;
}

bool WishManager::Wishing(PlayerCharType type) const {
  auto it = _itemWishing.find(type);
  return it != _itemWishing.end() && it->second;
}

float WishManager::GetCurCharProgress() const {
  if (!curSelect_) {
    engine::Log::Info("当前没有许愿目标!!");
    return 0.f;
  }
  return Progress(curSelect_->type);
}

float WishManager::AddCharProgress() {
  if (!curSelect_) return -1.f;
  return AddProgressTo(curSelect_->type);
}

float WishManager::AddProgressTo(PlayerCharType type) {
  // Capped at full: 80 goes to 100, and 90 also goes to 100 instead of 110.
  const float p = std::min(Progress(type) + kWishStep, kFull);
  _itemProgress[type] = p;
  _itemWishing[type] = true;
  const bool isTarget = curSelect_ && curSelect_->type == type;
  if (WishCard* card = isTarget ? CurSelectCard() : nullptr) card->UpdateProgress();
  // Saved before the unlock below, so the progress is stored whatever the unlock does.
  SaveDic();
  engine::Log::Info("当前进度:" + std::to_string(static_cast<int>(p)));
  engine::Trace::Emit("wish_progress", {{"hero", Name(type)}, {"progress", p}});
  UpgradeManager* upgrades = UpgradeManager::Instance();
  // Tested at every step, not only on reaching 100: a full hero that is still locked gets another
  // unlock attempt with the next step. The target stays selected here; ClearCurSelect drops it
  // later.
  if (p >= kFull && upgrades && !upgrades->IsCharUnlocked(type)) {
    UnlockTarget(type);
    ShowWishBtns(false);
    engine::Log::Info("成功解锁！WishManager");
  }
  return p;
}

void WishManager::AddCharByAd() {
  if (!curSelect_) {
    engine::Log::Warning("WishManager: AddCharByAd with no wish target; choose a locked hero first");
    return;
  }
  const PlayerCharType type = curSelect_->type;
  _itemProgress[type] = kFull;
  _itemWishing[type] = true;
  ShowWishBtns(false);
  SaveDic();
  engine::Trace::Emit("wish_progress", {{"hero", Name(type)}, {"progress", kFull}, {"video", true}});
  UpgradeManager* upgrades = UpgradeManager::Instance();
  if (upgrades && !upgrades->IsCharUnlocked(type)) {
    UnlockTarget(type);
    engine::Log::Info("看广告直接成功解锁！WishManager");
    // Cleared after UnlockTarget, which needs curSelect_ to find the card.
    SetCurSelect(std::nullopt);
  }
}

// Through the popup's item while the popup is up, so the shop selects it; otherwise straight to
// the catalog (the level-complete screen wishes with the popup closed).
void WishManager::UnlockTarget(PlayerCharType type) {
  // Only the target's card can be looked up, so another hero goes straight to the catalog.
  const bool isTarget = curSelect_ && curSelect_->type == type;
  WishCard* card = isTarget ? CurSelectCard() : nullptr;
  if (card && card->CardShown()) {
    card->GetNewChar();
    card->HideText();
    return;
  }
  if (card) card->HideText();
  UpgradeManager* upgrades = UpgradeManager::Instance();
  if (!upgrades) return;
  if (const CharConfig* cfg = upgrades->FindCharConfig(type)) {
    upgrades->UnlockNewChar(*cfg, false);
  } else {
    engine::Log::Error("WishManager: " + Name(type) + " is not in the heroes catalog; add it to UpgradeManager");
  }
}

void WishManager::OnWish() {
  // Either the card takes the step or the manager does; doing both would count one wish twice.
  if (WishCard* card = CurSelectCard()) {
    card->UpdateText(true);
  } else {
    AddCharProgress();
  }
}

void WishManager::ClearCurSelect() {
  if (curSelect_ && Progress(curSelect_->type) >= kFull) SetCurSelect(std::nullopt);
}

const engine::Prefab* WishManager::GetCurCharUI() const {
  if (CharList.empty()) return nullptr;
  const std::size_t i = curSelect_ ? static_cast<std::size_t>(curSelect_->Index) : 0;
  // An Index past the end of the list falls back to the first template.
  return i < CharList.size() ? CharList[i] : CharList.front();
}

void WishManager::ShowWishBtns(bool isShow) {
  for (auto& b : WishBtns)
    if (auto* o = b.Get()) o->SetActive(isShow);
}

void WishManager::SaveDic() {
  engine::Json progress = engine::Json::object();
  engine::Json open = engine::Json::object();
  // Heroes are keyed by Name(type), so LoadMaps depends on those names being readable again. Both
  // maps are written whole, and one commit covers the two keys.
  for (auto [type, value] : _itemProgress) progress[Name(type)] = value;
  for (auto [type, value] : _itemWishing) open[Name(type)] = value;
  Set(Keys::WishProgress, engine::DumpJson(progress));
  Set(Keys::WishIsOpen, engine::DumpJson(open));
  // A won level adds to the wish in its result frame: no full sync there.
  engine::Prefs::CommitNow();
}

void WishManager::SaveCurSelectItemIndex(int index) {
  Set(Keys::WishCharSelect, index);
  engine::Prefs::Save();
}

}  // namespace game
