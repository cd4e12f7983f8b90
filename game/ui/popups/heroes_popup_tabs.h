#pragma once
// The heroes popup's two tabs: heroes (select an owned hero, choose a locked one as the wish
// target) and hats (put on an owned hat).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/paged_scroll_view.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"
#include "game/services/video_wait.h"
#include "game/ui/popups/heroes_popup_items.h"

namespace game {

class HeroesPopup;

class ShopTabBase : public BaseBehaviour {
 public:
  engine::ObjectRef<HeroesPopup> mainPopupLink;
  virtual void ShowFullPopup() {}  // the popup is showing: lay out and fill the items
  virtual void HideFullPopup() {}  // the popup is hiding: the items let go
  virtual void OnSelectTab() {}
  virtual void OnUnSelectTab() {}
};

using CharSelectPage = std::vector<engine::ObjectRef<CharSelectItem>>;
using HatSelectPage = std::vector<engine::ObjectRef<HatSelectItem>>;

class ShopTabHeroes : public ShopTabBase {
 public:
  engine::ObjectRef<engine::ui::PagedScrollView> _scrollSnap;
  std::vector<CharSelectPage> _pageItems;
  engine::ObjectRef<engine::GameObject> hintsRoot;
  engine::ObjectRef<engine::ui::Text> pageHintText;
  engine::ObjectRef<engine::GameObject> notice;
  engine::ObjectRef<VideoWait> _openAdGetNewChar;

  void OnEnable() override;   // follows the page strip
  void OnDisable() override;
  void ShowFullPopup() override;
  void HideFullPopup() override;
  void OnSelectTab() override;
  void ScrollToPage(int page);
  int CurrentPage() const { return currentPage; }
  CharSelectItem* LastClicked() const { return lastClicked.Get(); }
  const std::vector<engine::ObjectRef<CharSelectItem>>& AllItems() const { return _allItems; }

 private:
  void OnPageChanged(int page);
  void GenerateItems();
  void SelectAction(CharSelectItem* item, bool hideWishBtns);
  void ChooseTargetAction(CharSelectItem* item);

  std::vector<engine::ObjectRef<CharSelectItem>> _allItems;
  engine::ObjectRef<CharSelectItem> lastClicked;
  int currentPage = 0;
  engine::Subscription pageSub_;
};

class ShopTabHats : public ShopTabBase {
 public:
  engine::ObjectRef<engine::ui::PagedScrollView> _scrollSnap;
  std::vector<HatSelectPage> _pageItems;
  engine::ObjectRef<engine::GameObject> hintsRoot;
  engine::ObjectRef<engine::ui::Text> pageHintText;
  engine::ObjectRef<engine::GameObject> notice;
  std::vector<engine::ObjectRef<engine::GameObject>> enableOnMissions;

  void OnEnable() override;
  void OnDisable() override;
  void ShowFullPopup() override;
  void HideFullPopup() override;
  void OnSelectTab() override;
  int CurrentPage() const { return currentPage; }
  HatSelectItem* LastClicked() const { return lastClicked.Get(); }
  // The hint of a page, empty when it shows none.
  std::string PageHint(int page);

  // Missions may be switched off; their page then cannot be reached. The mission manager of the
  // running scene answers; without one, a non-empty missionTypes list counts.
  static bool MissionsAvailable();

 private:
  void OnPageChanged(int page);
  void GenerateItems();

  std::vector<engine::ObjectRef<HatSelectItem>> _allItems;
  engine::ObjectRef<HatSelectItem> lastClicked;
  int currentPage = 0;
  engine::Subscription pageSub_;
};

}  // namespace game
