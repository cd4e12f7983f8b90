/*
 * Keeps each hero and hat item in step with what the player owns, wears and is wishing for. The
 * items hold no unlock state of their own: they ask UpgradeManager each time, and hero progress
 * comes from WishManager. A tap only plays the sound and calls OnClick; it is SelectItem that
 * changes the current hero or hat. SetDefaults has to run first, as the later queries depend on
 * the type it stores.
 */
#include "game/ui/popups/heroes_popup_items.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "game/player_data/persisted_keys.h"
#include "game/progression/upgrade_manager.h"
#include "game/progression/wish_manager.h"
#include "game/ui/hud/ui_feedback.h"

namespace game {
namespace {

void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void ShopItemBase::OnRemove() { engine::Tween::KillTweens(transform()); }

// --- hero item

bool CharSelectItem::IsUnlocked() const {
  UpgradeManager* m = UpgradeManager::Instance();
  // With no manager the hero counts as locked.
  return m && m->IsCharUnlocked(playerCharType);
}

bool CharSelectItem::IsOpenWish() const {
  return engine::Prefs::GetInt(Keys::OpenWish(Name(playerCharType)), Keys::OpenWishDefault) == 1;
}

void CharSelectItem::SetDefaults(const CharConfig& config) {
  CurrentConfig = config;
  // Set before the calls below, which look up the unlock state, the wish flag and the progress by
  // this type.
  playerCharType = config.type;
  if (auto* v = getByVideo.Get()) v->gameObject()->SetActive(false);
  UpdateText(false);
  if (auto* img = charImage.Get(); img && !config.charUISprite.empty()) img->SetSprite(config.charUISprite);
  RefreshLock();
}

void CharSelectItem::RefreshLock() {
  const bool locked = !IsUnlocked();
  SetActive(lockRoot.Get(), locked);
  if (auto* img = charImage.Get()) img->SetColor(locked ? glm::vec4(0.55f, 0.55f, 0.62f, 1.f) : glm::vec4(1.f));
}

void CharSelectItem::ShowProgressText(float progress) {
  // Rounded down, so 99.9 reads as 99% and 100% appears only when it is reached.
  if (auto* t = wishProgress.Get()) t->SetText(std::to_string(static_cast<int>(std::floor(progress))) + "%");
}

void CharSelectItem::UpdateText(bool update) {
  engine::ui::Text* text = wishProgress.Get();
  engine::GameObject* textRoot = text && text->transform()->Parent() ? text->transform()->Parent()->gameObject() : nullptr;
  if (!IsUnlocked()) SetActive(textRoot, true);
  // A hero never chosen as a target keeps its text as it is, and an update adds no step to it.
  if (!IsOpenWish()) return;
  WishManager* wish = WishManager::Instance();
  if (!wish) return;
  if (!update) {
    ShowProgressText(wish->Progress(playerCharType));
    return;
  }
  // One step for this hero, through the manager so the step is capped and saved like any other.
  const float p = wish->AddProgressTo(playerCharType);
  // An owned hero at 100 only shows its number; without the second test it would be granted and
  // tapped again.
  if (p >= 100.f && !IsUnlocked()) {
    GetNewChar();
    engine::Log::Info("成功解锁！");
  } else {
    ShowProgressText(p);
  }
}

void CharSelectItem::UpdateProgress() {
  WishManager* wish = WishManager::Instance();
  if (wish && wish->Wishing(playerCharType)) ShowProgressText(wish->Progress(playerCharType));
}

void CharSelectItem::HideText() {
  engine::ui::Text* text = wishProgress.Get();
  if (text && text->transform()->Parent()) text->transform()->Parent()->gameObject()->SetActive(false);
}

void CharSelectItem::GetNewChar() {
  if (UpgradeManager* m = UpgradeManager::Instance()) m->UnlockNewChar(CurrentConfig, false);
  // Has to follow the unlock, since it reads the state that the unlock changes.
  RefreshLock();
  OnItemClicked();
}

void CharSelectItem::OnItemClicked() {
  UiFeedback::PlayButtonClick();
  if (OnClick) OnClick();
}

void CharSelectItem::SelectItem(bool select) {
  SetActive(selector.Get(), select);
  // Deselecting only hides the frame; the current hero changes when another item is selected.
  if (!select) return;
  if (UpgradeManager* m = UpgradeManager::Instance()) m->SetCurrentChar(playerCharType);
}

// --- hat item

bool HatSelectItem::IsUnlocked() const {
  UpgradeManager* m = UpgradeManager::Instance();
  return m && m->IsHatUnlocked(CurrentConfig.type);
}

void HatSelectItem::SetDefaults(const HatConfig& config) {
  CurrentConfig = config;
  engine::ui::Image* img = hatImage.Get();
  if (!img) return;
  // Tested first, so a locked hat shows the lock picture whatever its config holds. An owned hat
  // with no picture hides the image instead.
  if (!IsUnlocked()) {
    img->SetSprite("UiShopCharacterLock");
    img->gameObject()->SetActive(true);
  } else if (config.type == PlayerHatType::None || config.hatUISprite.empty()) {
    // The cast picks the pointer overload of SetSprite, as opposed to the one taking a name.
    img->SetSprite(static_cast<const engine::ui::Sprite*>(nullptr));
    img->gameObject()->SetActive(false);
  } else {
    img->SetSprite(config.hatUISprite);
    img->gameObject()->SetActive(true);
  }
}

void HatSelectItem::OnItemClicked() {
  UiFeedback::PlayButtonClick();
  if (OnClick) OnClick();
}

void HatSelectItem::SelectItem(bool select) {
  SetActive(selector.Get(), select);
  if (!select) return;
  if (UpgradeManager* m = UpgradeManager::Instance()) m->SetCurrentHat(CurrentConfig.type);
  // Raised after the hat is stored, so listeners that dress their heroes find the new one.
  OnHatChanged.Raise();
}

// --- notice badge

void ShopNoticeBadge::OnEnable() {
  sub_ = ShopNotice::OnUpdateNotice.Subscribe([this] { Refresh(); });
  // Catches up with any notice change that happened while the badge was disabled and not
  // subscribed.
  Refresh();
}

void ShopNoticeBadge::OnDisable() { sub_.Reset(); }

void ShopNoticeBadge::Refresh() { SetActive(badge.Get(), ShopNotice::NewHatOpened()); }

}  // namespace game
