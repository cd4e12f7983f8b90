/*
 * Flies a burst of coins from a source object to a finish point, and opens an exit dialog on the
 * back key. SpawnCoinsFrom takes coins from an idle pool or copies the template, scatters them,
 * and passes each to FlyToFinish, which returns it to the pool on landing. The haptic and the
 * caller's onComplete hang on timers of this object, not on the coins, so they run even when no
 * coin could be made.
 */
#include "game/ui/hud/gems_collect.h"

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "game/sdk/channel_sdk.h"
#include "game/services/game_helper_manager.h"
#include "game/services/sdk_manager.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/hud/ui_feedback.h"

namespace game {
namespace {

// Where `from` sits, as an anchored position of `rect` under its current parent.
std::optional<glm::vec2> AnchoredPositionAt(engine::ui::RectTransform* rect, engine::GameObject* from) {
  auto* parentObj = rect->gameObject()->Parent();
  auto* parent = parentObj ? parentObj->GetComponent<engine::ui::RectTransform>() : nullptr;
  auto* source = from ? from->GetComponent<engine::ui::RectTransform>() : nullptr;
  // Both callers fall back to the rect's own position on nullopt, so the coin then starts, or
  // ends, where it is.
  if (!parent || !source) return std::nullopt;
  auto local = parent->ScreenToLocal(source->ScreenCenter());
  if (!local) return std::nullopt;
  // ScreenToLocal is relative to the parent's pivot, anchored positions to our anchor point.
  const glm::vec2 anchorPoint = (rect->AnchorMin() - parent->Pivot()) * parent->Size();
  // With a parent 100 wide, its pivot at 0.5 and our anchor at 0, the anchor point is -50, so a
  // local x of 10 becomes 60.
  return *local - anchorPoint;
}

}  // namespace

engine::GameObject* GemsCollect::TakeCoin() {
  // Coins destroyed while idle are dropped here until a live one turns up; a new copy is made only
  // once the pool is empty.
  while (!idleCoins_.empty()) {
    auto coin = idleCoins_.back();
    idleCoins_.pop_back();
    if (auto* obj = coin.Get()) return obj;
  }
  if (!coinTemplateLink || !coinParent.Get()) return nullptr;
  ++coinsMade_;
  return engine::Instantiate(*coinTemplateLink, coinParent.Get());
}

void GemsCollect::SpawnCoinsFrom(engine::GameObject* startFrom, std::function<void()> onComplete, float range) {
  // The running burst's timers end now rather than never: its caller may pay out in onComplete.
  engine::Tween::KillTweens(gameObject(), true);
  if (!coinTemplateLink || !coinParent.Get()) {
    engine::Log::Error("GemsCollect: no coin template; set coinTemplateLink and coinParent in the scene");
  } else {
    engine::Trace::Emit("coin_burst", {{"coins", kCoinsPerBurst}});
    for (int c = 0; c < kCoinsPerBurst; ++c) {
      auto* coin = TakeCoin();
      auto* rect = coin ? coin->GetComponent<engine::ui::RectTransform>() : nullptr;
      if (!rect) continue;
      coin->transform()->SetLocalScale(glm::vec3(1.f));
      const glm::vec2 start = AnchoredPositionAt(rect, startFrom).value_or(rect->AnchoredPosition());
      rect->SetAnchoredPosition(start);
      // Tweens may be bound to the coin object or to its rect, so both are cleared before the new
      // slide.
      engine::Tween::KillTweens(coin);
      engine::Tween::KillTweens(rect);
      coin->SetActive(true);
      // Each axis draws its own offset, so a range of 100 scatters the coins over a square from
      // -100 to 100, not a circle.
      const glm::vec2 spread{engine::Random::Range(-range, range), engine::Random::Range(-range, range)};
      engine::ObjectRef<engine::GameObject> ref(coin);
      engine::ui::TweenAnchoredPosition(rect, start + spread, 0.3f)
          .SetEase(engine::Ease::OutCubic)
          .OnComplete([this, ref, c] { FlyToFinish(ref, c); });
    }
  }
  // Timers on our own object, so the next burst's cancel reaches them.
  engine::Tween::Float(0.f, 1.f, 0.8f, [](float) {})
      .SetTarget(gameObject())
      .OnComplete([] { UiFeedback::PlayVibro(engine::HapticPattern::HeavyImpact); });
  engine::Tween::Float(0.f, 1.f, 1.f, [](float) {}).SetTarget(gameObject()).OnComplete([onComplete] {
    if (onComplete) onComplete();
  });
}

void GemsCollect::FlyToFinish(engine::ObjectRef<engine::GameObject> coin, int index) {
  auto* obj = coin.Get();
  auto* rect = obj ? obj->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!rect) return;
  const glm::vec2 target = AnchoredPositionAt(rect, coinTemplateFinish.Get()).value_or(rect->AnchoredPosition());
  // The index staggers the flights: coin 0 leaves at 0.3 s and lands at 0.8 s, with the haptic;
  // coin 9 waits 0.27 s longer and lands at 1.07 s, just after onComplete.
  engine::ui::TweenAnchoredPosition(rect, target, 0.5f)
      .SetEase(engine::Ease::OutCubic)
      .SetDelay(static_cast<float>(index) * 0.03f)
      .OnComplete([this, coin] {
        auto* landed = coin.Get();
        if (!landed) return;
        engine::Tween::KillTweens(landed);
        if (auto* r = landed->GetComponent<engine::ui::RectTransform>()) engine::Tween::KillTweens(r);
        landed->SetActive(false);
        // Pooled only on landing, so a coin still in flight is not handed to the next burst.
        idleCoins_.push_back(coin);
      });
}

void GemsCollect::Update() {
  if (!engine::Input::BackPressed() || IsOpenPanel) return;
  SDKManager::ShowExitGame([this] { OpenExitPanel(); });
}

void GemsCollect::OpenExitPanel() {
  IsOpenPanel = true;
  engine::Time::SetTimeScale(0.f);
  // The flags are copied before the closes below; read afterwards they could already be cleared,
  // and what had been showing would be lost.
  if (auto* helper = GameHelperManager::Instance()) {
    helper->isRestoreByExit = helper->isShowingNativeAd;
    helper->isRestoreMiniVideo = helper->isShowingMiniVideo;
  }
  TrevikAds::closeNative();
  ADManager::Instance().CloseAd("mini_video");
  if (auto* panel = ExitGamePanel.Get())
    panel->SetActive(true);
  else
    engine::Log::Warning("GemsCollect: no ExitGamePanel; the back key has no dialog to open - set it in the scene");
}

}  // namespace game
