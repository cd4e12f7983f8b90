/*
 * Fills and runs the hero and hat pages of the heroes popup. Showing a tab lays out the page
 * strip, returns to page 0, forgets the last click and binds the prepared item slots to the pages
 * held by UpgradeManager; hiding it lets those items go again. Whether an item is unlocked when it
 * is bound decides which click handler it gets. lastClicked then carries the framed item from
 * click to click, so that the old frame can be taken off. Show and hide must alternate, because
 * filling appends to _allItems and hiding is what empties it.
 */
#include "game/ui/popups/heroes_popup_tabs.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/json/json_reader.h"
#include "game/core/extension_methods.h"
#include "game/core/run_context.h"
#include "game/player_data/persisted_keys.h"
#include "game/progression/mission_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/progression/wish_manager.h"
#include "game/sdk/trevik.h"
#include "game/ui/popups/heroes_popup.h"

namespace game {
namespace {

void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// --- heroes

void ShopTabHeroes::OnEnable() {
  // The callback holds a bare this, so OnDisable has to drop the subscription before the tab can
  // go away.
  if (auto* snap = _scrollSnap.Get()) pageSub_ = snap->OnPageChanged.Subscribe([this](int p) { OnPageChanged(p); });
}

void ShopTabHeroes::OnDisable() { pageSub_.Reset(); }

void ShopTabHeroes::ShowFullPopup() {
  if (auto* snap = _scrollSnap.Get()) snap->Setup(static_cast<int>(_pageItems.size()), 0);
  // Called directly, so that page 0 is recorded even if Setup raises no page event or the tab is
  // not subscribed.
  OnPageChanged(0);
  lastClicked = nullptr;
  GenerateItems();
  SetActive(notice.Get(), false);
}

void ShopTabHeroes::OnPageChanged(int page) {
  currentPage = page;
  SetActive(hintsRoot.Get(), false);
}

void ShopTabHeroes::OnSelectTab() { SetActive(notice.Get(), false); }

void ShopTabHeroes::ScrollToPage(int page) {
  if (auto* snap = _scrollSnap.Get()) snap->GoToPage(page);
  // Set here as well, since a disabled tab has no subscription to report the new page.
  currentPage = page;
}

void ShopTabHeroes::HideFullPopup() {
  // Items that have gone since the fill resolve to null and are skipped.
  for (auto it = _allItems.rbegin(); it != _allItems.rend(); ++it)
    if (auto* item = it->Get()) item->OnRemove();
  _allItems.clear();
}

void ShopTabHeroes::GenerateItems() {
  UpgradeManager* upgrades = UpgradeManager::Instance();
  if (!upgrades) {
    engine::Log::Error("ShopTabHeroes: no UpgradeManager in the scene; the heroes tab stays empty");
    return;
  }
  const auto& pages = upgrades->PlayerCharPages();
  for (std::size_t i = 0; i < _pageItems.size(); ++i) {
    for (std::size_t j = 0; j < _pageItems[i].size(); ++j) {
      CharSelectItem* item = _pageItems[i][j].Get();
      if (!item) continue;
      // Turned on first, since an earlier fill may have hidden this slot.
      item->gameObject()->SetActive(true);
      // Slots without data are switched off: with 6 slots and 4 heroes on a page, j = 4 and 5 are
      // hidden. Heroes beyond the slots are not shown.
      if (i >= pages.size() || j >= pages[i].playerChars.size()) {
        item->gameObject()->SetActive(false);
        continue;
      }
      _allItems.push_back(item);
      item->SetDefaults(pages[i].playerChars[j]);
      item->UpdateProgress();
      // The slots are reused between openings, so an old frame is cleared before the current hero
      // gets its own.
      item->SelectItem(false);
      if (item->IsUnlocked()) {
        if (item->playerCharType == upgrades->CurrentChar()) {
          item->SelectItem(true);
          lastClicked = item;
        }
        // The item is resolved at click time, and SelectAction copes with null.
        item->OnClick = [this, ref = engine::ObjectRef<CharSelectItem>(item)] { SelectAction(ref.Get(), true); };
      } else {
        item->OnClick = [this, ref = engine::ObjectRef<CharSelectItem>(item)] { ChooseTargetAction(ref.Get()); };
      }
    }
  }
}

void ShopTabHeroes::SelectAction(CharSelectItem* item, bool hideWishBtns) {
  HeroesPopup* popup = mainPopupLink.Get();
  // Another press on the framed hero changes nothing here, but the wish buttons below are still
  // hidden if asked.
  if (item && item->IsUnlocked() && item != lastClicked.Get()) {
    if (auto* last = lastClicked.Get()) last->SelectItem(false);
    item->SelectItem(true);
    lastClicked = item;
    if (popup) popup->UpdateMainCar(item->CurrentConfig);
  }
  if (hideWishBtns)
    if (WishManager* wish = WishManager::Instance()) wish->ShowWishBtns(false);
}

void ShopTabHeroes::ChooseTargetAction(CharSelectItem* item) {
  if (!item) return;
  // The handler was bound while the hero was locked. If it has been unlocked since, the press
  // counts as a plain selection and leaves the wish buttons as they are.
  if (item->IsUnlocked()) {
    SelectAction(item, false);
    return;
  }
  // The worn hero keeps its frame while a locked one is only being looked at.
  if (auto* last = lastClicked.Get()) last->SelectItem(true);
  WishManager* wish = WishManager::Instance();
  if (HeroesPopup* popup = mainPopupLink.Get()) {
    const engine::Prefab* tpl = nullptr;
    // A negative Index turns into a huge size_t and fails the test too, so -1 or an index past the
    // list leaves tpl null. The preview still gets the hero type.
    if (wish && static_cast<std::size_t>(item->Index) < wish->CharList.size())
      tpl = wish->CharList[static_cast<std::size_t>(item->Index)];
    popup->PreviewMainCar(tpl, item->playerCharType);
  }
  if (wish) {
    // The target is set and saved before the popup hears of it through OnWishTargetChosen at the
    // end.
    wish->SetCurSelect(WishManager::Target{item->Index, item->playerCharType});
    wish->SaveCurSelectItemIndex(item->Index);
    wish->ShowWishBtns(true);
  }
  if (auto* ad = _openAdGetNewChar.Get()) ad->CheckPlacement(TrevikApp::AD_GET_NEWCHAR, false);
  engine::Prefs::SetInt(Keys::OpenWish(Name(item->playerCharType)), 1);
  item->UpdateText(false);
  if (HeroesPopup* popup = mainPopupLink.Get()) popup->OnWishTargetChosen();
}

// --- hats

bool ShopTabHats::MissionsAvailable() {
  if (RunContext* run = RunContext::Current(); run && run->missions) return run->missions->IsMissionsAvailable();
  std::vector<int> types;
  const std::string& text = Trevik::gameConfig().missionTypes;
  // In this fallback an empty or unreadable text and a list with no entries all count as off.
  return !text.empty() && engine::ReadJsonText(text, "missionTypes", types) && !types.empty();
}

void ShopTabHats::OnEnable() {
  if (auto* snap = _scrollSnap.Get()) pageSub_ = snap->OnPageChanged.Subscribe([this](int p) { OnPageChanged(p); });
}

void ShopTabHats::OnDisable() { pageSub_.Reset(); }

void ShopTabHats::ShowFullPopup() {
  const bool missions = MissionsAvailable();
  for (auto& o : enableOnMissions) SetActive(o.Get(), missions);
  int pages = static_cast<int>(_pageItems.size());
  // Drops the last slot page, which therefore must be the missions one: 4 pages become 3, and 0
  // stays 0 through the max. GenerateItems still fills the dropped page's items.
  if (!missions) pages = std::max(0, pages - 1);
  if (auto* snap = _scrollSnap.Get()) snap->Setup(pages, 0);
  OnPageChanged(0);
  lastClicked = nullptr;
  GenerateItems();
  // Stays up until OnSelectTab clears the flag.
  SetActive(notice.Get(), ShopNotice::NewHatOpened());
}

std::string ShopTabHats::PageHint(int page) {
  UpgradeManager* upgrades = UpgradeManager::Instance();
  // A page with all its hats opened has nothing left to explain, whatever its type. OnPageChanged
  // hides the hint root on an empty string.
  if (!upgrades || upgrades->IsAllHatsFromPageOpened(page)) return {};
  switch (upgrades->GetHatPageType(page)) {
    case HatPageType::Missions:
      return ExtensionMethods::Translate("COMPLETE MISSIONS TO UNLOCK", "popup_heroes_missionshint");
    case HatPageType::ChestRoom:
      return ExtensionMethods::Translate("UNLOCK IN CHEST ROOM", "popup_heroes_unlockchesthint");
    case HatPageType::None:
      break;
  }
  return {};
}

void ShopTabHats::OnPageChanged(int page) {
  currentPage = page;
  const std::string hint = PageHint(page);
  if (auto* t = pageHintText.Get()) t->SetText(hint);
  SetActive(hintsRoot.Get(), !hint.empty());
}

void ShopTabHats::OnSelectTab() {
  SetActive(notice.Get(), false);
  // Hiding the notice alone would bring it back at the next ShowFullPopup.
  ShopNotice::SetNewHatOpened(false);
}

void ShopTabHats::HideFullPopup() {
  for (auto it = _allItems.rbegin(); it != _allItems.rend(); ++it)
    if (auto* item = it->Get()) item->OnRemove();
  _allItems.clear();
}

void ShopTabHats::GenerateItems() {
  UpgradeManager* upgrades = UpgradeManager::Instance();
  if (!upgrades) {
    engine::Log::Error("ShopTabHats: no UpgradeManager in the scene; the hats tab stays empty");
    return;
  }
  const auto& pages = upgrades->PlayerHatPages();
  for (std::size_t i = 0; i < _pageItems.size(); ++i) {
    for (std::size_t j = 0; j < _pageItems[i].size(); ++j) {
      HatSelectItem* item = _pageItems[i][j].Get();
      if (!item) continue;
      item->gameObject()->SetActive(true);
      if (i >= pages.size() || j >= pages[i].playerHats.size()) {
        item->gameObject()->SetActive(false);
        continue;
      }
      _allItems.push_back(item);
      item->SetDefaults(pages[i].playerHats[j]);
      item->SelectItem(false);
      // Removes the handler of an earlier fill, so a hat that is locked now does not react to a
      // press.
      item->OnClick = nullptr;
      if (!item->IsUnlocked()) continue;
      if (item->CurrentConfig.type == upgrades->CurrentHat()) {
        // The frame only: selecting through SelectItem would re-raise the hat change.
        if (auto* sel = item->selector.Get()) sel->SetActive(true);
        lastClicked = item;
      }
      item->OnClick = [this, ref = engine::ObjectRef<HatSelectItem>(item)] {
        HatSelectItem* it = ref.Get();
        if (!it) return;
        // The same hat pressed twice keeps its frame, and SelectItem(true) runs again for it.
        if (auto* last = lastClicked.Get(); last && last != it) last->SelectItem(false);
        it->SelectItem(true);
        lastClicked = it;
      };
    }
  }
}

}  // namespace game
