#include "game/progression/offline_reward.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/services/sdk_manager.h"

namespace game {

int OfflineReward::MinutesAway(float login, float exit) {
  // The stored times are floats; the difference is taken in float as well, so it moves in the
  // same 128 s steps the stored values do.
  const float minutes = std::ceil((login - exit) / 60.f);
  if (!std::isfinite(minutes)) {
    engine::Log::Warning("OfflineReward: stored Login_Time/Exit_Time are not finite; no reward this time");
    return 0;
  }
  // Anything beyond the cap pays the same; clamping first keeps the conversion defined.
  return static_cast<int>(std::clamp(minutes, -1.f, static_cast<float>(kMaxMinutes) + 1.f));
}

int OfflineReward::RewardFor(int fitUpLevel, int minutes) {
  if (minutes <= 0) return 0;
  return fitUpLevel * std::min(minutes, kMaxMinutes);
}

bool OfflineReward::CheckOfflineReward() {
  if (Get(Keys::OfflineIsShow) != 0 || PlayerManager::PlayerLevel() < kFromPlayerLevel) return false;
  ShowText();
  Set(Keys::OfflineIsShow, 1);
  return true;
}

void OfflineReward::ShowText() {
  // A stored level outside the room's 1..10 is someone else's write; pay as the nearest real level.
  const int level = std::clamp(Get(Keys::FitUpLevel1), 1, 10);
  const float login = Get(Keys::LoginTime);
  const float exit = Get(Keys::ExitTime);
  engine::Log::Info("Login_Time：" + std::to_string(login));
  engine::Log::Info("Exit_Time：" + std::to_string(exit));
  const int minutes = MinutesAway(login, exit);
  _rewardNum = RewardFor(level, minutes);
  if (minutes <= 0) return;
  taken_ = false;
  if (auto* text = coins.Get()) text->SetText(std::to_string(_rewardNum));
  gameObject()->SetActive(true);
  engine::Trace::Emit("offline_reward_offered",
                      {{"minutes", std::min(minutes, kMaxMinutes)}, {"level", level}, {"coins", _rewardNum}});
}

void OfflineReward::OnEnable() {
  SDKManager::ShowNative();
  SDKManager::HideBanner();
  closeLoop_ = StartRoutine(CloseMiniVideoLoop());
  if (auto* button = Button.Get()) button->SetActive(ADManager::Instance().IsAdReady(kVideoPlacement));
}

void OfflineReward::OnDisable() {
  if (closeLoop_) StopRoutine(closeLoop_);
}

engine::Routine OfflineReward::CloseMiniVideoLoop() {
  co_await engine::Seconds(0.1f);
  while (true) {
    engine::Log::Info("离线界面关闭互推..");
    ADManager::Instance().CloseAd("mini_video");
    co_await engine::Seconds(1.f);
  }
}

void OfflineReward::ReceiveReward(bool isTriple) {
  // The panel stays up while the room loads: a second tap must not pay again.
  if (taken_) return;
  SDKManager::CloseNative();
  SDKManager::ShowBanner();
  if (!isTriple) {
    engine::Log::Info("普通领取");
    Pay(_rewardNum, false);
    return;
  }
  engine::ObjectRef<OfflineReward> self(this);
  TrevikAds::showRewarded(kVideoPlacement, [self](bool success) {
    OfflineReward* me = self.Get();
    if (!me || !success || me->taken_) return;
    me->Pay(me->_rewardNum * 3, true);
  });
}

void OfflineReward::Pay(int amount, bool tripled) {
  taken_ = true;
  // A stored wallet near the top of the range saturates rather than wrapping to a debt.
  auto plus = [amount](int coins) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(coins) + amount, INT32_MIN, INT32_MAX));
  };
  // Through the setter, not AddCoins: this income is not reported to analytics.
  if (auto* pm = PlayerManager::Instance()) {
    pm->SetCoins(plus(pm->Coins()));
  } else {
    Set(Keys::CoinsAmount, plus(Get(Keys::CoinsAmount)));
    engine::Prefs::Save();
  }
  engine::Trace::Emit("offline_reward_taken", {{"coins", amount}, {"tripled", tripled}});
  MainToRoom();
}

void OfflineReward::MainToRoom() {
  auto* panel = LoadingPanel.Get();
  if (!panel) {
    engine::Log::Error("OfflineReward: no LoadingPanel set; give the panel its loading object to reach the gym room");
    return;
  }
  panel->SetActive(true);
}

}  // namespace game
