/*
 * Runs the mission slots and the final prize box, the latter as a state machine. The slots read
 * MissionManager, animate their bars and pay a finished mission on a press. The prize goes from
 * None through OpeningBox, where a random locked hat or, with none left, money is chosen, to an
 * offer that the claim button pays before returning to None. A video can lead from Hat to
 * ChangeHat. SetCurrentState does the work of entering a state, and the delayed prize callbacks
 * compare currentState before acting, so a clip or video that ends late changes nothing.
 */
#include "game/ui/popups/missions_popup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_tweens.h"
#include "game/character/player_controller.h"
#include "game/player_data/game_constants.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/sdk/trevik.h"
#include "game/services/sdk_manager.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/hud/atlas_manager.h"
#include "game/ui/hud/gems_collect.h"
#include "game/ui/hud/ui_feedback.h"

namespace game {
namespace {

using State = MissionsPopup::MissionRewardState;

constexpr float kCoinRange = 200.f;
constexpr float kBarTime = 0.3f;
constexpr float kFadeTime = 0.3f;

// Accepts null, so an unassigned reference can be passed straight in.
void SetActive(engine::GameObject* obj, bool on) {
  if (obj) obj->SetActive(on);
}
// Switches the whole game object of the component, not the component alone.
void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

const engine::ui::Sprite* UiSprite(const std::string& name) {
  if (auto* atlas = AtlasManager::Instance()) return atlas->GetUISprite(name);
  return engine::ui::SpriteAtlas::Instance().Find(name);
}

// Shows the coins and pays nothing: the callers pay through MissionManager, and the callback
// passed here is empty.
void FlyCoins(engine::Component* from) {
  auto* burst = GemsCollect::Instance();
  if (burst && from)
    burst->SpawnCoinsFrom(
        from->gameObject(), [] {}, kCoinRange);
}

}  // namespace

std::string_view Name(MissionsPopup::MissionRewardState state) {
  switch (state) {
    case State::Default:
      return "Default";
    case State::None:
      return "None";
    case State::Hat:
      return "Hat";
    case State::Money:
      return "Money";
    case State::OpeningBox:
      return "OpeningBox";
    case State::ChangeHat:
      return "ChangeHat";
  }
  // Reached for a value outside the enum. The switch has no default, so a compiler can warn when a
  // new state lacks its name.
  return "Unknown";
}

// --- popup

void MissionsPopup::OnEnable() {
  slotClicks_.clear();
  for (std::size_t i = 0; i < _missionPlaces.size(); ++i) {
    auto* place = _missionPlaces[i].Get();
    auto* button = place ? place->missionButton.Get() : nullptr;
    const int index = static_cast<int>(i);
    // One id per slot, with 0 where there is no button, so that slotClicks_[i] keeps matching
    // _missionPlaces[i] in OnDisable.
    slotClicks_.push_back(button ? button->OnClick().AddListener([this, index] { CollectMissionClick(index); }) : 0);
  }
}

void MissionsPopup::OnDisable() {
  for (std::size_t i = 0; i < _missionPlaces.size() && i < slotClicks_.size(); ++i) {
    auto* place = _missionPlaces[i].Get();
    if (auto* button = place ? place->missionButton.Get() : nullptr; button && slotClicks_[i] != 0)
      button->OnClick().RemoveListener(slotClicks_[i]);
  }
  slotClicks_.clear();
}

void MissionsPopup::Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) {
  GUIPopup::Show(std::move(args), immediately, std::move(action));
  mainHatCfg.reset();
  // After a Hide the state is Default, so this is a real change and the None entry runs, resetting
  // box, prize and buttons.
  SetCurrentState(State::None);
  for (int i = 0; i < static_cast<int>(_missionPlaces.size()); ++i) UpdateMissionStatusAtIndex(i);
  if (auto* root = popupRoot.Get()) {
    engine::Tween::KillTweens(root->transform());
    root->transform()->SetLocalScale(glm::vec3(0.6f));
    // OutBack overshoots 1 slightly before it settles, which gives the pop.
    engine::Tween::Scale(root->transform(), 1.f, 0.3f).SetEase(engine::Ease::OutBack).SetRealTime();
  }
}

// Setting Default also disarms what is still under way, as the zoom, clip and video callbacks look
// at the state first. The zoom tweens are not killed here but by the next None entry.
void MissionsPopup::Hide(bool immediately, Action action) {
  // Leaving without the entry of a state: the next Show enters None afresh.
  currentState = State::Default;
  StopBox();
  GUIPopup::Hide(immediately, std::move(action));
  if (auto* root = popupRoot.Get()) engine::Tween::KillTweens(root->transform());
}

void MissionsPopup::CloseClicked() {
  UiFeedback::PlayButtonClick();
  if (auto* popups = GUIPopupManager::Instance()) popups->CloseCurrentPopup();
}

int MissionsPopup::XUpCoins(float multiplier) const { return MissionManager::XUpCoins(multiplier); }

// --- slots

void MissionsPopup::UpdateMissionStatusAtIndex(int index) {
  if (index < 0 || index >= static_cast<int>(_missionPlaces.size())) return;
  auto* place = _missionPlaces[static_cast<std::size_t>(index)].Get();
  auto* missions = MissionManager::Instance();
  if (!place) return;
  const auto* list = missions ? &missions->CurrentMissions() : nullptr;
  // Slots past the mission list are hidden: 2 missions leave slot 2 dark. Without a MissionManager
  // the slot is hidden too.
  if (!list || index >= static_cast<int>(list->size())) {
    place->gameObject()->SetActive(false);
    return;
  }
  place->gameObject()->SetActive(true);
  const MissionConfig mission = (*list)[static_cast<std::size_t>(index)];
  const float progress = mission.CurrentMissionProgress();
  const int reward = XUpCoins(static_cast<float>(missions->GetRewardForDifficulty(mission.difficulty)));
  if (auto* text = place->rewardValue.Get()) text->SetText(std::to_string(reward));
  // A reference into the run-wide array, so what is written here outlives the popup. The modulo
  // keeps the index inside the three entries; a slot 3 would share entry 0.
  float& previous = previousBarProgress[static_cast<std::size_t>(index) % previousBarProgress.size()];
  // Full now and full when last shown, so there is nothing to animate. Going from 0.4 to 1 is
  // false here and lets the bar run up first.
  const bool alreadyShownDone = progress >= 1.f && previous > 0.99f;
  if (alreadyShownDone) {
    if (auto* bar = place->progress.Get()) bar->SetFillAmount(1.f);
    SetActive(place->completedRoot.Get(), true);
    SetActive(place->notCompletedRoot.Get(), false);
  } else if (auto* bar = place->progress.Get()) {
    engine::Tween::KillTweens(bar);
    // Starts from the last recorded fill, whichever way it goes: 0.4 to 1 climbs, 1 to 0 falls.
    bar->SetFillAmount(previous);
    engine::ObjectRef<MissionController> ref(place);
    // The fill is recorded and the roots are switched on arrival, so the finished look waits for
    // the full bar. The lambda keeps a reference to the slot, not the raw pointer, and writes the
    // array entry even if the slot has gone.
    engine::ui::TweenFillAmount(bar, progress, kBarTime).SetRealTime().OnComplete([ref, index, progress] {
      previousBarProgress[static_cast<std::size_t>(index) % previousBarProgress.size()] = progress;
      if (auto* p = ref.Get()) {
        SetActive(p->completedRoot.Get(), progress >= 1.f);
        SetActive(p->notCompletedRoot.Get(), progress < 1.f);
      }
    });
  } else {
    // No bar to animate, so the end state is applied at once.
    previous = progress;
    SetActive(place->completedRoot.Get(), progress >= 1.f);
    SetActive(place->notCompletedRoot.Get(), progress < 1.f);
  }
  const std::string hint = missions->GetMissionHintByType(mission, mission.NeedValue);
  if (auto* text = place->missionHint.Get()) text->SetText(hint);
  engine::Trace::Emit("mission_slot", {{"slot", index},
                                       {"type", Name(mission.Type)},
                                       {"value", mission.CurrentValue},
                                       {"need", mission.NeedValue},
                                       {"done", progress >= 1.f},
                                       {"reward", reward},
                                       {"hint", hint}});
}

void MissionsPopup::CollectMissionClick(int index) {
  auto* missions = MissionManager::Instance();
  if (!missions || index < 0 || index >= static_cast<int>(missions->CurrentMissions().size())) return;
  // An unfinished mission ignores the press, without even a click sound.
  if (missions->CurrentMissions()[static_cast<std::size_t>(index)].CurrentMissionProgress() < 1.f) return;
  UiFeedback::PlayButtonClick();
  // The manager has the last word: if it refuses, no coins fly and the slot stays as it was.
  if (!missions->CollectMissionReward(index)) return;
  UiFeedback::PlaySound("PM_MoneyClaim");
  if (index < static_cast<int>(_missionPlaces.size()))
    if (auto* place = _missionPlaces[static_cast<std::size_t>(index)].Get()) FlyCoins(place->rewardValue.Get());
  // Collecting can change the slot's mission and the completed count, so both views are read
  // again.
  UpdateMissionStatusAtIndex(index);
  CheckMissionsDoneRoot();
}

void MissionsPopup::CheckMissionsDoneRoot() {
  const int c = MissionManager::CompletedMissionCount();
  // The two tests are exact opposites for whole numbers, so one root shows at a time. With a
  // MissionsCount of 8, c = 7 still shows the checkpoints and c = 8 the final prize.
  SetActive(missionsDoneRoot.Get(), c > MissionManager::MissionsCount - 1);
  SetActive(missionNotDoneRoot.Get(), c < MissionManager::MissionsCount);
  if (c <= MissionManager::MissionsCount - 1) {
    // The first c images get the open sprite: c = 3 opens 0, 1 and 2. Once the prize view shows,
    // the sprites are left alone.
    for (std::size_t k = 0; k < completedCheckpoints.size(); ++k)
      if (auto* image = completedCheckpoints[k].Get())
        image->SetSprite(UiSprite(static_cast<int>(k) < c ? "UiLevelOpen" : "UiLevelClose"));
  }
  engine::Trace::Emit("mission_checkpoints", {{"completed", c}});
}

// --- the prize box

void MissionsPopup::CollectFinalReward() {
  if (MissionManager::CompletedMissionCount() < MissionManager::MissionsCount) return;
  UiFeedback::PlayButtonClick();
  // Further presses while a box is opening or a prize is waiting find another state and start
  // nothing.
  if (currentState == State::None) SetCurrentState(State::OpeningBox);
}

// Works once per prize: a successful video moves the state on to ChangeHat, which the test below
// rejects.
void MissionsPopup::ChangeHatClicked() {
  UiFeedback::PlayButtonClick();
  // The last missions hat has nothing to change to: no video for nothing.
  if (currentState != State::Hat || Hats().GetLockedHatsFromPage().size() < 2) return;
  engine::ObjectRef<MissionsPopup> self(this);
  TrevikAds::showRewarded(TrevikApp::AD_CHANGEHAT, [self](bool success) {
    MissionsPopup* popup = self.Get();
    // The popup went, or moved on, while the video played: the offer is gone.
    if (!popup || popup->currentState != State::Hat) return;
    if (!success) {
      // A failed video keeps the offered hat and the Hat state, so the prize can still be claimed.
      if (auto* video = popup->changeHat.Get()) video->CheckPlacement(TrevikApp::AD_CHANGEHAT, false);
      return;
    }
    // Read again, because the list may have changed during the video.
    std::vector<MissionHat> locked = popup->Hats().GetLockedHatsFromPage();
    if (locked.size() > 1 && popup->mainHatCfg) {
      // Takes the offered hat out so that the swap yields a different one: from A, B and C with A
      // offered, the draw is between B and C. Range must exclude its upper bound, as size() would
      // index past the end.
      std::erase(locked, *popup->mainHatCfg);
      if (!locked.empty())
        popup->mainHatCfg = locked[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
    }
    // The hat is replaced before the state changes, because the ChangeHat entry shows mainHatCfg.
    popup->SetCurrentState(State::ChangeHat);
    if (popup->mainHatCfg)
      Trevik::trackItemLoss(popup->mainHatCfg->name, popup->Hats().UnlockedHatsCount(), MissionHatShop::kSourceFree,
                            {{"ItemType", "Hats"}});
  });
}

void MissionsPopup::CollectRewardClicked() {
  UiFeedback::PlayButtonClick();
  // The claim button only shows over a prize; a press at any other time must not throw it away.
  if (currentState != State::Hat && currentState != State::ChangeHat && currentState != State::Money) return;
  if ((currentState == State::Hat || currentState == State::ChangeHat) && mainHatCfg) {
    // The state tells how the hat was earned: ChangeHat is reached through a video and unlocks
    // with the ads source, Hat with the free one.
    Hats().UnlockNewHat(*mainHatCfg,
                        currentState == State::ChangeHat ? MissionHatShop::kSourceAds : MissionHatShop::kSourceFree);
    if (auto* hero = PlayerController::Instance()) hero->UpdateOutfit();
    engine::Trace::Emit("mission_prize", {{"kind", "hat"}, {"hat", mainHatCfg->name}});
  } else if (currentState == State::Money) {
    // The coins start from the money text while it is still shown; entering None hides its root.
    FlyCoins(moneyRewardCount.Get());
    UiFeedback::PlaySound("PM_MoneyClaim");
    // Paid before None, whose entry sets finalCoins back to 0.
    if (auto* missions = MissionManager::Instance()) missions->CollectFinalMoney(finalCoins);
    SetCurrentState(State::None);
    return;
  }
  // Also runs before None, so that the completed count read by that entry is taken after the prize
  // is collected.
  if (auto* missions = MissionManager::Instance()) missions->CollectFinalReward();
  SetCurrentState(State::None);
}

void MissionsPopup::SetCurrentState(MissionRewardState state) {
  if (state == currentState) return;
  // Set before the entry runs, because an entry can move on to another state within this call and
  // the checks on the way read currentState.
  currentState = state;
  TraceState();
  switch (state) {
    case State::Default:
      break;
    case State::None:
      CheckMissionsDoneRoot();
      finalCoins = 0;
      mainHatCfg.reset();
      if (auto* placer = hatMeshPlacer.Get()) Hats().ShowHat(*placer, nullptr);
      if (auto* zoom = zoomRoot.Get()) {
        // The scale tween sits on the transform and the position tween on the rect transform, so
        // both are killed before the rest pose is set; a live one would pull it away again.
        engine::Tween::KillTweens(zoom->transform());
        engine::Tween::KillTweens(zoom);
        // The vec2 drops z: (0, -44, -220) gives (0, -44).
        zoom->SetAnchoredPosition(glm::vec2(giftZoomPos));
        zoom->transform()->SetLocalScale(giftZoomScale);
      }
      HideVideoButton();
      SetActive(claimBtn.Get(), false);
      SetActive(moneyRewardRoot.Get(), false);
      if (auto* fade = fadeImage.Get()) {
        engine::Tween::KillTweens(fade);
        fade->gameObject()->SetActive(false);
      }
      PlayIdle();
      break;
    case State::OpeningBox:
      HideVideoButton();
      SetActive(claimBtn.Get(), false);
      SetActive(moneyRewardRoot.Get(), false);
      StopBox();
      if (auto* fade = fadeImage.Get()) {
        fade->SetAlpha(0.f);
        // The fade stays up through the prize states and is taken down by the None entry.
        fade->gameObject()->SetActive(true);
        engine::ui::TweenAlpha(fade, 1.f, kFadeTime).SetRealTime();
      }
      if (auto* zoom = zoomRoot.Get()) {
        engine::Tween::KillTweens(zoom->transform());
        engine::Tween::KillTweens(zoom);
        engine::ObjectRef<MissionsPopup> self(this);
        // With the default rest pose the root rises from (0, -44) to (0, 76) and grows from 100 to
        // 125 in the same half second. The completion hangs on one of the two tweens, so the prize
        // is chosen once.
        engine::ui::TweenAnchoredPosition(zoom, glm::vec2(giftZoomPos) + glm::vec2(0.f, 120.f), zoomClip)
            .SetEase(engine::Ease::OutCubic)
            .SetRealTime();
        engine::Tween::Scale(zoom->transform(), giftZoomScale * 1.25f, zoomClip)
            .SetEase(engine::Ease::OutCubic)
            .SetRealTime()
            .OnComplete([self] {
              if (auto* p = self.Get(); p && p->currentState == State::OpeningBox) p->OnZoomEnd();
            });
      } else {
        // Without a zoom root the prize is chosen at once, inside this call. The nested
        // SetCurrentState finishes first, so code added after this would run in the new state.
        OnZoomEnd();
      }
      break;
    case State::Hat:
      UiFeedback::PlaySound("PM_MissionReward");
      PlayBox(openHat, State::Hat, &MissionsPopup::OnOpenHatEnd);
      break;
    case State::Money:
      UiFeedback::PlaySound("PM_MissionReward");
      PlayBox(openMoney, State::Money, &MissionsPopup::OnOpenMoneyEnd);
      break;
    case State::ChangeHat:
      HideVideoButton();
      SetActive(claimBtn.Get(), false);
      SetActive(moneyRewardRoot.Get(), false);
      ShowHatMesh();
      UiFeedback::PlaySound("PM_MissionReward");
      // Reuses the hat clip but ends in OnChangeHatEnd, which offers no further video.
      PlayBox(openHat, State::ChangeHat, &MissionsPopup::OnChangeHatEnd);
      break;
  }
}

void MissionsPopup::TraceState() { engine::Trace::Emit("missions_popup_state", {{"state", Name(currentState)}}); }

void MissionsPopup::OnZoomEnd() {
  if (auto* zoom = zoomRoot.Get()) {
    engine::Tween::KillTweens(zoom->transform());
    engine::Tween::KillTweens(zoom);
  }
  ChoosePrize();
}

void MissionsPopup::ChoosePrize() {
  if (currentState != State::OpeningBox) return;
  UiFeedback::PlayVibro(engine::HapticPattern::Failure);
  const std::vector<MissionHat> locked = Hats().GetLockedHatsFromPage();
  if (locked.empty()) {
    SetCurrentState(State::Money);
    return;
  }
  // Chosen and placed before entering Hat, whose entry plays the clip without placing a mesh
  // itself.
  mainHatCfg = locked[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
  ShowHatMesh();
  SetCurrentState(State::Hat);
}

void MissionsPopup::OnOpenHatEnd() {
  StopBox();
  OfferHat();
}

void MissionsPopup::OfferHat() {
  if (currentState != State::Hat) return;
  UiFeedback::PlayVibro(engine::HapticPattern::HeavyImpact);
  // The offered hat is still locked and so counts itself: a list of 1 leaves nothing to swap to,
  // and no video is offered.
  if (Hats().GetLockedHatsFromPage().size() > 1) {
    if (auto* video = changeHat.Get()) video->CheckPlacement(TrevikApp::AD_CHANGEHAT, false);
  }
  SetActive(claimBtn.Get(), true);
  SetActive(moneyRewardRoot.Get(), false);
  engine::Trace::Emit("mission_prize_offer", {{"kind", "hat"}, {"hat", mainHatCfg ? mainHatCfg->name : ""}});
}

void MissionsPopup::OnOpenMoneyEnd() {
  StopBox();
  HideVideoButton();
  SetActive(claimBtn.Get(), true);
  SetActive(moneyRewardRoot.Get(), true);
  // Computed once here and kept, so the claim pays the number shown.
  finalCoins = XUpCoins(static_cast<float>(Trevik::gameConfig().missionFinalMoney));
  if (auto* text = moneyRewardCount.Get()) text->SetText("+" + std::to_string(finalCoins));
  engine::Trace::Emit("mission_prize_offer", {{"kind", "coins"}, {"coins", finalCoins}});
}

void MissionsPopup::OnChangeHatEnd() {
  StopBox();
  SetActive(claimBtn.Get(), true);
  engine::Trace::Emit("mission_prize_offer", {{"kind", "hat"}, {"hat", mainHatCfg ? mainHatCfg->name : ""}});
}

void MissionsPopup::ShowHatMesh() {
  auto* placer = hatMeshPlacer.Get();
  if (!placer) return;
  Hats().ShowHat(*placer, mainHatCfg ? &*mainHatCfg : nullptr);
}

void MissionsPopup::HideVideoButton() {
  auto* video = changeHat.Get();
  if (!video) return;
  // Without a placement a later readiness refresh cannot bring the button back.
  video->currentPlacement.clear();
  video->SetButtonState(false);
}

// The box's clips are tweens on the box and its lid; the clip's end runs only while the state
// that played it is still current.
void MissionsPopup::PlayBox(float seconds, MissionRewardState during, void (MissionsPopup::*onEnd)()) {
  // Stops the clip before it, so that two end timers do not run side by side.
  StopBox();
  engine::ObjectRef<MissionsPopup> self(this);
  auto end = [self, during, onEnd] {
    if (auto* p = self.Get(); p && p->currentState == during) (p->*onEnd)();
  };
  auto* box = priceBox.Get();
  if (!box) {
    // An empty 0 to 1 tween serves as a timer, so the state moves on after the same time without a
    // box. Its target is the popup, which is why StopBox kills tweens on this too.
    engine::Tween::Float(0.f, 1.f, seconds, [](float) {}).SetTarget(this).SetRealTime().OnComplete(end);
    return;
  }
  box->transform()->SetLocalScale(glm::vec3(1.f));
  // The punch takes 60 percent of the clip, 0.48 s of 0.8, while the lid and the timer use all of
  // it.
  engine::Tween::PunchScale(box->transform(), glm::vec3(0.25f), seconds * 0.6f).SetRealTime();
  if (auto* lid = priceBoxLid.Get()) {
    lid->gameObject()->SetActive(true);
    lid->SetAnchoredPosition(lidRestPos);
    engine::ui::TweenAnchoredPosition(lid, lidRestPos + glm::vec2(60.f, 220.f), seconds)
        .SetEase(engine::Ease::OutCubic)
        .SetRealTime();
  }
  // The same kind of timer ends the clip here, so the end does not depend on a lid being there.
  engine::Tween::Float(0.f, 1.f, seconds, [](float) {}).SetTarget(box).SetRealTime().OnComplete(end);
}

void MissionsPopup::PlayIdle() {
  StopBox();
  if (auto* lid = priceBoxLid.Get()) {
    lid->gameObject()->SetActive(true);
    // StopBox leaves the lid where the opening took it, so the closed look is restored here.
    lid->SetAnchoredPosition(lidRestPos);
  }
  // Half of idleClip goes up to 1.06 and half back, 0.3 s each by default. The loop has no end of
  // its own; StopBox ends it.
  if (auto* box = priceBox.Get())
    engine::Tween::Scale(box->transform(), 1.06f, idleClip * 0.5f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetRealTime();
}

void MissionsPopup::StopBox() {
  engine::Tween::KillTweens(this);
  if (auto* box = priceBox.Get()) {
    engine::Tween::KillTweens(box);
    engine::Tween::KillTweens(box->transform());
    // A bob or punch that is cut short can leave the box off its size, so the scale goes back to
    // 1.
    box->transform()->SetLocalScale(glm::vec3(1.f));
  }
  if (auto* lid = priceBoxLid.Get()) engine::Tween::KillTweens(lid);
}

}  // namespace game
