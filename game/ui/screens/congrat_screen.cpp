/*
 * Runs the win screen from the payout to the next level. Show works out the coins, raises the
 * player level and draws the first step. After a step is drawn, CurrentState is usually moved on
 * to the step the next tap will run, and OnNextBtnClicked dispatches on it. Collecting goes
 * through ShowCollectCoinsEffect, AfterCoinsFly, Pay and FinishCollect; the chest room path pays
 * at once and leaves the next level to its popup's closing.
 */
#include "game/ui/screens/congrat_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/tween/tween.h"
#include "engine/scene/prefab.h"
#include "game/core/extension_methods.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/progression/decor_manager.h"
#include "game/progression/rank_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/progression/wish_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/services/sdk_manager.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/hud/gems_collect.h"
#include "game/ui/hud/ui_feedback.h"
#include "game/ui/popups/chest_popup.h"
#include "game/ui/popups/heroes_popup_preview.h"

namespace game {

namespace {

constexpr const char* kTrebleVideo = "level_win_mfzs";
constexpr float kWishFillSeconds = 2.f;
constexpr float kWishAutoNextSeconds = 3.5f;
constexpr float kCoinBurstRange = 200.f;

// Drops the fraction toward zero, so 2.5 times 3 gives 7. NaN becomes 0 and products outside the
// int range stop at its ends, because casting such a float to int is undefined.
int TruncatedProduct(float a, float b) {
  const float product = a * b;
  if (std::isnan(product)) return 0;
  // 2^31 is exact in float; the int range ends just below it.
  constexpr float kLimit = 2147483648.f;
  if (product >= kLimit) return std::numeric_limits<int>::max();
  if (product <= -kLimit) return std::numeric_limits<int>::min();
  return static_cast<int>(product);
}

void SetText(engine::ui::Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

// Null both without a current run and when the run has no wish manager, so callers test one
// pointer.
WishManager* Wish() {
  RunContext* run = RunContext::Current();
  return run ? run->wish : nullptr;
}

}  // namespace

std::string_view Name(CongratScreen::CongratStates s) {
  using S = CongratScreen::CongratStates;
  switch (s) {
    case S::None: return "None";
    case S::Claim: return "Claim";
    case S::GetNewChar: return "GetNewChar";
    case S::ClaimX: return "ClaimX";
    case S::ChestRoom: return "ChestRoom";
    case S::Reward: return "Reward";
    case S::NextLevel: return "NextLevel";
    case S::Wishing: return "Wishing";
  }
  return "Unknown";
}

// Coins are the looted gems times the multiplier that belongs to the finish, truncated and raised
// to a minimum. On Walls, 25 gems at 1.5 give 37, while 2 gems at 1.5 give 3 and so pay 10.
int CongratScreen::CalculatePayout(SequenceName finish, int gems, float gemsXUP, float bonusXUP, float xUpValue,
                                   int playerLevel) {
  const TrevikGameConfig& config = Trevik::gameConfig();
  const float looted = static_cast<float>(gems);
  switch (finish) {
    case SequenceName::Walls: {
      int coins = std::max(10, TruncatedProduct(gemsXUP, looted));
      // Added after the minimum, so a poor first run still gets 10 plus the whole first-level
      // extra.
      if (playerLevel == 1) coins += config.firstLevelCoins;
      return coins;
    }
    case SequenceName::Bonus:
      return std::max(config.bonusMinCoins, TruncatedProduct(bonusXUP, looted));
    case SequenceName::BossFight:
      // The boss bout raised its own multiplier in front of the player: that is what pays.
      if (bonusXUP > 0.f) return std::max(10, TruncatedProduct(bonusXUP, looted));
      // Reached when the bout left no multiplier above zero; the x-up upgrade value pays instead.
      return std::max(10, TruncatedProduct(xUpValue, looted));
    case SequenceName::Armwrestling:
      return std::max(10, TruncatedProduct(xUpValue, looted));
    case SequenceName::None:
      break;
  }
  return 10;
}

void CongratScreen::Show(bool immediately, Action action) {
  GUIScreen::Show(immediately, std::move(action));
  if (auto* back = _backColor.Get()) back->SetColor({0.0156f, 0.f, 0.32156f, 0.70588f});
  rateUsShowed = false;
  isOpenAdTreble = true;
  // Allows one payment for this visit; Pay sets it.
  paid_ = false;
  // Kept because the player level is raised further down; the payout, the title and the
  // first-level checks need the level just won.
  wonLevel_ = PlayerManager::PlayerLevel();

  LevelManager* levels = LevelManager::Instance();
  const LevelData* data = levels ? levels->CurrentLevelData() : nullptr;
  if (!data) engine::Log::Warning("CongratScreen: no level record (LevelManager absent?); paying the least payout");
  // Without a record the run counts as Walls with 0 gems, which pays 10, plus the first-level
  // extra on level 1.
  finish_ = data ? data->FinishType : SequenceName::Walls;
  const int gems = data ? data->GemsLooted : 0;
  float xUp = 1.f;
  if (finish_ == SequenceName::Armwrestling || finish_ == SequenceName::BossFight) {
    if (auto* upgrades = UpgradeManager::Instance())
      xUp = upgrades->GetValueForXUpUpgrade(UpgradeManager::XUpLevel());
    else
      engine::Log::Warning("CongratScreen: no UpgradeManager in the scene; the x-up multiplier counts as 1");
  }
  const float gemsXUP = data ? data->gemsXUP() : 1.f;
  const float bonusXUP = data ? data->bonusXUP : 0.f;
  addCoins = CalculatePayout(finish_, gems, gemsXUP, bonusXUP, xUp, wonLevel_);
  // Repeats the choice made in CalculatePayout, for the trace and the label. Change the two
  // together, or the screen shows a multiplier that did not pay.
  float multiplier = xUp;
  if (finish_ == SequenceName::Walls) multiplier = gemsXUP;
  if (finish_ == SequenceName::Bonus || (finish_ == SequenceName::BossFight && bonusXUP > 0.f)) multiplier = bonusXUP;
  engine::Trace::Emit("payout_offer", {{"finish", std::string(Name(finish_))},
                                        {"gems", gems},
                                        {"multiplier", multiplier},
                                        {"coins", addCoins},
                                        {"level", wonLevel_}});

  RunContext* run = RunContext::Current();
  // A wish in progress comes first, then the chest room, then the plain reward. CheckChestRoom
  // draws its own step when it returns true.
  if (WishManager* wish = Wish(); wish && wish->HasTarget()) {
    CurrentState = CongratStates::Wishing;
    UpdateNewCharProgress();
  } else if (!CheckChestRoom()) {
    CurrentState = CongratStates::Reward;
    // Draws the step named by CurrentState, so it must run while that is still Reward; the state
    // then moves on so that the next tap collects.
    SetNewScreenState();
    CurrentState = CongratStates::NextLevel;
  }

  SetText(levelText.Get(), ExtensionMethods::Translate("关卡 " + std::to_string(wonLevel_), "关卡_x", wonLevel_));
  SetText(gemsLooted.Get(), "+" + std::to_string(addCoins));

  if (run && run->decor) run->decor->CheckNextDecor();

  Trevik::trackLevelCompleted(wonLevel_, 0);
  // The level goes up when the screen shows, not when the coins are collected. From here on the
  // level just won is PlayerLevel() - 1.
  PlayerManager::SetPlayerLevel(wonLevel_ + 1);
  engine::Trace::Emit("player_level", {{"from", wonLevel_}, {"to", PlayerManager::PlayerLevel()}});

  UiFeedback::PlaySound("PM_Confetti");
  const PlayerManager* wallet = PlayerManager::Instance();
  ShowKeys(wallet ? wallet->TotalKeys() : 0);
  ShowPayoutParts(gems, multiplier, wallet ? wallet->TotalKeys() : 0);

  const bool bonus = finish_ == SequenceName::Bonus;
  if (auto* money = _moneyConfetti.Get()) money->SetActive(bonus);
  if (auto* confetti = _confetti.Get()) confetti->SetActive(!bonus);

  if (run && run->rank) run->rank->AddRankPoints();
}

// With 2 held, slots 0 and 1 get the on colour and the rest the off colour; holding more than
// there are slots lights them all.
void CongratScreen::ShowKeys(int held) {
  for (std::size_t i = 0; i < keySlots.size(); ++i)
    if (auto* slot = keySlots[i].Get()) slot->SetColor(static_cast<int>(i) < held ? keyOnColor : keyOffColor);
}

void CongratScreen::ShowPayoutParts(int gems, float multiplier, int keys) {
  const std::string gemsShown = std::to_string(gems);
  // One decimal, rounded: 2 shows as X2.0 and 1.26 as X1.3. The payout uses the unrounded value.
  const std::string multiplierShown = "X" + fmt::format("{:.1f}", multiplier);
  // Surplus keys are not shown: 5 held reads 3/3.
  const std::string keysShown = std::to_string(std::clamp(keys, 0, 3)) + "/3";
  SetText(gemsCountText.Get(), gemsShown);
  SetText(multiplierText.Get(), multiplierShown);
  SetText(keysText.Get(), keysShown);
  engine::Trace::Emit("congrat_payout_parts",
                      {{"gems", gemsShown}, {"multiplier", multiplierShown}, {"keys", keysShown}, {"coins", addCoins}});
}

// The wish target's preview under parent, playing its unlock pose.
engine::GameObject* CongratScreen::SpawnNewChar(engine::GameObject& parent) {
  const WishManager* wish = Wish();
  const engine::Prefab* tpl = wish ? wish->GetCurCharUI() : nullptr;
  engine::GameObject* g = tpl ? engine::Instantiate(*tpl, &parent) : nullptr;
  if (!g) return nullptr;
  // An instance exists only if the template came from the wish manager, so wish cannot be null
  // here.
  if (auto* ui = g->GetComponent<NewCharUI>()) {
    ui->CurrentType = wish->CurCharType();
    ui->OnUnlockNewChar();
  }
  return g;
}

void CongratScreen::Hide(bool immediately, Action action) {
  GUIScreen::Hide(immediately, std::move(action));
  // The preview was made for this visit; destroying it and clearing the reference keeps it from
  // showing up in the next one.
  if (auto* preview = GeneratedChar.Get()) engine::Destroy(preview);
  GeneratedChar = nullptr;
  HideNoThx();
  if (auto* slot = newCharSlot.Get()) engine::Tween::KillTweens(slot->transform());
}

// The auto-next timer calls a lambda that holds a bare this, so it must not outlive the screen's
// active time.
void CongratScreen::OnDisable() {
  StopRoutine(noThxRoutine_);
  StopRoutine(wishFillRoutine_);
  StopRoutine(autoNextRoutine_);
}

// Stops the pending timer as well as hiding the link; otherwise the link could appear in a later
// step.
void CongratScreen::HideNoThx() {
  StopRoutine(noThxRoutine_);
  if (auto* root = noThxRoot.Get()) {
    engine::Tween::KillTweens(root->transform());
    root->gameObject()->SetActive(false);
  }
}

void CongratScreen::SetNewScreenState() {
  HideNoThx();
  engine::Trace::Emit("congrat_state", {{"state", std::string(Name(CurrentState))}});
  // The first entry for the state is used, and a state without one leaves the objects as they are.
  // Switching off comes first, so an object in both lists ends up active.
  auto it = std::find_if(_stateConfigs.begin(), _stateConfigs.end(),
                         [this](const ScreenStateConfig& c) { return c.state == CurrentState; });
  if (it != _stateConfigs.end()) {
    for (auto& obj : it->disableOnState)
      if (auto* o = obj.Get()) o->SetActive(false);
    for (auto& obj : it->enableOnState)
      if (auto* o = obj.Get()) o->SetActive(true);
  }
  // What follows belongs to the reward step alone: the native ad, the treble button and the
  // delayed continue link.
  if (CurrentState != CongratStates::Reward) return;

  TrevikAds::showNative();
  // The very first level always offers the treble: it is free the first time.
  const bool firstLevel = wonLevel_ == 1;
  if (auto* video = xCollectVideo.Get()) video->CheckPlacement(kTrebleVideo, firstLevel);
  SetText(xCollectText.Get(), "三倍领取");
  SetText(nothxText.Get(), "继续");
  // Level 1 does not schedule the link; later levels get it after the configured delay.
  if (!firstLevel) noThxRoutine_ = StartRoutine(ShowNoThxAfter(Trevik::gameConfig().noThxDelay));
}

engine::Routine CongratScreen::ShowNoThxAfter(float seconds) {
  co_await engine::Seconds(seconds);
  if (auto* root = noThxRoot.Get()) {
    root->gameObject()->SetActive(true);
    ExtensionMethods::BounceOnce(root->transform());
  }
}

// More than a test: with three or more keys it also sets the ChestRoom state and draws it. On
// false the state is untouched, so the caller must choose the next step.
bool CongratScreen::CheckChestRoom() {
  const PlayerManager* wallet = PlayerManager::Instance();
  if (!wallet || wallet->TotalKeys() < 3) return false;
  TrevikAds::showNative();
  CurrentState = CongratStates::ChestRoom;
  SetNewScreenState();
  return true;
}

void CongratScreen::UpdateNewCharProgress() {
  RunContext* run = RunContext::Current();
  const bool available = run && run->upgrades && run->upgrades->IsNextCharUnlockAvailable();
  if (auto* root = newCharRoot.Get()) root->gameObject()->SetActive(available);
  if (!available) {
    // Nothing left to wish for: left in Wishing the screen would wait for a tap that does nothing.
    if (!CheckChestRoom()) {
      CurrentState = CongratStates::Reward;
      SetNewScreenState();
      CurrentState = CongratStates::NextLevel;
    }
    return;
  }
  WishManager* wish = Wish();
  // Read before AddCharProgress and again after it, so the bar can run from the old value to the
  // new. Progress is in percent and the fill in 0 to 1: 40 gives 0.4.
  const float p0 = wish ? wish->GetCurCharProgress() : 0.f;
  if (auto* bar = newCharProgress.Get()) bar->SetFillAmount(p0 / 100.f);
  if (wish) wish->AddCharProgress();
  const float p1 = wish ? wish->GetCurCharProgress() : p0;
  // Drawn under the state the caller set, which is Wishing when coming from Show. Claim is then
  // what the next tap or the timer runs.
  SetNewScreenState();
  CurrentState = CongratStates::Claim;
  StopRoutine(wishFillRoutine_);
  wishFillRoutine_ = StartRoutine(FillWishBar(p0, p1, kWishFillSeconds));
  // The screen moves on by itself, whether or not the player tapped meanwhile.
  StopRoutine(autoNextRoutine_);
  // The 3.5 seconds leave the 2-second fill time to finish before the step changes.
  autoNextRoutine_ = Invoke(kWishAutoNextSeconds, [this] { OnNextBtnClicked(); });
}

// Interpolates in percent: from 20 to 60 over 2 seconds, t = 1 gives 40, a fill of 0.4.
engine::Routine CongratScreen::FillWishBar(float from, float to, float seconds) {
  for (float t = 0.f; t < seconds; t += engine::Time::DeltaTime()) {
    if (auto* bar = newCharProgress.Get()) bar->SetFillAmount(std::clamp((from + (to - from) * t / seconds) / 100.f, 0.f, 1.f));
    co_await engine::NextFrame();
  }
  // The loop ends at or past the full time without drawing the end value, so it is set here.
  if (auto* bar = newCharProgress.Get()) bar->SetFillAmount(std::clamp(to / 100.f, 0.f, 1.f));
}

bool CongratScreen::WishComplete() const {
  const WishManager* wish = Wish();
  return wish && wish->GetCurCharProgress() >= 100.f;
}

void CongratScreen::ClearWishIfComplete() {
  // WishComplete is true only with a wish manager present, so the pointer needs no test of its
  // own.
  if (WishComplete()) Wish()->ClearCurSelect();
}

// Runs the step named by CurrentState, for taps and for the wish timer alike. Each case draws or
// acts, then sets the state for the following tap.
void CongratScreen::OnNextBtnClicked() {
  switch (CurrentState) {
    case CongratStates::Claim: {
      UiFeedback::PlayButtonClick();
      if (!WishComplete()) {
        // Reward is the default; CheckChestRoom replaces it with ChestRoom and draws that when
        // there are enough keys.
        CurrentState = CongratStates::Reward;
        if (!CheckChestRoom()) {
          SetNewScreenState();
          CurrentState = CongratStates::NextLevel;
        }
        break;
      }
      CurrentState = CongratStates::GetNewChar;
      SetNewScreenState();
      const PlayerManager* wallet = PlayerManager::Instance();
      // The new character is on display now, but the state already names what the next tap opens.
      // The ChestRoom case can therefore be the first to draw the chest room.
      CurrentState = wallet && wallet->TotalKeys() >= 3 ? CongratStates::ChestRoom : CongratStates::Reward;
      if (auto* slot = newCharSlot.Get()) GeneratedChar = SpawnNewChar(*slot->gameObject());
      if (auto* back = _backColor.Get()) back->SetColor({0.f, 0.f, 0.f, 1.f});
      break;
    }
    case CongratStates::ChestRoom: {
      TrevikAds::closeNative();
      // This path pays the plain amount, never the treble, and pays before the popup opens.
      Pay(false);
      ClearWishIfComplete();
      // Has to come before the state becomes None, or the chest room's objects would not be
      // switched.
      SetNewScreenState();
      CurrentState = CongratStates::None;  // the popup's closing goes on; a second tap must not
      // Run at once when there is no popup to open, otherwise handed over to run on closing.
      std::function<void()> next = OnNextLevelStart();
      auto* popups = GUIPopupManager::Instance();
      if (!popups || !popups->HasPopup(PopupId::Chests)) {
        engine::Log::Warning("CongratScreen: the scene has no chest room popup; going on to the next level");
        next();
        break;
      }
      // The room's closing starts the next level.
      auto args = std::make_shared<ChestPopupArgs>();
      args->OnClosePopup = std::move(next);
      popups->ShowPopupWithId(PopupId::Chests, std::move(args));
      break;
    }
    case CongratStates::Reward:
      SetNewScreenState();
      CurrentState = CongratStates::NextLevel;
      break;
    case CongratStates::NextLevel:
      // One collect per visit: taps during the coin burst do nothing.
      CurrentState = CongratStates::None;
      ShowCollectCoinsEffect();
      break;
    // These states have no step to run, so a tap changes nothing.
    case CongratStates::None:
    case CongratStates::GetNewChar:
    case CongratStates::ClaimX:
    case CongratStates::Wishing:
      break;
  }
}

void CongratScreen::OnSkipClick() {
  if (CurrentState != CongratStates::NextLevel) return;
  // Set before OnNextBtnClicked, because AfterCoinsFly reads it and then pays the plain amount
  // without a video.
  isOpenAdTreble = false;
  // Show has already raised the level, so the one just won is asked about: after winning level 4,
  // PlayerLevel is 5 and 4 is passed.
  if (ADManager::Instance().IsAdBeOpenInLevel(TrevikApp::AD_LEVEL_WIN, PlayerManager::PlayerLevel() - 1))
    TrevikAds::showInterstitial(TrevikApp::AD_LEVEL_WIN, {});
  OnNextBtnClicked();
}

void CongratScreen::OnSettingsClick() {
  UiFeedback::PlayButtonClick();
  if (auto* popups = GUIPopupManager::Instance()) popups->ShowPopupWithId(PopupId::Settings);
}

// With showRateAfter at 5 the earliest level is 6. Once the custom popup is called for,
// rateUsShowed keeps the banner away when the next level is ready.
void CongratScreen::ShowRateUs() {
  if (PlayerManager::PlayerLevel() <= Trevik::gameConfig().showRateAfter) return;
  if (!Trevik::showCustomRateAppPopup()) return;
  rateUsShowed = true;
  if (auto* popups = GUIPopupManager::Instance()) popups->ShowPopupWithId(PopupId::RateUs);
}

void CongratScreen::ShowCollectCoinsEffect() {
  UiFeedback::PlaySound("PM_MoneyClaim");
  engine::ObjectRef<CongratScreen> self(this);
  auto done = [self] {
    if (auto* screen = self.Get()) screen->AfterCoinsFly();
  };
  auto* from = gemsLooted.Get();
  RunContext* run = RunContext::Current();
  GemsCollect* burst = run ? run->coinBurst : nullptr;
  // Without a burst or a label to start from, the payout goes on at once instead of waiting for an
  // animation.
  if (!burst || !from) {
    done();
    return;
  }
  burst->SpawnCoinsFrom(from->gameObject(), done, kCoinBurstRange);
}

// Three ways on: a skipped treble pays the plain amount, the first treble is free, and after that
// it takes a video. The FreeTrebel flag is set before paying, so the free one is given once.
void CongratScreen::AfterCoinsFly() {
  if (!isOpenAdTreble) {
    Pay(false);
    FinishCollect();
    return;
  }
  if (Get(Keys::FreeTrebel) == 0) {
    Set(Keys::FreeTrebel, 1);
    Pay(true);
    FinishCollect();
    return;
  }
  engine::ObjectRef<CongratScreen> self(this);
  SDKManager::ShowVideo(kTrebleVideo, [self](bool success) {
    auto* screen = self.Get();
    if (!screen) return;
    if (success)
      screen->Pay(true);
    else
      engine::Trace::Emit("payout", {{"finish", std::string(Name(screen->finish_))}, {"coins", 0}, {"tripled", false},
                                     {"video", "failed"}});
    screen->FinishCollect();
  });
}

void CongratScreen::Pay(bool tripled) {
  // The wish path into the chest room could reach here twice; the run pays once.
  if (paid_) return;
  // Set before the coins are added, so a second call returns early.
  paid_ = true;
  // The tripled amount replaces addCoins, so the trace and the wallet get the same number: 50
  // becomes 150.
  if (tripled) addCoins = TruncatedProduct(static_cast<float>(addCoins), 3.f);
  engine::Trace::Emit("payout", {{"finish", std::string(Name(finish_))}, {"coins", addCoins}, {"tripled", tripled}});
  if (auto* wallet = PlayerManager::Instance())
    wallet->AddCoins(addCoins, "LevelComplete");
  else
    engine::Log::Error("CongratScreen: no PlayerManager in the scene; the payout of " + std::to_string(addCoins) +
               " coins is lost");
}

void CongratScreen::FinishCollect() {
  TrevikAds::closeNative();
  // OnNextLevelStart only builds the step; the second pair of parentheses runs it.
  OnNextLevelStart()();
  ClearWishIfComplete();
}

// Returns the step as a function because the chest popup has to keep it until it closes. The
// function holds a reference to the screen, not a bare pointer, and still builds the level if the
// screen has gone.
std::function<void()> CongratScreen::OnNextLevelStart() {
  engine::ObjectRef<CongratScreen> self(this);
  return [self] {
    engine::Trace::Emit("next_level", {{"level", PlayerManager::PlayerLevel()}});
    auto onReady = [self] {
      const CongratScreen* screen = self.Get();
      // A rating request in this visit suppresses the banner; a screen that is gone does not.
      if (screen && screen->rateUsShowed) return;
      if (PlayerManager::PlayerLevel() > Trevik::gameConfig().firstIntAfter) SDKManager::ShowBanner();
    };
    if (auto* levels = LevelManager::Instance())
      levels->GenerateNextLevel(onReady);
    else
      engine::Log::Warning("CongratScreen: no LevelManager in the scene; the next level is not built");
    if (auto* screens = GUIScreenManager::Instance()) screens->ShowScreenWithId(ScreenId::Main);
    if (auto* camera = GameCameraController::Instance()) camera->ResetCameraPos();
  };
}

}  // namespace game
