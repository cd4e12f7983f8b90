/*
 * Runs one chest from its appearance to its prize. Init must come first, as it stores the reward
 * and the popup and resets the looks; a click then spends a key, swaps the closed look for the
 * open one and starts a timer. When the timer fires, ShowReward tells the popup through
 * OnClickAction, then shows the prize and hands it to the upgrade manager or the wallet. isOpened_
 * marks the click, while rewardTimer_ marks the wait for the prize.
 */
#include "game/ui/popups/chest_item.h"

#include "engine/core/trace.h"
#include "engine/haptics/haptics.h"
#include "engine/tween/tween.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"
#include "game/ui/hud/gems_collect.h"
#include "game/ui/popups/chest_popup.h"

namespace game {
namespace {

void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void Play(std::string_view key) {
  if (SoundManager* s = SoundManager::Instance()) s->PlaySound(key, true, false);
}

// Killing the running tweens and returning to scale 1 first keeps repeated bounces from adding up
// to a wrong resting size.
void Bounce(engine::Transform* t) {
  if (!t) return;
  engine::Tween::KillTweens(t);
  t->SetLocalScale(glm::vec3(1.f));
  engine::Tween::PunchScale(t, glm::vec3(0.5f), 0.5f);
}

}  // namespace

void ChestItem::Init(float /*animationDelay*/, ChestReward reward, ChestPopup* popupLink) {
  reward_ = std::move(reward);
  popupLink_ = popupLink;
  isOpened_ = false;
  if (auto* img = hatImage.Get()) img->gameObject()->SetActive(false);
  SetActive(coinsRoot.Get(), false);
  SetActive(closedRoot.Get(), true);
  SetActive(openedRoot.Get(), false);
  SetActive(glowRoot.Get(), false);
  // Appear: grow in with an overshoot, then idle.
  engine::Transform* t = transform();
  engine::Tween::KillTweens(t);
  t->SetLocalScale(glm::vec3(0.f));
  engine::Tween::Scale(t, 1.f, 0.35f).SetEase(engine::Ease::OutBack).OnComplete([this] { PlayIdle(); });
}

void ChestItem::PlayIdle() {
  // The chest can be clicked while it is still growing in; an opened one must not start the idle
  // wobble.
  if (isOpened_) return;
  if (engine::GameObject* closed = closedRoot.Get())
    engine::Tween::PunchRotation(closed->transform(), {0.f, 0.f, 4.f}, 1.2f).SetLoops(-1);
}

void ChestItem::OnItemClicked() {
  PlayerManager* wallet = PlayerManager::Instance();
  if (isOpened_ || !wallet || wallet->TotalKeys() <= 0) return;
  // Set before the delay begins, so a second click during the 1.333 s cannot spend another key or
  // start a second reward.
  isOpened_ = true;
  wallet->SetTotalKeys(wallet->TotalKeys() - 1);
  // The idle wobble loops without end, so it has to be killed explicitly.
  if (engine::GameObject* closed = closedRoot.Get()) engine::Tween::KillTweens(closed->transform());
  SetActive(closedRoot.Get(), false);
  SetActive(openedRoot.Get(), true);
  // The pop: the open chest jumps out of the closed one's size and the light bursts behind it.
  engine::Tween::KillTweens(transform());
  transform()->SetLocalScale(glm::vec3(0.8f));
  engine::Tween::Scale(transform(), 1.f, 0.35f).SetEase(engine::Ease::OutBack);
  if (engine::GameObject* glow = glowRoot.Get()) {
    glow->SetActive(true);
    engine::Transform* g = glow->transform();
    engine::Tween::KillTweens(g);
    g->SetLocalScale(glm::vec3(0.2f));
    engine::Tween::Scale(g, 1.f, 0.4f).SetEase(engine::Ease::OutBack);
    engine::Tween::PunchRotation(g, {0.f, 0.f, 25.f}, 1.6f).SetLoops(-1);
  }
  StopRewardTimer();
  rewardTimer_ = Invoke(kRewardDelay, [this] { ShowReward(); });
  Play("PM_Chest");
  VibroController::PlayVibro(engine::HapticPattern::MediumImpact);
  engine::Trace::Emit("chest_opened", {{"chest", gameObject()->Name()}, {"keysLeft", wallet->TotalKeys()}});
}

// Also called by the popup before it destroys the chest, since the timer's callback uses this
// item.
void ChestItem::StopRewardTimer() { CancelInvoke(rewardTimer_); }

void ChestItem::ShowReward() {
  // Cleared first, so RewardPending is already false for whatever OnClickAction runs.
  rewardTimer_ = {};
  if (OnClickAction) OnClickAction();
  ChestPopup* popup = popupLink_.Get();
  if (reward_.type == ChestRewardType::Hat) {
    if (popup) popup->ShowCollectedRoot();
    if (auto* img = hatImage.Get()) {
      if (!reward_.hatCfg.hatUISprite.empty()) img->SetSprite(reward_.hatCfg.hatUISprite);
      img->gameObject()->SetActive(true);
      Bounce(img->transform());
    }
    if (UpgradeManager* m = UpgradeManager::Instance())
      m->UnlockNewHat(reward_.hatCfg, popup && popup->IsKeysPlusUsed ? SourceType::Ads : SourceType::Free);
    Play("PM_BestPrize");
    engine::Trace::Emit("chest_reward", {{"type", "Hat"}, {"hat", Name(reward_.hatCfg.type)}});
  } else {
    if (auto* t = coinsCount.Get()) t->SetText(std::to_string(reward_.coinsCount));
    SetActive(coinsRoot.Get(), true);
    if (GemsCollect* burst = GemsCollect::Instance(); burst && coinsRoot.Get())
      burst->SpawnCoinsFrom(coinsRoot.Get(), {}, 200.f);
    if (engine::GameObject* coins = coinsRoot.Get()) Bounce(coins->transform());
    Play("PM_MoneyClaim");
    // The coins are added only now, after the delay, so the wallet changes together with the
    // number shown on the chest.
    if (PlayerManager* wallet = PlayerManager::Instance()) wallet->AddCoins(reward_.coinsCount, "ChestRoom");
    engine::Trace::Emit("chest_reward", {{"type", "Coins"}, {"coins", reward_.coinsCount}});
  }
  VibroController::PlayVibro(engine::HapticPattern::Success);
}

}  // namespace game
