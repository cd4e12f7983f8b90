#include "game/boot/loading_screen.h"

#include <algorithm>
#include <chrono>

#include "engine/core/trace.h"
#include "engine/core/wall_clock.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/analytics.h"
#include "game/sdk/trevik.h"

namespace game {
namespace {

constexpr std::int64_t kEpochTicks = 621355968000000000;  // 1970-01-01 in 100 ns ticks since year 1
constexpr std::int64_t kTicksPerSecond = 10000000;

// Lives on the analytics object, so the log stays watched after the boot scene is gone.
class ExceptionTracker : public engine::Component {
 public:
  void Awake() override { sub_ = engine::Log::OnMessage.Subscribe(&LoadingScreen::TrackExceptionEvent); }
  void OnDestroy() override { sub_.Reset(); }

 private:
  engine::Subscription sub_;
};

}  // namespace

std::int64_t LoadingScreen::SecondsSinceEpoch(std::int64_t ticks) { return (ticks - kEpochTicks) / kTicksPerSecond; }

std::int64_t LoadingScreen::NowTicks() {
  // system_clock is UTC already; local time would only be converted back.
  // Whole seconds first: ticks reach year 9999 in 64 bits, nanoseconds do not.
  const engine::UtcTime now = engine::WallClock::Now();
  return kEpochTicks + now.seconds * kTicksPerSecond + now.nanos / 100;
}

void LoadingScreen::Start() {
  if (loadingRoutine_) StopRoutine(loadingRoutine_);
  loadingRoutine_ = StartRoutine(Loading());

  Analytics::Initialize();
  if (anlaytics) {
    if (!anlaytics->GetComponent<ExceptionTracker>()) anlaytics->AddComponent<ExceptionTracker>();
    anlaytics->DontDestroyOnLoad();
  } else {
    engine::Log::Warning("LoadingScreen: no anlaytics object; errors will not reach analytics");
  }

  // One finger counts for the whole game.
  engine::Input::SetMultiTouchEnabled(false);
  StoreLoginTime();
}

void LoadingScreen::StoreLoginTime() {
  const std::int64_t seconds = SecondsSinceEpoch(NowTicks());
  engine::Log::Info("time：" + std::to_string(seconds));
  // A float keeps present-day values to 128 s steps; the offline reward reads it as a float.
  Set(Keys::LoginTime, static_cast<float>(seconds));
  engine::Trace::Emit("login_time", {{"seconds", seconds}, {"stored", Get(Keys::LoginTime)}});
}

void LoadingScreen::TrackExceptionEvent(const std::string& /*message*/, const std::string& /*stackTrace*/,
                                        engine::LogType logType) {
  if (logType == engine::LogType::Error || logType == engine::LogType::Exception) Analytics::DesignEvent("Exception");
}

void LoadingScreen::SetFill(float value) {
  fill_ = value;
  if (auto* bar = loading.Get()) bar->SetFillAmount(value);
  engine::Trace::Emit("boot_bar", {{"fill", value}});
}

bool LoadingScreen::Ready() const {
  return Trevik::isInitialized() && (!waitForWarmUp || !warmUp || warmUp() >= 1.f);
}

float LoadingScreen::Progress() const {
  const float sdk = Trevik::initializedProgress();
  return waitForWarmUp && warmUp ? std::min(sdk, warmUp()) : sdk;
}

engine::Routine LoadingScreen::Loading() {
  while (!Ready()) {
    co_await engine::NextFrame();
    SetFill(Progress());
  }
  SetFill(Progress());
  co_await engine::NextFrame();
  engine::SceneManager::Instance().LoadScene(kNextScene);
}

}  // namespace game
