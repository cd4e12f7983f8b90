#pragma once
// New heroes are won by wishing: the player picks a locked hero as the target, and won levels,
// bought wishes and a video fill its progress; at 100 the hero is unlocked.
#include <map>
#include <optional>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "game/core/scene_singleton.h"
#include "game/progression/hero_catalog.h"
#include "game/progression/wish_cards.h"

namespace engine {
class Prefab;
}

namespace game {


class WishManager : public SceneSingleton<WishManager> {
 public:
  static constexpr float kWishStep = 20.f;
  static constexpr float kFull = 100.f;

  // The wish target: a hero item of the heroes tab.
  struct Target {
    int Index = 0;  // 0..15
    PlayerCharType type = PlayerCharType::None;
  };

  // Scene data.
  std::vector<engine::ObjectRef<engine::GameObject>> WishBtns;  // shown while a locked target is chosen
  std::vector<const engine::Prefab*> CharList;                   // preview template per item Index
  engine::ObjectRef<engine::Component> heroesCards;              // a WishCards: the shop's hero cards

  void Awake() override;     // registers and reads both maps
  void OnEnable() override;  // brings back the last target when it is still being wished for

  const std::optional<Target>& CurSelect() const { return curSelect_; }
  bool HasTarget() const { return curSelect_.has_value(); }
  // The shop's card of the target, when the shop has it.
  WishCard* CurSelectCard() const;
  void SetCurSelect(std::optional<Target> target);

  const std::map<PlayerCharType, float>& ItemProgress() const { return _itemProgress; }
  const std::map<PlayerCharType, bool>& ItemWishing() const { return _itemWishing; }
  float Progress(PlayerCharType type) const;
  bool AnyProgressBelowFull() const;
  bool Wishing(PlayerCharType type) const;

  float GetCurCharProgress() const;  // 0 with a log line when there is no target
  bool IsNewCharProgressDone() const { return GetCurCharProgress() >= kFull; }
  // One wish step on the target; the new progress, or -1 without a target.
  float AddCharProgress();
  // One wish step on any hero (the target's step goes through here too); unlocks at 100.
  float AddProgressTo(PlayerCharType type);
  void AddCharByAd();  // fills the target at once
  void OnWish();       // a free wish step
  void ClearCurSelect();  // a completed target is dropped
  const engine::Prefab* GetCurCharUI() const;
  void ShowWishBtns(bool isShow);
  void SaveDic();
  void SaveCurSelectItemIndex(int index);

  // The hero GetCurCharUI shows: the target's, else the first item's.
  PlayerCharType CurCharType() const;

  // The hero of item index: page 0 entry index below 8, else page 1 entry index - 8.
  static PlayerCharType ItemType(int index);

 private:
  void LoadMaps();
  void UnlockTarget(PlayerCharType type);

  std::map<PlayerCharType, float> _itemProgress;
  std::map<PlayerCharType, bool> _itemWishing;
  std::optional<Target> curSelect_;
};

}  // namespace game
