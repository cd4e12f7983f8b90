/*
 * Runs one visit to the chest room. Show resets the visit's flags, enters AllKey and deals
 * shuffled rewards out to freshly created chests; Hide destroys them and then calls the opener's
 * callback. Each chest reports back through CheckUnlockedChests when its prize is due, and once
 * the keys are gone the state moves to CanAddKey or CantAddKey. A rewarded video refills the keys
 * and returns to AllKey. The visible groups follow from the state, so changes go through
 * SetCurrentState.
 */
#include "game/ui/popups/chest_popup.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/routine/routine.h"
#include "engine/scene/prefab.h"
#include "engine/ui/rect_transform.h"
#include "game/core/extension_methods.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/sdk/trevik.h"
#include "game/services/sdk_manager.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/hud/ui_feedback.h"

namespace game {
namespace {

void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

const char* Name(ChestPopup::ChestState state) {
  switch (state) {
    case ChestPopup::ChestState::None: return "None";
    case ChestPopup::ChestState::AllKey: return "AllKey";
    case ChestPopup::ChestState::CanAddKey: return "CanAddKey";
    case ChestPopup::ChestState::CantAddKey: return "CantAddKey";
  }
  return "None";
}

void ChestPopup::OnEnable() {
  keysSub_ = PlayerManager::OnKeysCountChanged.Subscribe([this](int c) { OnKeysCountChanged(c); });
}

void ChestPopup::OnDisable() { keysSub_.Reset(); }

const std::vector<float>& ChestPopup::CoinsMp() {
  // The config is parsed on first use and kept for the life of the popup, so a config change after
  // that has no effect here.
  if (!coinsMp_) coinsMp_ = ParseChestCoinsMp(Trevik::gameConfig().chestCoinsMp);
  return *coinsMp_;
}

void ChestPopup::Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) {
  GUIPopup::Show(args, immediately, std::move(action));
  IsKeysPlusUsed = false;
  IsHatRewardAvailable = false;
  IsHatRewardLooted = false;
  // Arguments of another type give null here, and Hide then has no callback to run.
  _currentArgs = std::dynamic_pointer_cast<ChestPopupArgs>(args);
  const int keys = Trevik::gameConfig().chestKeys;
  if (auto* t = keysCount.Get())
    t->SetText(ExtensionMethods::Translate("KEYS +" + std::to_string(keys), "popup_chestroom_pluskeys", keys));
  openedChests = 0;
  SetCurrentState(ChestState::AllKey);
  GenerateChests();
}

void ChestPopup::Hide(bool immediately, Action action) {
  GUIPopup::Hide(immediately, std::move(action));
  SetCurrentState(ChestState::None);
  // Each timer is stopped before its chest is destroyed, because its callback would use the chest
  // and this popup.
  for (auto it = _generatedItems.rbegin(); it != _generatedItems.rend(); ++it) {
    if (ChestItem* item = it->Get()) {
      item->StopRewardTimer();
      engine::Destroy(item->gameObject());
    }
  }
  _generatedItems.clear();
  // The arguments are moved out before the callback runs, so a callback that opens the popup again
  // can set new ones without losing them, and a second Hide does not call it twice.
  if (auto args = std::move(_currentArgs)) {
    _currentArgs = nullptr;
    if (args->OnClosePopup) args->OnClosePopup();
  }
}

void ChestPopup::SetCurrentState(ChestState state) {
  // Stopping the countdown first keeps one started in CanAddKey from showing noThxRoot in a later
  // state. Entering CanAddKey again restarts the delay from zero.
  StopRoutine(noThxRoutine_);
  currentState_ = state;
  // At most one of the three groups is on: hint for AllKey, video for CanAddKey, OK button for
  // CantAddKey. None hides them all.
  SetActive(hintRoot.Get(), state == ChestState::AllKey);
  SetActive(moreKeysRoot.Get(), state == ChestState::CanAddKey);
  SetActive(okBtnRoot.Get(), state == ChestState::CantAddKey);
  SetActive(havekeysRoot.Get() ? havekeysRoot.Get()->gameObject() : nullptr, state == ChestState::AllKey);
  SetActive(noThxRoot.Get(), false);
  if (state == ChestState::AllKey) DrawKeys();
  if (state == ChestState::CanAddKey) {
    if (auto* video = moreKeysBtn.Get()) video->CheckPlacement(TrevikApp::AD_MORE_KEY, false);
    noThxRoutine_ = StartRoutine(ShowNoThxAfter(Trevik::gameConfig().noThxDelay));
  }
  engine::Trace::Emit("chest_state", {{"state", Name(state)}, {"opened", openedChests}});
}

engine::Routine ChestPopup::ShowNoThxAfter(float seconds) {
  // SetCurrentState stops this routine on every change, so it resumes only if CanAddKey has lasted
  // the whole delay.
  co_await engine::Seconds(seconds);
  SetActive(noThxRoot.Get(), true);
}

void ChestPopup::DrawKeys() {
  PlayerManager* wallet = PlayerManager::Instance();
  if (KeysDisplay* d = havekeysRoot.Get()) d->ShowKey(wallet ? wallet->TotalKeys() : 0);
}

// Redraws from the wallet's total rather than the count passed in, so there is one source for the
// number shown.
void ChestPopup::OnKeysCountChanged(int /*count*/) { DrawKeys(); }

std::vector<ChestReward> ChestPopup::GenerateRewards() {
  UpgradeManager* upgrades = UpgradeManager::Instance();
  const std::vector<HatConfig> candidates =
      upgrades ? upgrades->GetLockedHatsFromPage(HatPageType::ChestRoom) : std::vector<HatConfig>{};
  IsHatRewardAvailable = !candidates.empty();
  SetActive(bestPriceRoot.Get(), IsHatRewardAvailable);
  SetActive(notCollectedRoot.Get(), IsHatRewardAvailable);
  SetActive(collectedRoot.Get(), false);
  // Missing managers fall back to neutral values: a multiplier of 1 without upgrades and no gems
  // without level data.
  const float xUp = upgrades ? upgrades->GetValueForXUpUpgrade(UpgradeManager::XUpLevel()) : 1.f;
  LevelManager* levels = LevelManager::Instance();
  const LevelData* data = levels ? levels->CurrentLevelData() : nullptr;
  const int gems = data ? data->GemsLooted : 0;
  std::vector<ChestReward> rewards = game::GenerateRewards(candidates, ChestCoinsBase(xUp, gems), CoinsMp(), totalChests);
  // Only the front of the list is checked for a hat, so this must run before GenerateChests draws
  // the prizes in random order.
  if (!rewards.empty() && rewards.front().type == ChestRewardType::Hat) {
    hatRewardType = rewards.front().hatCfg.type;
    if (auto* img = bestPriceImage.Get(); img && !rewards.front().hatCfg.hatUISprite.empty())
      img->SetSprite(rewards.front().hatCfg.hatUISprite);
  }
  return rewards;
}

void ChestPopup::GenerateChests() {
  const engine::Prefab* tpl = _chestItemLink;
  if (!tpl) {
    engine::Log::Error("ChestPopup: no template chest (_chestItemLink); add one to the chest room");
    return;
  }
  std::vector<ChestReward> prizes = GenerateRewards();
  engine::GameObject* parent = chestsRoot.Get() ? chestsRoot.Get() : gameObject();
  for (int i = 0; i < totalChests && !prizes.empty(); ++i) {
    engine::GameObject* copy = engine::Instantiate(*tpl, parent);
    ChestItem* item = copy ? copy->GetComponent<ChestItem>() : nullptr;
    // Skipping before a prize is drawn leaves that prize in the list for a later chest.
    if (!item) continue;
    copy->SetName("Chest" + std::to_string(i));
    copy->transform()->SetLocalScale(glm::vec3(1.f));
    copy->transform()->SetLocalPosition(glm::vec3(0.f));
    if (auto* rect = copy->GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition(GridPosition(i));
    copy->SetActive(true);
    // Drawing at random and then erasing deals each prize out once and puts the hat, first in the
    // list until now, in any chest. The index must stay below prizes.size(), and the loop
    // condition keeps the range from being empty.
    const auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(prizes.size())));
    item->Init(0.f, prizes[k], this);
    prizes.erase(prizes.begin() + static_cast<std::ptrdiff_t>(k));
    item->OnClickAction = [this] { CheckUnlockedChests(); };
    _generatedItems.push_back(item);
  }
}

// Centres the grid on the parent, with row 0 at the top because y is negated. With 9 chests in 3
// columns, rows is (9 + 2) / 3 = 3; chest 0 gets (-x, +y), chest 4 the centre and chest 5 (+x, 0),
// in units of gridCell. Rounding rows up counts a last row that is only partly filled.
glm::vec2 ChestPopup::GridPosition(int i) const {
  const int columns = std::max(1, gridColumns);
  const int rows = (totalChests + columns - 1) / columns;
  const float col = static_cast<float>(i % columns) - static_cast<float>(columns - 1) * 0.5f;
  const float row = static_cast<float>(i / columns) - static_cast<float>(rows - 1) * 0.5f;
  return {col * gridCell.x, -row * gridCell.y};
}

void ChestPopup::OnAddKeysClicked() {
  UiFeedback::PlayButtonClick();
  engine::ObjectRef<ChestPopup> self(this);
  SDKManager::ShowVideo(TrevikApp::AD_MORE_KEY, [self](bool ok) {
    ChestPopup* me = self.Get();
    // The keys are for the chests of this visit: a video that ends after the room closed (or
    // went with its scene) refills nothing.
    if (!ok || !me || me->CurrentState() != ChestState::CanAddKey) return;
    // The total is set to chestKeys, not raised by it. The wallet comes before the state change
    // because entering AllKey draws the keys from the wallet.
    if (PlayerManager* wallet = PlayerManager::Instance()) wallet->SetTotalKeys(Trevik::gameConfig().chestKeys);
    me->IsKeysPlusUsed = true;
    me->SetCurrentState(ChestState::AllKey);
  });
}

void ChestPopup::OnOkBtnClicked() {
  SDKManager::ShowInterstitial(TrevikApp::AD_GAME_WIN);
  UiFeedback::PlayButtonClick();
  if (GUIPopupManager* popups = GUIPopupManager::Instance()) popups->CloseCurrentPopup();
}

void ChestPopup::CheckUnlockedChests() {
  // Counted afresh from the chests, so repeated calls cannot drift. A chest counts from its click,
  // even while its prize is still waiting.
  openedChests = 0;
  for (auto& ref : _generatedItems)
    if (ChestItem* item = ref.Get(); item && item->IsOpened()) ++openedChests;
  PlayerManager* wallet = PlayerManager::Instance();
  if (wallet && wallet->TotalKeys() > 0) return;
  // With nine chests and three keys, the third opening leaves 3 < 9 and offers the video; when all
  // nine are open, only the OK button remains. A missing wallet is treated as having no keys.
  SetCurrentState(openedChests < static_cast<int>(_generatedItems.size()) ? ChestState::CanAddKey
                                                                           : ChestState::CantAddKey);
}

// Called by the chest that holds the hat, just before it shows it. SetCurrentState does not touch
// these two roots, so the mark stays until the next visit's GenerateRewards resets it.
void ChestPopup::ShowCollectedRoot() {
  SetActive(collectedRoot.Get(), true);
  SetActive(notCollectedRoot.Get(), false);
  IsHatRewardLooted = true;
}

}  // namespace game
