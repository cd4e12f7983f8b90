#pragma once
// The items of the heroes popup's two tabs: one per hero, one per hat.
#include <functional>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"
#include "game/progression/hat_catalog.h"
#include "game/progression/hero_catalog.h"
#include "game/progression/wish_cards.h"
#include "game/services/video_wait.h"

namespace game {

class ShopItemBase : public BaseBehaviour {
 public:
  virtual void SelectItem(bool /*select*/) {}  // shows or hides the selection frame
  virtual void OnRemove();                     // the tab is closing: our tweens stop
};

class CharSelectItem : public ShopItemBase, public WishCard {
 public:
  engine::ObjectRef<engine::GameObject> selector;
  engine::ObjectRef<engine::ui::Image> charImage;
  engine::ObjectRef<engine::ui::Image> charImageBack;
  engine::ObjectRef<engine::GameObject> lockRoot;  // optional: shown, and the portrait shaded, while locked
  engine::ObjectRef<VideoWait> getByVideo;
  PlayerCharType playerCharType = PlayerCharType::None;
  engine::ObjectRef<engine::ui::Text> wishProgress;  // its parent is shown while the hero is locked
  int Index = 0;                                     // 0..15: page 0 holds 0..7, page 1 holds 8..15
  CharConfig CurrentConfig;
  std::function<void()> OnClick;

  bool IsUnlocked() const;
  bool IsOpenWish() const;  // the hero has been chosen as a wish target once
  void SetDefaults(const CharConfig& config);
  // The lock badge and the shaded portrait follow the unlock state.
  void RefreshLock();
  // update: one wish step on this hero (capped at 100, unlocking it there).
  void UpdateText(bool update) override;
  void UpdateProgress() override;
  void HideText() override;
  void GetNewChar() override;  // owns the hero, then acts as if tapped
  void SetCardConfig(const CharConfig& config) override { CurrentConfig = config; }
  bool CardShown() const override { return gameObject()->ActiveInHierarchy(); }
  void OnItemClicked();  // the item's button
  void SelectItem(bool select) override;

 private:
  void ShowProgressText(float progress);
};

class HatSelectItem : public ShopItemBase {
 public:
  static inline engine::Event<> OnHatChanged;  // the worn hat changed: heroes on show re-dress

  engine::ObjectRef<engine::GameObject> selector;
  engine::ObjectRef<engine::ui::Image> hatImage;
  engine::ObjectRef<engine::ui::Image> hatImageBack;
  HatConfig CurrentConfig;
  std::function<void()> OnClick;

  bool IsUnlocked() const;
  void SetDefaults(const HatConfig& config);
  void OnItemClicked();
  void SelectItem(bool select) override;
};

// A "new hat" badge: put it on the badge's parent; the badge shows while ShopNotice is set.
class ShopNoticeBadge : public BaseBehaviour {
 public:
  engine::ObjectRef<engine::GameObject> badge;
  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

 private:
  engine::Subscription sub_;
};

}  // namespace game
