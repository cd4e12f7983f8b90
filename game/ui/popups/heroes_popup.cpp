/*
 * Runs one visit to the hero and hat shop, from swapping cameras at Show to applying the chosen
 * hero at Hide. Show notes the hero worn on entry, builds the main preview and selects the heroes
 * tab; Hide compares that hero with the current one and replaces the running character only if
 * they differ. Wishes go through WishManager, paid by coins or by video, and a completed one opens
 * the reward view over the hidden main preview. Both previews come from SpawnPreview and are held
 * by references that are cleared whenever the preview is destroyed.
 */
#include "game/ui/popups/heroes_popup.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/prefab.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/character/player_controller.h"
#include "game/level/game_camera_controller.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/progression/wish_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/services/sdk_manager.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/hud/ui_feedback.h"

namespace game {
namespace {

// Scene references may be unset, so a null object is skipped and callers need no check of their
// own.
void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

const char* TabName(ShopTabType t) {
  switch (t) {
    case ShopTabType::Characters: return "Characters";
    case ShopTabType::Hats: return "Hats";
    case ShopTabType::None: break;
  }
  return "None";
}

void EnableMainCamera(bool on) {
  if (GameCameraController* cam = GameCameraController::Instance()) cam->EnableMainCamera(on);
}

}  // namespace

// Returns null for an index outside the list as well as for an empty slot: with sixteen items, -1
// and 16 both give null.
WishCard* HeroesPopup::CardAt(int index) const {
  if (index < 0 || index >= static_cast<int>(CharSelectItems.size())) return nullptr;
  return CharSelectItems[static_cast<std::size_t>(index)].Get();
}

// Null until the first SelectTab, because currentTab_ starts at -1. The pointer leads into
// _pageConfigs, so it must not be kept across a change to that vector.
const ShopPageConfig* HeroesPopup::CurrentSelectedTab() const {
  if (currentTab_ < 0 || currentTab_ >= static_cast<int>(_pageConfigs.size())) return nullptr;
  return &_pageConfigs[static_cast<std::size_t>(currentTab_)];
}

// The type in the scene data is not enough: the tab must also really be a ShopTabHeroes, otherwise
// the search goes on.
ShopTabHeroes* HeroesPopup::HeroesTab() const {
  for (const auto& c : _pageConfigs)
    if (c.type == ShopTabType::Characters)
      if (auto* tab = dynamic_cast<ShopTabHeroes*>(c.shopTab.Get())) return tab;
  return nullptr;
}

void HeroesPopup::OnEnable() {
  for (auto& c : _pageConfigs) {
    if (auto* b = c.tabSelectBtn.Get()) {
      // The type is copied into the listener so that it does not depend on the loop's reference to
      // the config, which ends with the loop.
      const ShopTabType type = c.type;
      tabWires_.push_back({b, b->OnClick().AddListener([this, type] { SelectTab(type); })});
    }
  }
  hatSub_ = HatSelectItem::OnHatChanged.Subscribe([this] { OnHatChanged(); });
}

// Undoes OnEnable. The listeners capture this, and the hat event is static and outlives the popup,
// so both must be released here; clearing the list also keeps a second enable from piling up old
// entries.
void HeroesPopup::OnDisable() {
  for (auto& [ref, id] : tabWires_)
    if (auto* b = ref.Get()) b->OnClick().RemoveListener(id);
  tabWires_.clear();
  hatSub_.Reset();
}

// The running hero and the preview both put the new hat on.
void HeroesPopup::OnHatChanged() {
  if (auto* preview = charInst.Get()) preview->CheckOutfit();
  if (PlayerController* pc = PlayerController::Instance()) pc->UpdateOutfit();
}

void HeroesPopup::Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) {
  EnableMainCamera(false);
  SetActive(previewStage.Get(), true);
  // args is passed on without a move because it is read again below for the callback and NeedWish.
  GUIPopup::Show(args, immediately, std::move(action));
  uiHideCallBack_ = args ? args->CallBack : Action{};
  UpgradeManager* upgrades = UpgradeManager::Instance();
  // Must be read before any item can be tapped, since choosing an item changes the current hero
  // and Hide needs the one from before.
  enteredCharType = upgrades ? upgrades->CurrentChar() : PlayerCharType::None;
  if (const CharConfig* cfg = upgrades ? upgrades->GetCurrentCharConfig() : nullptr) UpdateMainCar(*cfg);
  for (auto& c : _pageConfigs)
    if (auto* tab = c.shopTab.Get()) tab->ShowFullPopup();
  ADManager::Instance().CloseAd("mini_video");
  SelectTab(ShopTabType::Characters);
  RefreshGuide();
  engine::Trace::Emit("heroes_popup", {{"state", "shown"}, {"hero", Name(enteredCharType)}, {"needWish", args && args->NeedWish}});
  // The automatic wish comes last, when the tabs have been shown and the heroes tab selected. It
  // acts as a tap on a random locked hero, and does nothing if none is found or the item has no
  // handler.
  if (args && args->NeedWish)
    if (CharSelectItem* item = GetRandomItem(); item && item->OnClick) item->OnClick();
}

void HeroesPopup::Hide(bool immediately, Action action) {
  // From here on, a video answer that captured the earlier number is ignored by GetNewCharByAd.
  ++visit_;
  EnableMainCamera(true);
  SetActive(previewStage.Get(), false);
  GUIPopup::Hide(immediately, std::move(action));
  if (Action cb = std::move(uiHideCallBack_)) {
    // The member is emptied before the call, so the callback runs once, and one that opens the
    // popup again can store a new callback without it being wiped afterwards.
    uiHideCallBack_ = nullptr;
    cb();
  }
  for (auto& c : _pageConfigs)
    if (auto* tab = c.shopTab.Get()) tab->HideFullPopup();
  if (auto* root = charRoot.Get()) engine::Tween::KillTweens(root->transform());
  // The main preview goes before CloseRewardNewCharUi runs, so that method finds no preview to
  // reactivate and pose while the popup is closing.
  DestroyMainPreview();
  UpgradeManager* upgrades = UpgradeManager::Instance();
  // Without an upgrade manager the entry hero stands in, so the comparison finds no change. Trying
  // another hero and going back to the first one also replaces nothing.
  const PlayerCharType now = upgrades ? upgrades->CurrentChar() : enteredCharType;
  if (now != enteredCharType)
    if (PlayerController* pc = PlayerController::Instance()) pc->ReplaceCharacter();
  CloseRewardNewCharUi();
  engine::Trace::Emit("heroes_popup", {{"state", "hidden"}, {"hero", Name(now)}, {"replaced", now != enteredCharType}});
}

// Switches pages by putting the old one away first and then showing the new one. That order also
// makes choosing the current tab work: its page is switched off, then on again. An unknown type
// returns before anything has changed.
void HeroesPopup::SelectTab(ShopTabType type) {
  int found = -1;
  for (std::size_t i = 0; i < _pageConfigs.size(); ++i)
    if (_pageConfigs[i].type == type) {
      found = static_cast<int>(i);
      break;
    }
  if (found < 0) return;
  // Skipped on the very first selection, when there is no old page, so that one makes no click
  // sound.
  if (currentTab_ >= 0 && currentTab_ < static_cast<int>(_pageConfigs.size())) {
    ShopPageConfig& old = _pageConfigs[static_cast<std::size_t>(currentTab_)];
    UiFeedback::PlayButtonClick();
    SetActive(old.nonSelectedRoot.Get(), true);
    SetActive(old.selectedRoot.Get(), false);
    if (auto* tab = old.shopTab.Get()) {
      tab->gameObject()->SetActive(false);
      tab->OnUnSelectTab();
    }
  }
  ShopPageConfig& next = _pageConfigs[static_cast<std::size_t>(found)];
  SetActive(next.selectedRoot.Get(), true);
  if (auto* tab = next.shopTab.Get()) tab->gameObject()->SetActive(true);
  SetActive(next.nonSelectedRoot.Get(), false);
  if (auto* tab = next.shopTab.Get()) tab->OnSelectTab();
  // Updated after OnSelectTab, so during that call CurrentSelectedTab still gives the previous
  // page; listeners of OnTabSelected already see the new one.
  currentTab_ = found;
  engine::Trace::Emit("heroes_tab", {{"tab", TabName(type)}});
  OnTabSelected.Raise(type);
}

CharSelectItem* HeroesPopup::GetRandomItem() {
  // The caller guarantees a locked hero; a bounded draw still keeps a broken scene from hanging.
  for (int tries = 0; tries < 1000; ++tries) {
    const int index = engine::Random::Range(0, 16);
    CharSelectItem* item =
        static_cast<std::size_t>(index) < CharSelectItems.size() ? CharSelectItems[static_cast<std::size_t>(index)].Get() : nullptr;
    // Empty slots, indexes past the end of a short list and heroes already owned all cost one try
    // and lead to another draw.
    if (!item || item->IsUnlocked()) continue;
    engine::Log::Info("随机到:" + std::to_string(index));
    // Brings the drawn hero into view: index 7 is the last on page 0, index 8 the first on page 1.
    if (ShopTabHeroes* tab = HeroesTab()) tab->ScrollToPage(index > 7 ? 1 : 0);
    return item;
  }
  engine::Log::Warning("HeroesPopup: no locked hero item to wish for; check CharSelectItems");
  return nullptr;
}

// Returns a preview with its type set, or null after logging why. The type is set before the
// caller plays a pose, because the animation trace reports it.
NewCharUI* HeroesPopup::SpawnPreview(const engine::Prefab* preview, engine::GameObject* parent, PlayerCharType type) {
  if (!preview || !parent) {
    engine::Log::Warning("HeroesPopup: no preview template for " + Name(type) + "; add it to the heroes catalog");
    return nullptr;
  }
  engine::GameObject* g = engine::Instantiate(*preview, parent);
  auto* ui = g ? g->GetComponent<NewCharUI>() : nullptr;
  if (!ui) {
    engine::Log::Error("HeroesPopup: the preview of " + Name(type) + " has no NewCharUI on its root");
    // An instance without the component would be held by no reference, so it is destroyed here
    // instead of staying under the parent.
    if (g) engine::Destroy(g);
    return nullptr;
  }
  ui->CurrentType = type;
  return ui;
}

void HeroesPopup::DestroyMainPreview() {
  if (auto* inst = charInst.Get()) engine::Destroy(inst->gameObject());
  charInst = nullptr;
}

// Shows an owned hero at the template's own scale, without the title. The old preview is removed
// first, so a missing template leaves the stage empty and not showing the wrong hero.
void HeroesPopup::UpdateMainCar(const CharConfig& config) {
  DestroyMainPreview();
  SetActive(title.Get(), false);
  NewCharUI* ui = SpawnPreview(config.playerCharUI, charRoot.Get(), config.type);
  if (!ui) return;
  ui->transform()->SetLocalPosition(glm::vec3(0.f));
  charInst = ui;
  ui->OnOpenShop();
}

// Shows a wish target under the title, raised by 0.2 and at 0.8 scale, which sets it apart from
// the worn hero.
void HeroesPopup::PreviewMainCar(const engine::Prefab* preview, PlayerCharType type) {
  DestroyMainPreview();
  SetActive(title.Get(), true);
  NewCharUI* ui = SpawnPreview(preview, charRoot.Get(), type);
  if (!ui) return;
  ui->transform()->SetLocalPosition({0.f, 0.2f, 0.f});
  ui->transform()->SetLocalScale(glm::vec3(0.8f));
  charInst = ui;
  ui->OnPreViewShop();
  // A wish target is tried on in the hat the player wears, as the worn hero is.
  ui->CheckOutfit();
}

// Shows whichever hero is current in UpgradeManager, so the wish has to be granted before this is
// called. The main preview is only hidden, to be brought back by CloseRewardNewCharUi.
void HeroesPopup::OpenRewardNewCharUi() {
  SetActive(rewardRoot.Get(), true);
  // Comes after rewardRoot is switched on, because an active reward view is one of the things that
  // hide the guide.
  RefreshGuide();
  if (auto* inst = charInst.Get()) inst->gameObject()->SetActive(false);
  UpgradeManager* upgrades = UpgradeManager::Instance();
  const CharConfig* cfg = upgrades ? upgrades->GetCurrentCharConfig() : nullptr;
  if (auto* old = newCharInst.Get()) engine::Destroy(old->gameObject());
  newCharInst = nullptr;
  NewCharUI* ui = cfg ? SpawnPreview(cfg->playerCharUI, newCharRoot.Get(), cfg->type) : nullptr;
  engine::Trace::Emit("heroes_reward", {{"hero", cfg ? Name(cfg->type) : std::string("None")}});
  if (!ui) return;
  ui->OnUnlockNewChar();
  ui->transform()->SetLocalPosition({0.f, -2.f, -1.f});
  ui->transform()->SetLocalScale(glm::vec3(0.8f));
  newCharInst = ui;
}

// Does nothing unless a won hero is on show, which lets Hide call it on every close. Clearing the
// wish selection at the end frees the player to choose a new target.
void HeroesPopup::CloseRewardNewCharUi() {
  NewCharUI* won = newCharInst.Get();
  if (!won) return;
  engine::Destroy(won->gameObject());
  newCharInst = nullptr;
  SetActive(rewardRoot.Get(), false);
  if (auto* inst = charInst.Get()) {
    inst->gameObject()->SetActive(true);
    inst->OnOpenShop();
  }
  if (WishManager* wish = WishManager::Instance()) wish->ClearCurSelect();
}

// Pays for one wish step if the wallet covers it: 1500 coins become 900, while 599 buy nothing and
// start the tip. Progress of 100 or more opens the reward view.
void HeroesPopup::AddWishProgress() {
  PlayerManager* wallet = PlayerManager::Instance();
  const int coins = wallet ? wallet->Coins() : 0;
  engine::Log::Info("玩家拥有钞票数：" + std::to_string(coins));
  if (wallet && coins >= kWishCost) {
    wallet->SetCoins(coins - kWishCost);
    WishManager* wish = WishManager::Instance();
    const float p = wish ? wish->AddCharProgress() : -1.f;
    engine::Trace::Emit("heroes_wish", {{"paid", kWishCost}, {"progress", p}});
    if (p >= 100.f) OpenRewardNewCharUi();
    return;
  }
  // Taps during a running tip are dropped. A second run would otherwise read the half-red text as
  // its original colour and leave it that way.
  if (isClick) return;
  isClick = true;
  engine::Trace::Emit("heroes_wish", {{"paid", 0}, {"tip", "not_enough_coins"}});
  if (auto* tip = coinsTextTip.Get()) {
    tip->gameObject()->SetActive(true);
    engine::ui::TweenAnchoredPosition(tip, glm::vec2(target_deficit), 0.5f).OnComplete([this] {
      if (auto* t = coinsTextTip.Get()) {
        // The tip goes back to its starting point before it is hidden, so the next run rises from
        // there again.
        t->SetAnchoredPosition(glm::vec2(origin_deficit));
        t->gameObject()->SetActive(false);
      }
    });
  }
  if (auto* text = coinsTip.Get()) {
    const glm::vec4 original = text->Color();
    engine::ui::TweenColor(text, {1.f, 0.f, 0.f, original.a}, 0.3f)
        .SetLoops(6, engine::LoopType::Yoyo)
        .OnComplete([this, original] {
          if (auto* t = coinsTip.Get()) t->SetColor(original);
          isClick = false;
        });
  } else {
    // With no text to blink, no completion would ever release the flag.
    isClick = false;
  }
  engine::Log::Info("你当前没有足够的钞票，无法许愿");
}

void HeroesPopup::GetNewCharByAd() {
  WishManager* wish = WishManager::Instance();
  if (!wish || !wish->HasTarget()) {
    engine::Log::Warning("HeroesPopup: the get-by-video button needs a wish target; choose a locked hero first");
    return;
  }
  if (Get(Keys::HeroGuide2OnOff) != 0) {
    // The video may end after the popup object is gone, so the callback holds a checked reference
    // and not this. The visit number is copied to tell a later opening from the one that asked.
    engine::ObjectRef<HeroesPopup> self(this);
    TrevikAds::showRewarded(TrevikApp::AD_GET_NEWCHAR, [self, visit = visit_](bool ok) {
      HeroesPopup* me = self.Get();
      // A video that ends after the popup closed fills nothing: its reward view would wait,
      // stale, for the next opening.
      if (!ok || !me || me->visit_ != visit) return;
      if (WishManager* w = WishManager::Instance()) w->AddCharByAd();
      me->OpenRewardNewCharUi();
    });
    return;
  }
  // The first one is free: it shows what a video would give.
  wish->AddCharByAd();
  OpenRewardNewCharUi();
  // From now on the method takes the video branch above.
  Set(Keys::HeroGuide2OnOff, 1);
}

void HeroesPopup::RefreshGuide() {
  engine::GameObject* g = guide.Get();
  if (!g) return;
  const WishManager* wish = WishManager::Instance();
  bool anyLocked = false;
  for (const auto& item : CharSelectItems)
    if (const CharSelectItem* i = item.Get(); i && !i->IsUnlocked()) anyLocked = true;
  // A missing upgrade manager makes every hero count as locked, while an empty item list leaves
  // anyLocked false and the guide hidden.
  const bool show = Get(Keys::HeroGuideOnOff) == 0 && anyLocked && !(wish && wish->HasTarget()) &&
                    !(rewardRoot && rewardRoot.Get()->ActiveSelf());
  // Returning when nothing changes keeps the trace to real switches, though this method is called
  // from several places.
  if (show == g->ActiveSelf()) return;
  g->SetActive(show);
  engine::Trace::Emit("heroes_guide", {{"shown", show}});
}

void HeroesPopup::OnWishTargetChosen() {
  Set(Keys::HeroGuideOnOff, 1);
  RefreshGuide();
}

// Follows the guide for the player by tapping the second item, index 1. The flag is set and the
// guide hidden even if that item is absent or has no handler.
void HeroesPopup::GuideWish() {
  if (CharSelectItems.size() > 1)
    if (CharSelectItem* item = CharSelectItems[1].Get(); item && item->OnClick) item->OnClick();
  Set(Keys::HeroGuideOnOff, 1);
  SetActive(guide.Get(), false);
}

void HeroesPopup::OnPopupCloseClick() {
  UiFeedback::PlayButtonClick();
  if (GUIPopupManager* popups = GUIPopupManager::Instance()) popups->CloseCurrentPopup();
}

}  // namespace game
