/*
 * Runs the main screen's two looks, the pre-game menu and the in-run display, and switches between
 * them. Show resets the flags, lays out the menu, checks the wish and then fades in; the start
 * hint waits for both the fade and a built level. The first accepted swipe flips to the run
 * display, where level events drive the power and rage bars and later hand over to the finale
 * screens. Upgrades, popups and the small advert hang off the menu. A few flags and one progress
 * routine carry state between these steps.
 */
#include "game/ui/screens/main_screen.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tweens.h"
#include "game/character/players_character.h"
#include "game/core/extension_methods.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/progression/wish_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/services/game_helper_manager.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/hud/atlas_manager.h"
#include "game/ui/hud/power_bar_juice.h"
#include "game/ui/hud/tip_tween.h"
#include "game/ui/hud/ui_feedback.h"
#include "game/progression/mission_manager.h"
#include "game/progression/offline_reward.h"
#include "game/progression/rank_manager.h"
#include "game/ui/hud/rank_controller.h"
#include "game/ui/popups/rank_popup.h"


namespace game {
namespace {

constexpr const char* kMiniVideo = "mini_video";
// Anchored positions for the slides. Each pair shares its y, so the widgets move sideways: the
// upgrade buttons hide by going from x -135 to 170, the heroes button from -170 to -450, the rage
// bar from 0 to -300.
const glm::vec2 kUpgradeShown{-135.f, 28.f};
const glm::vec2 kUpgradeHidden{170.f, 28.f};
const glm::vec2 kHeroesShown{-170.f, 28.f};
const glm::vec2 kHeroesHidden{-450.f, 28.f};
const glm::vec2 kRageShown{0.f, 0.f};
const glm::vec2 kRageHidden{-300.f, 0.f};

// The widget helpers below accept null, because a scene reference may be unset; a null widget then
// skips its step instead of needing a check at the call.
engine::GameObject* ObjOf(engine::Component* c) { return c ? c->gameObject() : nullptr; }

void SetActive(engine::GameObject* obj, bool on) {
  if (obj) obj->SetActive(on);
}
void SetActive(engine::Component* c, bool on) { SetActive(ObjOf(c), on); }

void SetScale(engine::GameObject* obj, float s) {
  if (obj) obj->transform()->SetLocalScale(glm::vec3(s));
}
void SetScale(engine::Component* c, float s) { SetScale(ObjOf(c), s); }

// Scale and position tweens live on the transform and the rect; a face change cancels both.
void KillTweensOf(engine::GameObject* obj) {
  if (!obj) return;
  engine::Tween::KillTweens(obj->transform());
  if (auto* rect = obj->GetComponent<engine::ui::RectTransform>()) engine::Tween::KillTweens(rect);
}
void KillTweensOf(engine::Component* c) { KillTweensOf(ObjOf(c)); }

// Returns an empty tween for a null object, which lets the callers below chain OnComplete without
// testing the widget first.
engine::Tween ScaleTo(engine::GameObject* obj, float s, float time, engine::Ease ease) {
  if (!obj) return {};
  return engine::Tween::Scale(obj->transform(), s, time).SetEase(ease);
}
engine::Tween ScaleTo(engine::Component* c, float s, float time, engine::Ease ease) {
  return ScaleTo(ObjOf(c), s, time, ease);
}

engine::Tween MoveTo(engine::ui::RectTransform* rect, glm::vec2 to, float time, engine::Ease ease) {
  if (!rect) return {};
  return engine::ui::TweenAnchoredPosition(rect, to, time).SetEase(ease);
}

void SetText(engine::ui::Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

// Falls back to the engine's shared atlas when the scene has no AtlasManager, so icons can still
// resolve.
const engine::ui::Sprite* UiSprite(const std::string& name) {
  if (auto* atlas = AtlasManager::Instance()) return atlas->GetUISprite(name);
  return engine::ui::SpriteAtlas::Instance().Find(name);
}

engine::Camera* MainGameCamera() {
  auto* cameras = GameCameraController::Instance();
  return cameras ? cameras->MainCamera() : nullptr;
}

// Without a popup manager the answer is false, so swipes and the advert are not held back.
bool AnyPopupOpen() {
  auto* popups = GUIPopupManager::Instance();
  return popups && popups->IsAnyPopupActive();
}

void ShowPopup(PopupId id, std::shared_ptr<PopupArgs> args = {}) {
  if (auto* popups = GUIPopupManager::Instance()) popups->ShowPopupWithId(id, std::move(args));
}

int BodyLevel() { return UpgradeManager::XUpBody(); }

}  // namespace

// Decides which face and hint the two buttons get, from the levels p, x and b, the costs and the
// wallet. With p 6, x 7, vidBtnLevels 5, costs 300 and 80 and 100 coins, power turns to video and
// keeps its hint because 7 > 6, while the x button stays on money and hints if b is below
// kBodyLevels, since 80 <= 100.
UpgradeButtonsPlan PlanUpgradeButtons(int p, int x, int b, float costP, float costX, int coins, int vidBtnLevels) {
  UpgradeButtonsPlan plan;
  plan.powerHint = x > p;
  plan.xHint = b < MainScreen::kBodyLevels;
  const float wallet = static_cast<float>(coins);
  // Both levels must pass the limit, so at p 9 and x 5 with a limit of 5 neither button offers a
  // video, however short the wallet is.
  if (p > vidBtnLevels && x > vidBtnLevels) {
    plan.powerVideo = costP > wallet;
    plan.xVideo = costX > wallet;
  }
  // A video button needs no coins, so its hint stands; a money one only when it can be paid.
  if (!plan.powerVideo) plan.powerHint = plan.powerHint && costP <= wallet;
  if (!plan.xVideo) plan.xHint = plan.xHint && costX <= wallet;
  return plan;
}

// Walks the entries while amount is above their progressValue and returns the last one passed, so
// the list must be in ascending order. With thresholds 0, 0.3 and 0.6 an amount of 0.5 passes the
// first two and gives 1. The comparison is strict: an amount equal to the first threshold or below
// it gives -1, as does an empty list.
int SizeTextIndex(const std::vector<UICharacterSizeText>& sizeText, float amount) {
  int index = -1;
  for (std::size_t i = 0; i < sizeText.size() && amount > sizeText[i].progressValue; ++i) index = static_cast<int>(i);
  return index;
}

// --- GUIScreen

void MainScreen::OnEnable() {
  // Room for any caption key ("combo_<type>_<n>") before the run starts, not at the first combo.
  comboKey_.reserve(48);
  // These subscriptions last until OnDisable, except the swipe one, which OnFirstSwipe drops once
  // a run has started.
  swipeSub_ = PlayersCharacter::OnFirstSwipe.Subscribe(this, &MainScreen::OnFirstSwipe);
  // The event carries just the amount, so the lambda supplies instant = false and the bar glides
  // to its new value.
  powerSub_ = LevelData::OnPowerProgressChanged.Subscribe([this](float amount) { OnPowerProgressChanged(amount, false); });
  rageSub_ = LevelData::OnRageProgressChanged.Subscribe(this, &MainScreen::OnRageProgressChanged);
  stateSub_ = LevelData::OnLevelStateChanged.Subscribe(this, &MainScreen::OnLevelStateChanged);
  rageActiveSub_ = PlayersCharacter::OnRageActivated.Subscribe(this, &MainScreen::OnRageActivated);
  perfectSub_ = PlayerController::OnShowPerfectText.Subscribe(this, &MainScreen::OnShowPerfectText);
  loadedSub_ = LevelManager::OnLevelLoaded.Subscribe(this, &MainScreen::OnLevelLoaded);
  upgradeSub_ = UpgradeManager::OnUpgradeUp.Subscribe(this, &MainScreen::UpdateUpgradeButtons);
  bodySub_ = UpgradeManager::OnUpBody.Subscribe(this, &MainScreen::OnUpgradeUpBody);
  popupSub_ = GUIPopupManager::OnPopupClosed.Subscribe(this, &MainScreen::OnPopupClose);
}

// Resetting the handles keeps a disabled screen from being called back; a later OnEnable
// subscribes afresh.
void MainScreen::OnDisable() {
  for (auto* sub : {&swipeSub_, &powerSub_, &rageSub_, &stateSub_, &rageActiveSub_, &perfectSub_, &loadedSub_,
                    &upgradeSub_, &bodySub_, &coinsSub_, &popupSub_})
    sub->Reset();
  StopProgress();
}

// The flags go down before the base Show and the layout, because DisplayHint reads them and a hint
// must not appear behind the fade. The wish check comes last: with no popup to open it runs FadeIn
// at once, and by then the widgets are laid out.
void MainScreen::Show(bool immediately, Action action) {
  fadeComplete = false;
  generatorReady = false;
  isClick = false;
  // A level that finished loading before we were shown counts as loaded: its OnLevelLoaded has
  // already gone by, and waiting for it would keep the start hint away for good.
  if (auto* levels = LevelManager::Instance()) {
    const LevelData* data = levels->CurrentLevelData();
    // NotStarted shuts out a level that was already run: its generator may be ready, but the hint
    // should then wait for the next OnLevelLoaded.
    generatorReady = levels->IsGeneratorReady() && data && data->LevelState() == LevelDataState::NotStarted;
  }
  GUIScreen::Show(immediately, std::move(action));
  auto* missions = MissionManager::Instance();
  SetActive(missionRoot.Get(), missions && missions->IsMissionsAvailable());
  UpdateMissionMarker();
  ShowPreGameScreen(true);
  UpdateUpgradeButtons();
  OnUpgradeUpBody();
  const int level = PlayerManager::PlayerLevel();
  SetText(levelText.Get(), ExtensionMethods::Translate("关卡 " + std::to_string(level), "level_x", level));
  if (auto* bar = progressBar.Get()) bar->SetFillAmount(0.f);
  CheckWishStatus([this] { FadeIn(); });
}

// Ends the position follower and the advert, then hides. AfterHide runs with the caller's
// follow-up when the base hide calls back.
void MainScreen::Hide(bool immediately, Action action) {
  StopProgress();
  CloseMiniVideoAd();
  // hidePending_ guards the single hideAction_ slot. A second hide that comes while the first is
  // pending must not overwrite that follow-up, so it carries its own action in the lambda at the
  // bottom.
  if (!hidePending_) {
    // One hide at a time holds its follow-up here, so the callback carries only `this`.
    hidePending_ = true;
    hideAction_ = std::move(action);
    GUIScreen::Hide(immediately, [this] {
      // The slot is freed and emptied before AfterHide runs, so a follow-up that hides the screen
      // again finds it ready for use.
      hidePending_ = false;
      Action then = std::move(hideAction_);
      hideAction_ = nullptr;
      AfterHide(then);
    });
    return;
  }
  GUIScreen::Hide(immediately, [this, action = std::move(action)] { AfterHide(action); });
}

// The follow-up runs first, then the cover goes back to full opacity, ready for the next FadeIn to
// clear.
void MainScreen::AfterHide(const Action& action) {
  if (action) action();
  if (auto* fade = fakeFade.Get()) {
    fade->SetAlpha(1.f);
    fade->gameObject()->SetActive(true);
  }
}

// --- pre-game steps

bool MainScreen::ShowSaveNotice() {
  engine::ui::RectTransform* toast = saveNotice.Get();
  // The toast is checked before TakeNotice, so a scene without one does not take a notice it
  // cannot show.
  if (!toast) return false;
  const std::string notice = engine::Prefs::TakeNotice();
  if (notice.empty()) return false;
  // Written in English by the store; the translator shows it in the player's language.
  SetText(saveNoticeText.Get(), notice);
  engine::Transform* t = toast->transform();
  engine::Tween::KillTweens(t);
  t->SetLocalScale(glm::vec3(0.f));
  toast->gameObject()->SetActive(true);
  // Both scale tweens are set up now on the same transform; the closing one waits
  // kSaveNoticeSeconds, which therefore includes the 0.3 s pop-in. Its callback holds a reference
  // to the toast and checks it, as the toast may be gone by then.
  engine::Tween::Scale(t, 1.f, 0.3f).SetEase(engine::Ease::OutBack).SetRealTime();
  engine::ObjectRef<engine::ui::RectTransform> ref(toast);
  engine::Tween::Scale(t, 0.f, 0.25f)
      .SetEase(engine::Ease::InBack)
      .SetDelay(kSaveNoticeSeconds)
      .SetRealTime()
      .OnComplete([ref] {
        if (auto* r = ref.Get()) r->gameObject()->SetActive(false);
      });
  if (engine::Trace::Enabled()) engine::Trace::Emit("save_notice", {{"text", notice}});
  return true;
}

// Clears the cover and then lets the hint and the missions appear. fadeComplete is set just before
// DisplayHint, which would otherwise return at once. With no cover in the scene the same three
// steps run straight away.
void MainScreen::FadeIn() {
  ShowSaveNotice();
  auto* fade = fakeFade.Get();
  // The promotion waits for the main screen: it plays as the level comes into view.
  OfferRankUp();
  if (!fade) {
    fadeComplete = true;
    DisplayHint();
    DisplayMissions();
    return;
  }
  fade->gameObject()->SetActive(true);
  fade->SetAlpha(1.f);
  engine::Tween::KillTweens(fade);
  engine::ui::TweenAlpha(fade, 0.f, fadeTime).SetEase(fadeCurve).OnComplete([this] {
    if (auto* f = fakeFade.Get()) f->gameObject()->SetActive(false);
    fadeComplete = true;
    DisplayHint();
    DisplayMissions();
  });
}

// Called both by the end of the fade and by OnLevelLoaded; whichever comes second finds both flags
// set and shows the hint. The tweens are cancelled and the scale set to 0 first, so a repeated
// call restarts the pop-in.
void MainScreen::DisplayHint() {
  if (!generatorReady || !fadeComplete) return;
  auto* hint = hintRoot.Get();
  if (!hint) return;
  KillTweensOf(hint);
  SetScale(hint, 0.f);
  hint->SetActive(true);
  ScaleTo(hint, 1.f, 0.3f, engine::Ease::OutBack);
}

void MainScreen::OnLevelLoaded() {
  generatorReady = true;
  DisplayHint();
}

// Opens the heroes popup for a wish when none is set, some progress is below full and a next
// character can be unlocked, at odd levels from 3 on: 3, 5 and 7 qualify, 4 does not. The callback
// then travels with the popup, so FadeIn waits for it; in the other cases it runs here at once.
void MainScreen::CheckWishStatus(Action callback) {
  WishManager* wish = WishManager::Instance();
  UpgradeManager* upgrades = UpgradeManager::Instance();
  const int level = PlayerManager::PlayerLevel();
  const bool choose = wish && !wish->HasTarget() && level >= 3 && level % 2 == 1 && wish->AnyProgressBelowFull() &&
                      upgrades && upgrades->IsNextCharUnlockAvailable();
  if (choose) {
    engine::Log::Info("当前没有许愿目标，打开皮肤界面");
    // While HeroGuide2OnOff is 0 the popup is skipped and the callback below runs instead.
    if (Get(Keys::HeroGuide2OnOff) != 0) {
      auto args = std::make_shared<PopupArgs>();
      args->NeedWish = true;
      args->CallBack = std::move(callback);
      ShowPopup(PopupId::HeroesPopup, std::move(args));
      return;
    }
  }
  if (callback) callback();
}

// Lets one thing at most open itself after the fade. The offline reward goes first, and when it
// takes the screen the missions popup stays shut; otherwise a finished mission (progress 1 or
// more) or a full completed count opens it. A forceMissionsPopup other than 1 turns off both, the
// offline check included.
void MainScreen::DisplayMissions() {
  if (Trevik::gameConfig().forceMissionsPopup != 1) return;
  auto* missions = MissionManager::Instance();
  bool missionDone = false;
  if (missions && missions->IsMissionsAvailable())
    for (const auto& m : missions->CurrentMissions()) missionDone = missionDone || m.CurrentMissionProgress() >= 1.f;
  if (CheckOfflineReward()) return;
  if (missionDone || MissionManager::CompletedMissionCount() >= MissionManager::MissionsCount) OnMissionsBtnClick();
}

// The marker needs missions to be available and a reward waiting; it is refreshed on Show and when
// the missions popup closes.
void MainScreen::UpdateMissionMarker() {
  auto* missions = MissionManager::Instance();
  const bool waiting = missions && missions->IsMissionsAvailable() && missions->HasRewardWaiting();
  SetActive(missionMarker.Get(), waiting);
  if (engine::Trace::Enabled()) engine::Trace::Emit("missions_button", {{"shown", missions && missions->IsMissionsAvailable()}, {"marker", waiting}});
}

// True means the offline panel took the screen, which tells DisplayMissions to stand back.
bool MainScreen::CheckOfflineReward() {
  // The panel's own reward works out the time away and shows itself only when there is any.
  if (auto* panel = offlineRewardPanel.Get()) {
    if (auto* reward = panel->GetComponent<OfflineReward>()) return reward->CheckOfflineReward();
  }
  // Without that component the panel opens once, from level 4 on; OfflineIsShow is then stored so
  // later calls return false.
  if (Get(Keys::OfflineIsShow) != 0 || PlayerManager::PlayerLevel() < 4) return false;
  engine::Log::Info("第一次开启离线收益");
  SetActive(offlineRewardPanel.Get(), true);
  Set(Keys::OfflineIsShow, 1);
  return true;
}

// --- faces

void MainScreen::SetFace(const char* face) {
  face_ = face;
  if (engine::Trace::Enabled()) engine::Trace::Emit("main_face", {{"face", face}});
}

// Called at the start of a face change, so a tween left by the old face cannot go on moving a
// widget that the new face has just placed.
void MainScreen::KillWidgetTweens() {
  KillTweensOf(hintRoot.Get());
  KillTweensOf(progressRoot.Get());
  KillTweensOf(rageRoot.Get());
  KillTweensOf(perfectRoot.Get());
  KillTweensOf(levelText.Get());
  KillTweensOf(upgradeButtonsRoot.Get());
  KillTweensOf(heroesPopupRoot.Get());
  KillTweensOf(worldProgress.Get());
}

namespace {

// One widget of a face: shown or hidden, and the scale it is set to (a pop-in starts from 0).
struct WidgetFace {
  engine::GameObject* widget;
  bool active;
  std::optional<float> scale;
};

// Scale goes first, so a widget that pops in is already at 0 when it turns active and does not
// flash at its old size.
void ApplyFace(std::span<const WidgetFace> faces) {
  for (const WidgetFace& f : faces) {
    if (f.scale) SetScale(f.widget, *f.scale);
    SetActive(f.widget, f.active);
  }
}

// A progression button sliding in from the screen's side.
struct SlideIn {
  engine::ui::RectTransform* rect;
  glm::vec2 from;
  glm::vec2 to;
};

}  // namespace

// Lays out the menu, or with show false passes on to the run face. Old tweens and the position
// follower stop in both cases. The common widgets are set first; level 1 then hides the
// progression widgets and returns, and from level 2 the buttons slide in and the world progress
// pops up.
void MainScreen::ShowPreGameScreen(bool show) {
  KillWidgetTweens();
  StopProgress();
  const int level = PlayerManager::PlayerLevel();
  if (!show) {
    ShowRunFace(level);
    return;
  }

  // Read once, before the code below may store 1. On the visit that first shows the guide it is 0,
  // so no advert starts; on later visits it is 1 and the advert routine runs.
  const int guide = Get(Keys::GuideOnOff);
  if (guide == 1) {
    if (auto* helper = GameHelperManager::Instance()) helper->isShowingMiniVideo = true;
    // The earlier routine is stopped first, so two quick calls cannot leave two delayed adverts
    // running.
    StopRoutine(adsRoutine);
    adsRoutine = StartRoutine(OpenMiniVideo());
  }
  const WidgetFace kPreGame[] = {
      {hintRoot.Get(), false, 0.f},
      {coinsRoot.Get(), true, std::nullopt},
      {settingsRoot.Get(), true, std::nullopt},
      {ObjOf(progressRoot.Get()), false, 0.f},
      {ObjOf(rageRoot.Get()), false, std::nullopt},
      {ObjOf(levelText.Get()), false, 0.f},
      {perfectRoot.Get(), false, 0.f},
  };
  ApplyFace(kPreGame);
  // The rage bar is parked at its hidden position, where ShowRunFace starts its slide.
  if (auto* rage = rageRoot.Get()) rage->SetAnchoredPosition(kRageHidden);
  OnRageActivated(false);

  if (level < 2) {
    // The first level is played before any progression is offered.
    const WidgetFace kFirstLevel[] = {
        {ObjOf(upgradeButtonsRoot.Get()), false, std::nullopt},
        {ObjOf(heroesPopupRoot.Get()), false, std::nullopt},
        {ObjOf(worldProgress.Get()), false, std::nullopt},
        {rankBadge.Get(), false, std::nullopt},
    };
    ApplyFace(kFirstLevel);
    SetFace("pregame");
    return;
  }
  if (guide == 0) {
    SetActive(guideRoot.Get(), true);
    Set(Keys::GuideOnOff, 1);
  }
  const SlideIn kSlideIns[] = {
      {upgradeButtonsRoot.Get(), kUpgradeHidden, kUpgradeShown},
      {heroesPopupRoot.Get(), kHeroesHidden, kHeroesShown},
  };
  for (const SlideIn& slide : kSlideIns) {
    if (!slide.rect) continue;
    // Placed at the hidden end before being activated, so the slide starts there even when the
    // last run left the button elsewhere.
    slide.rect->SetAnchoredPosition(slide.from);
    slide.rect->gameObject()->SetActive(true);
    MoveTo(slide.rect, slide.to, 0.3f, engine::Ease::OutBack);
  }
  if (auto* world = worldProgress.Get()) {
    SetScale(world, 0.f);
    world->gameObject()->SetActive(true);
    world->DisplayProgress();
    ScaleTo(world, 1.f, 0.3f, engine::Ease::OutBack);
  }
  SetActive(rankBadge.Get(), RankManager::IsRanksEnabled());
  if (auto* badge = rankBadge.Get(); badge && RankManager::IsRanksEnabled())
    if (auto* controller = badge->GetComponent<RankController>()) controller->ShowRank();
  SetFace("pregame");
}

// Clears the menu and brings in the run widgets, using tween completions to order the steps: a
// widget that animates out is switched off after its tween has ended, since switching it off now
// would cut the animation.
void MainScreen::ShowRunFace(int level) {
  engine::Log::Info("关闭互推");
  CloseMiniVideoAd();

  auto showLevelCaption = [this] {
    if (auto* caption = levelText.Get()) {
      caption->gameObject()->SetActive(true);
      ScaleTo(caption, 1.f, 0.3f, engine::Ease::OutBack);
    }
  };
  // The level caption appears after the world progress has shrunk away, so one replaces the other;
  // when the world progress is absent or inactive, as at level 1, the caption comes at once.
  if (auto* world = worldProgress.Get(); world && world->gameObject()->ActiveSelf()) {
    ScaleTo(world, 0.f, 0.3f, engine::Ease::InBack).OnComplete([this, showLevelCaption] {
      SetActive(worldProgress.Get(), false);
      showLevelCaption();
    });
  } else {
    SetActive(world, false);
    showLevelCaption();
  }
  HideUpgradeHints();
  SetActive(coinsRoot.Get(), false);
  SetActive(settingsRoot.Get(), false);
  // The steering guide has done its job once the player steers; the rank badge belongs to the
  // pre-game face like the buttons around it.
  SetActive(guideRoot.Get(), false);
  SetActive(rankBadge.Get(), false);
  ScaleTo(hintRoot.Get(), 0.f, 0.3f, engine::Ease::InBack).OnComplete([this] { SetActive(hintRoot.Get(), false); });

  // The buttons were not shown at level 1, so there is nothing to slide out. The rage bar's entry
  // hangs on the end of the heroes button's exit, so at level 1 it stays hidden.
  if (level > 1) {
    MoveTo(heroesPopupRoot.Get(), kHeroesHidden, 0.3f, engine::Ease::OutBack).OnComplete([this] {
      SetActive(heroesPopupRoot.Get(), false);
      if (auto* rage = rageRoot.Get()) {
        rage->gameObject()->SetActive(true);
        MoveTo(rage, kRageShown, 0.3f, engine::Ease::OutBack);
      }
    });
    MoveTo(upgradeButtonsRoot.Get(), kUpgradeHidden, 0.3f, engine::Ease::OutBack).OnComplete([this] {
      SetActive(upgradeButtonsRoot.Get(), false);
    });
  }

  auto* levels = LevelManager::Instance();
  LevelData* data = levels ? levels->CurrentLevelData() : nullptr;
  // A level that ends in Bonus runs without the power bar. With no level data the bar is shown.
  if (!data || data->FinishType != SequenceName::Bonus) {
    SetActive(progressRoot.Get(), true);
    ScaleTo(progressRoot.Get(), 1.f, 0.3f, engine::Ease::OutBack);
  }
  progressRoutine = StartRoutine(ProgressFollower());

  SetActive(sizeTextInput.Get(), true);
  // Bars take fractions: power 30 of a maximum 120 gives 0.25. instant is true here so that the
  // bar starts at its value instead of gliding up from the 0 that Show set.
  if (data) {
    OnPowerProgressChanged(data->CurrentPower / data->PowerValueMax, true);
    OnRageProgressChanged(data->CurrentRage / data->RageValueMax);
  }
  SetFace("run");
}

// The pulse may be stopped in mid-swing, so the scale is put back to 1 for the next time the hint
// is shown.
void MainScreen::HideUpgradeHints() {
  for (auto* hint : {powerHint.Get(), xHint.Get()}) {
    if (!hint) continue;
    KillTweensOf(hint);
    hint->SetActive(false);
    SetScale(hint, 1.f);
  }
}

void MainScreen::OnFirstSwipe() {
  // The offline reward is a panel, not a managed popup, but it stands in front of the road just
  // the same: a swipe across it must not start the run behind it.
  const engine::GameObject* offline = offlineRewardPanel.Get();
  if (AnyPopupOpen() || (offline && offline->ActiveInHierarchy())) return;
  auto* player = PlayerController::Instance();
  // StartLevelClicked can refuse. The subscription is dropped only after it accepts, so a refused
  // or blocked swipe leaves the next one able to start the run.
  if (!player || !player->StartLevelClicked()) return;
  ShowPreGameScreen(false);
  swipeSub_.Reset();
}

void MainScreen::StopProgress() { StopRoutine(progressRoutine); }

// Runs until it is stopped from outside. The player, the camera and the canvas are looked up again
// on each frame, so one that is missing costs that frame's move and not the routine.
engine::Routine MainScreen::ProgressFollower() {
  while (true) {
    auto* player = PlayerController::Instance();
    auto* camera = MainGameCamera();
    auto* screens = GUIScreenManager::Instance();
    auto* canvas = screens ? screens->GuiCanvas() : nullptr;
    if (player && camera && canvas) {
      // When the hero's point has no place on the canvas the result is empty and the bar stays
      // where it was.
      if (auto at = canvas->WorldToCanvas(camera->ViewProjection(), player->ProgressPos()))
        if (auto* root = progressRoot.Get()) {
          // Kept on screen when the hero runs along the kerb.
          auto* juice = root->gameObject()->GetComponent<PowerBarJuice>();
          root->SetAnchoredPosition(juice ? juice->Place(*at, canvas->Size()) : *at);
        }
    }
    co_await engine::NextFrame();
  }
}

void MainScreen::OnPowerProgressChanged(float amount, bool instant) {
  if (auto* bar = progressBar.Get()) {
    if (instant) {
      bar->SetFillAmount(amount);
    } else {
      // Cancelling the previous fill tween keeps quick gains from leaving several tweens pulling
      // on one bar.
      engine::Tween::KillTweens(bar);
      engine::ui::TweenFillAmount(bar, amount, 0.1f).SetEase(engine::Ease::InCubic);
    }
  }
  const int i = SizeTextIndex(sizeText, amount);
  // An amount that passes no entry leaves the caption as it is. Comparing texts also keeps the
  // bounce for real changes, since this runs on each power event.
  if (i < 0 || sizeText[static_cast<std::size_t>(i)].textValue == currentSizeText) return;
  currentSizeText = sizeText[static_cast<std::size_t>(i)].textValue;
  if (auto* caption = sizeTextInput.Get()) {
    caption->SetText(ExtensionMethods::Translate(currentSizeText, "player_size_" + std::to_string(i)));
    ExtensionMethods::BounceOnce(caption->transform(), glm::vec3(1.15f), 0.3f);
  }
}

void MainScreen::OnRageProgressChanged(float amount) {
  if (auto* bar = rageProgressBar.Get()) bar->SetFillAmount(amount);
}

void MainScreen::OnRageActivated(bool active) {
  auto* icon = rageIcon.Get();
  if (!icon) return;
  icon->SetSprite(UiSprite(active ? rageIconOn : rageIconOff));
  // The old pulse is cancelled first, so turning rage on twice does not stack pulses; when it goes
  // off the icon returns to scale 1, as the pulse may have stopped in mid-swing.
  engine::Tween::KillTweens(icon->transform());
  if (active)
    StartHintPulse(icon->transform(), 1.15f);
  else
    SetScale(icon, 1.f);
}

// Reaching the finish line clears the run widgets; the table, bonus and boss states hand over to
// their own screens. Other states need nothing here.
void MainScreen::OnLevelStateChanged(LevelDataState state) {
  auto* screens = GUIScreenManager::Instance();
  switch (state) {
    case LevelDataState::FinishLine:
      MoveTo(rageRoot.Get(), kRageHidden, 0.3f, engine::Ease::OutBack);
      ScaleTo(levelText.Get(), 0.f, 0.5f, engine::Ease::OutBack);
      ScaleTo(progressRoot.Get(), 0.f, 0.5f, engine::Ease::OutBack);
      SetActive(sizeTextInput.Get(), false);
      SetFace("finish");
      break;
    case LevelDataState::ArmwrestlingTable:
      if (screens) screens->ShowScreenWithId(ScreenId::Armwrestling);
      break;
    case LevelDataState::BonusStart:
      if (screens) screens->ShowScreenWithId(ScreenId::Bonus);
      break;
    case LevelDataState::BossStart:
      if (screens) screens->ShowScreenWithId(ScreenId::Boss);
      break;
    default:
      break;
  }
}

// Pops up a caption for the given type, picked at random but not the same as the last one. With
// entries A, B, C and B shown last, count is 2; a drawn rank of 1 passes A, skips B and lands on
// C, so p is 2 and the key ends in _2. A type with no data is logged, an empty list is not, and
// both blank the fields.
void MainScreen::OnShowPerfectText(PerfectTextType type) {
  auto* root = perfectRoot.Get();
  if (root) {
    SetScale(root, 0.f);
    KillTweensOf(root);
    root->SetActive(true);
  }
  std::string caption;
  auto data = std::find_if(perfectTexts.begin(), perfectTexts.end(),
                           [type](const UIPerfectTextData& d) { return d.type == type; });
  if (data == perfectTexts.end()) {
    engine::Log::Error(std::string("no perfect for type - ") + Name(type));
  } else if (!data->perfectTexts.empty()) {
    const auto& all = data->perfectTexts;
    // Counted and then found again by rank, so a caption costs no list of candidates.
    auto isCandidate = [this, &all](std::size_t i) { return previousPerfect.empty() || all[i] != previousPerfect; };
    std::size_t count = 0;
    for (std::size_t i = 0; i < all.size(); ++i) count += isCandidate(i) ? 1 : 0;
    // Every entry equals the last caption (a one-entry list): repeating it beats showing nothing.
    const bool any = count == 0;
    if (any) count = all.size();
    auto rank = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(count)));
    std::size_t p = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (!any && !isCandidate(i)) continue;
      // rank counts down over the candidates, and the one that finds it at 0 is taken. The
      // decrement must not run for a skipped entry, hence the test above.
      if (rank-- == 0) {
        p = i;
        break;
      }
    }
    comboKey_.clear();
    // p indexes the whole list, not the candidates, so a caption keeps the same translation key
    // whatever was shown before.
    fmt::format_to(std::back_inserter(comboKey_), "combo_{}_{}", Name(type), p);
    caption = ExtensionMethods::Translate(all[p], comboKey_);
    // The entry, not its translation: the candidates are compared as entries.
    previousPerfect = all[p];
  }
  for (auto& field : perfectFields) SetText(field.Get(), caption);
  if (engine::Trace::Enabled()) engine::Trace::Emit("perfect", {{"type", Name(type)}, {"caption", caption}});
  if (!root) return;
  // Grow, wait perfectHideDelay, shrink, then switch off. The root is fetched again in the
  // callbacks because it may be gone when they run.
  ScaleTo(root, 1.f, perfectShow, showTween).OnComplete([this] {
    ScaleTo(perfectRoot.Get(), 0.f, perfectHide, hideTween).SetDelay(perfectHideDelay).OnComplete([this] {
      auto* r = perfectRoot.Get();
      if (!r) return;
      r->SetActive(false);
      SetScale(r, 0.f);
      KillTweensOf(r);
    });
  });
}

// --- upgrades

void MainScreen::UpdateUpgradeButtons() {
  // Both managers are needed, one for the costs and one for the coins; if either is missing the
  // buttons keep their last look.
  auto* upgrades = UpgradeManager::Instance();
  auto* wallet = PlayerManager::Instance();
  if (!upgrades || !wallet) return;
  const int p = UpgradeManager::XPowerLevel();
  const int x = UpgradeManager::XUpLevel();
  const int b = UpgradeManager::XUpBody();
  const float costP = upgrades->GetCostForPowerUpgrade(p);
  const float costX = upgrades->GetCostForXUpUpgrade(x);
  // The caption shows this level, while the cost and the plan are worked out from p.
  const int shownPower = upgrades->GetCurrentPowerLevel();
  SetText(powerText.Get(), ExtensionMethods::Translate("关卡 " + std::to_string(shownPower), "level_x", shownPower));
  // Costs are floats but shown without decimals; the multiplier keeps one, so 1.5 reads X 1.5.
  SetText(powerCost.Get(), fmt::format("{:.0f}", costP));
  SetText(xupText.Get(), fmt::format("X {:.1f}", upgrades->GetValueForXUpUpgrade(x)));
  SetText(xupCost.Get(), fmt::format("{:.0f}", costX));

  // Both hints go off first, so a hint that no longer applies disappears and one that still does
  // restarts with a single pulse.
  HideUpgradeHints();
  powerBtnState = UpgradeButtonsState::Money;
  xBtnState = UpgradeButtonsState::Money;
  if (auto* w = powerVideoWait.Get()) w->SetEnabled(true);
  if (auto* w = xVideoWait.Get()) w->SetEnabled(true);

  const UpgradeButtonsPlan plan = PlanUpgradeButtons(p, x, b, costP, costX, wallet->Coins(), Trevik::gameConfig().vidBtnLevels);
  if (plan.powerVideo) powerBtnState = UpgradeButtonsState::Video;
  if (plan.xVideo) xBtnState = UpgradeButtonsState::Video;
  SetActive(powerMoneyRoot.Get(), powerBtnState == UpgradeButtonsState::Money);
  SetActive(powerVideoRoot.Get(), powerBtnState == UpgradeButtonsState::Video);
  SetActive(xMoneyRoot.Get(), xBtnState == UpgradeButtonsState::Money);
  SetActive(xVideoRoot.Get(), xBtnState == UpgradeButtonsState::Video);
  for (auto [hint, on] : {std::pair{powerHint.Get(), plan.powerHint}, std::pair{xHint.Get(), plan.xHint}}) {
    if (!hint || !on) continue;
    hint->SetActive(true);
    StartHintPulse(hint->transform());
  }
}

// Treats a body level below 1 as 1 and prices it from bodyCostArray[b - 1]: level 3 uses entry 2.
// Above kBodyLevels there is nothing left to buy, so the high face shows with the cap and the last
// price, which keeps the index at kBodyLevels - 1 at most.
void MainScreen::OnUpgradeUpBody() {
  const int b = std::max(1, BodyLevel());
  if (b > kBodyLevels) {
    SetText(bodyText.Get(), "等级:" + std::to_string(kBodyLevels));
    SetActive(normal.Get(), false);
    SetActive(high.Get(), true);
    // xHint is tied to the body level in PlanUpgradeButtons, so it goes off here once the cap is
    // passed.
    if (auto* hint = xHint.Get()) {
      KillTweensOf(hint);
      hint->SetActive(false);
      SetScale(hint, 1.f);
    }
    SetText(bodyCost.Get(), std::to_string(bodyCostArray.back()));
    return;
  }
  SetActive(normal.Get(), true);
  SetActive(high.Get(), false);
  SetText(bodyText.Get(), "等级:" + std::to_string(b));
  SetText(bodyCost.Get(), std::to_string(bodyCostArray[static_cast<std::size_t>(b - 1)]));
}

// Buys one body level. The checks come first, so a refused tap costs nothing; at level 2 the price
// is entry 1 and level 3 is stored. The button is not repainted here: that is OnUpgradeUpBody's
// work, called through the OnUpBody event.
void MainScreen::OnUpgradeBody() {
  PlayClick();
  const int b = std::max(1, BodyLevel());
  if (b > kBodyLevels) return;
  auto* wallet = PlayerManager::Instance();
  if (!wallet) return;
  const int price = bodyCostArray[static_cast<std::size_t>(b - 1)];
  if (wallet->Coins() < price) {
    ShowTip();
    return;
  }
  wallet->SetCoins(wallet->Coins() - price);
  if (engine::Trace::Enabled()) engine::Trace::Emit("upgrade", {{"kind", "body"}, {"level", b + 1}, {"price", price}});
  UpgradeManager::SetXUpBody(b + 1);
  OnUpgradeBodyScale.Raise();
}

// isClick blocks further taps while the warning runs. Without it a second tap would read the
// half-red counter as its original colour and restore that. The flag comes down at the end of the
// colour flash, at once when there is no counter, or on the next Show.
void MainScreen::ShowTip() {
  if (isClick) return;
  isClick = true;
  engine::Log::Info("你当前没有足够的钞票，无法升级");
  if (auto* tip = coinsTextTip.Get()) {
    tip->gameObject()->SetActive(true);
    engine::Tween::KillTweens(tip);
    MoveTo(tip, glm::vec2(target_deficit), 0.5f, engine::Ease::OutQuad).OnComplete([this] {
      if (auto* t = coinsTextTip.Get()) {
        t->SetAnchoredPosition(glm::vec2(origin_deficit));
        t->gameObject()->SetActive(false);
      }
    });
  }
  auto* coins = coinsColorTip.Get();
  if (!coins) {
    isClick = false;
    return;
  }
  const glm::vec4 original = coins->Color();
  engine::Tween::KillTweens(coins);
  // Three legs end on red; the counter goes back to its own colour once the warning is over.
  engine::ui::TweenColor(coins, {1.f, 0.f, 0.f, original.a}, 0.3f)
      .SetLoops(3, engine::LoopType::Yoyo)
      .OnComplete([this, original] {
        if (auto* c = coinsColorTip.Get()) c->SetColor(original);
        isClick = false;
      });
}

// These levels are bought in the gym room; a tap here says so rather than doing nothing.
void MainScreen::ShowGymTip() {
  auto* tip = gymTip.Get();
  if (!tip) return;
  if (engine::Trace::Enabled()) engine::Trace::Emit("tip", {{"kind", "gym_upgrades"}});
  // There is no tap guard here: another tap cancels the move and starts again from origin_deficit,
  // which is why the position is set before the tween.
  engine::Tween::KillTweens(tip);
  tip->SetAnchoredPosition(glm::vec2(origin_deficit));
  tip->gameObject()->SetActive(true);
  MoveTo(tip, glm::vec2(target_deficit), 1.6f, engine::Ease::OutQuad).OnComplete([this] {
    if (auto* t = gymTip.Get()) {
      t->SetAnchoredPosition(glm::vec2(origin_deficit));
      t->gameObject()->SetActive(false);
    }
  });
}

void MainScreen::OnUpgradePowerClick() {
  PlayClick();
  ShowGymTip();
}
void MainScreen::OnUpgradeXUpClick() {
  PlayClick();
  ShowGymTip();
}

// --- popups and adverts

void MainScreen::OnHeroesPopupClick() { ShowPopup(PopupId::HeroesPopup); }

void MainScreen::OnSettingsClick() {
  PlayClick();
  ShowPopup(PopupId::Settings);
}

// DisplayMissions calls this too, so the popup that opens by itself also plays the click.
void MainScreen::OnMissionsBtnClick() {
  PlayClick();
  ShowPopup(PopupId::Missions);
}

void MainScreen::OnOpenRoomBtnClick() {
  PlayClick();
  if (auto* panel = roomLoadingPanel.Get())
    panel->SetActive(true);
  else
    engine::Log::Warning("MainScreen: no room loading panel; set roomLoadingPanel in the scene");
}

void MainScreen::OnPopupClose(PopupId id) {
  if (id == PopupId::Missions) UpdateMissionMarker();
  // OpenMiniVideo gives up when a popup is open, so the advert is asked for when a popup closes.
  OpenMiniVideoAd();
}

engine::Routine MainScreen::OpenMiniVideo() {
  // The popup check comes after the 0.1 s wait, so a popup opened in the meantime, such as the
  // heroes one from CheckWishStatus, holds the advert back.
  co_await engine::Seconds(0.1f);
  if (!AnyPopupOpen()) {
    engine::Log::Info("打开互推");
    OpenMiniVideoAd();
  }
}

void MainScreen::OpenMiniVideoAd() {
  // Without an area in the scene the rectangle stays all zero and the advert is still requested.
  AdRect rect{};
  if (auto* area = mini_video.Get()) {
    const auto bounds = area->Geometry().ScreenBounds();
    rect = {bounds.min.x, bounds.min.y, bounds.size.x, bounds.size.y};
  }
  ADManager::Instance().OpenYsAdWhenReady(rect, kMiniVideo);
}

// Also lowers the isShowingMiniVideo flag that ShowPreGameScreen raises. Called both on Hide and
// at the start of a run.
void MainScreen::CloseMiniVideoAd() {
  ADManager::Instance().CloseAd(kMiniVideo);
  if (auto* helper = GameHelperManager::Instance()) helper->isShowingMiniVideo = false;
}

void MainScreen::PlayClick() { UiFeedback::PlayButtonClick(); }

// --- debug buttons

void MainScreen::DeleteAll() { engine::Prefs::DeleteAll(); }

void MainScreen::AddKey() {
  if (auto* wallet = PlayerManager::Instance()) wallet->SetTotalKeys(wallet->TotalKeys() + 1);
}

void MainScreen::DeleteKey() {
  if (auto* wallet = PlayerManager::Instance()) wallet->SetTotalKeys(wallet->TotalKeys() - 1);
}

void MainScreen::AddCoins() {
  if (auto* wallet = PlayerManager::Instance()) wallet->SetCoins(wallet->Coins() + 1000);
}

void MainScreen::DeleteCoins() {
  // Stops at 0: with 400 coins the result is 0, not -600.
  if (auto* wallet = PlayerManager::Instance()) wallet->SetCoins(std::max(0, wallet->Coins() - 1000));
}

// Changes the player level without asking for a rebuild or a repaint; the level text is set again
// on the next Show.
void MainScreen::AddLevel() { PlayerManager::SetPlayerLevel(PlayerManager::PlayerLevel() + 1); }

// Level 1 is the floor, so a call at level 1 leaves it there.
void MainScreen::DelLevel() { PlayerManager::SetPlayerLevel(std::max(1, PlayerManager::PlayerLevel() - 1)); }

}  // namespace game
