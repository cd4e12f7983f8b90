/*
 * Exercises GemsCollect in two roles: as the source of a burst of flying coins and as the handler
 * of the back key. The coin fixture gives the component a template, a parent layer and a finish
 * marker, then reads the outcome from the layer's children, the trace and the component's own
 * counters. The back-key fixture builds the UI framework and checks the time scale, the flags on
 * the game helper and the warnings in the log. Both step time with Advance or Frames between
 * checks, so the order of those calls is part of each test.
 */
#include "game/ui/hud/gems_collect.h"

#include <gtest/gtest.h>

#include "content/ui/ui_framework.h"
#include "engine/core/time.h"
#include "engine/scene/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/services/game_helper_manager.h"
#include "tests/game/ui/framework/framework_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::ui::Anchor;
using engine::ui::RectTransform;

// The function-local static gives one template that outlives each test, so the address handed to
// coinTemplateLink stays valid.
const engine::Prefab& Coin() {
  static const engine::Prefab prefab("Coin", [](GameObject& root) {
    root.AddComponent<RectTransform>()->Place(Anchor::MiddleCenter, {0.f, 0.f}, {40.f, 40.f});
    root.AddComponent<engine::ui::Image>();
  });
  return prefab;
}

class GemsCollectTest : public testing::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The fixture puts nothing else in this layer, which is why its children can be counted as
    // coins.
    layer = GameObject::Create("CoinLayer", canvasObj);
    layer->AddComponent<RectTransform>()->Stretch();
    start = GameObject::Create("Start", canvasObj);
    start->AddComponent<RectTransform>()->Place(Anchor::MiddleCenter, {0.f, -300.f}, {10.f, 10.f});
    finish = GameObject::Create("Finish", canvasObj);
    finish->AddComponent<RectTransform>()->Place(Anchor::MiddleCenter, {300.f, 800.f}, {10.f, 10.f});
    gems = GameObject::Create("GemsCollect")->AddComponent<GemsCollect>();
    gems->coinTemplateLink = &Coin();
    gems->coinParent = layer;
    gems->coinTemplateFinish = finish;
    Frames(1);
  }

  // ActiveSelf adds 0 or 1 per child, so a coin that is switched off but still in the layer is not
  // counted.
  int ActiveCoins() const {
    int n = 0;
    for (const auto& c : layer->Children()) n += c->ActiveSelf();
    return n;
  }
  int Haptics() const { return static_cast<int>(TraceEvents("haptic").size()); }

  GameObject* layer = nullptr;
  GameObject* start = nullptr;
  GameObject* finish = nullptr;
  GemsCollect* gems = nullptr;
};

TEST_F(GemsCollectTest, TenCoinsSpreadFlyAndLandWithTheHapticAndCompletionOnTime) {
  int completed = 0;
  gems->SpawnCoinsFrom(start, [&completed] { ++completed; }, 100.f);
  EXPECT_EQ(gems->CoinsMade(), 10);
  EXPECT_EQ(ActiveCoins(), 10);
  EXPECT_EQ(TraceEvents("coin_burst").size(), 1u);

  // At 0.3 s the coins must lie within the spread of 100 on each axis. The start is at y -300, so
  // p.y + 300 is the offset from it; the extra 0.01 allows for float rounding.
  Advance(0.3);
  for (const auto& c : layer->Children()) {
    const glm::vec2 p = c->GetComponent<RectTransform>()->AnchoredPosition();
    EXPECT_LE(std::abs(p.x - 0.f), 100.01f);
    EXPECT_LE(std::abs(p.y + 300.f), 100.01f);
  }
  // The checks at 0.75 s and 0.85 s bracket the haptic, and those at 0.85 s and 1.05 s bracket the
  // callback.
  Advance(0.45);  // 0.75 s
  EXPECT_EQ(Haptics(), 0);
  Advance(0.1);  // 0.85 s
  ASSERT_EQ(Haptics(), 1);
  EXPECT_EQ(TraceEvents("haptic")[0]["pattern"], "heavy");
  EXPECT_EQ(completed, 0);
  Advance(0.2);  // 1.05 s
  EXPECT_EQ(completed, 1);
  Advance(0.3);  // every coin, the last one 0.27 s late, has landed
  EXPECT_EQ(ActiveCoins(), 0);
  EXPECT_EQ(gems->IdleCoins(), 10);
}

TEST_F(GemsCollectTest, BurstsReuseIdleCoinsAndMakeNewOnesOnlyWhenNoneAreIdle) {
  gems->SpawnCoinsFrom(start, {}, 50.f);
  Advance(0.5);
  gems->SpawnCoinsFrom(start, {}, 50.f);  // the first ten are still flying
  EXPECT_EQ(gems->CoinsMade(), 20);
  // All twenty coins have landed by now, so the next two bursts take ten each and nothing new is
  // made.
  Advance(2.0);
  EXPECT_EQ(gems->IdleCoins(), 20);
  gems->SpawnCoinsFrom(start, {}, 50.f);
  gems->SpawnCoinsFrom(start, {}, 50.f);
  EXPECT_EQ(gems->CoinsMade(), 20);
  EXPECT_EQ(ActiveCoins(), 20);
}

// The second burst comes at 0.2 s, well before the first would complete. The first callback must
// run by the next frame and not again later, and its haptic still plays, which makes two in all.
TEST_F(GemsCollectTest, ANewBurstEndsTheRunningOnesTimersInsteadOfDroppingThem) {
  int first = 0, second = 0;
  gems->SpawnCoinsFrom(start, [&first] { ++first; }, 50.f);
  Advance(0.2);
  gems->SpawnCoinsFrom(start, [&second] { ++second; }, 50.f);
  Frames(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  Advance(1.0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(Haptics(), 2);
}

// With no template no coin can fly, yet the callback still runs within 1.1 s, so a caller that
// goes on from it does not hang.
TEST_F(GemsCollectTest, MissingTemplateIsReportedAndTheCallerStillHearsBack) {
  gems->coinTemplateLink = nullptr;
  int completed = 0;
  gems->SpawnCoinsFrom(start, [&completed] { ++completed; }, 50.f);
  EXPECT_TRUE(Logged(engine::LogType::Error, "GemsCollect: no coin template"));
  Advance(1.1);
  EXPECT_EQ(completed, 1);
}

class BackKeyTest : public testing::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ui = content::BuildUiFramework(*canvasObj);
    gems = GameObject::Create("GemsCollect")->AddComponent<GemsCollect>();
    Frames(1);
    // The time scale is static state. It is set to 1 here and again in TearDown, so a test that
    // ends paused does not slow the next one.
    engine::Time::SetTimeScale(1.f);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.f);
    FrameworkTest::TearDown();
  }
  void PressBack() {
    engine::Input::PressBack();
    Frames(1);
  }
  int MissingDialogWarnings() const {
    int n = 0;
    // rfind with position 0 matches only at the start of the text, so the phrase elsewhere in a
    // line does not count.
    for (const auto& [type, text] : logs) n += text.rfind("GemsCollect: no ExitGamePanel", 0) == 0;
    return n;
  }
  content::UiFramework ui;
  GemsCollect* gems = nullptr;
};

TEST_F(BackKeyTest, OpensOurDialogOnceAndPausesTheGame) {
  ui.gameHelper->isShowingMiniVideo = true;
  ui.gameHelper->isShowingNativeAd = false;
  PressBack();
  EXPECT_TRUE(gems->IsOpenPanel);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  EXPECT_TRUE(ui.gameHelper->isRestoreMiniVideo);
  EXPECT_FALSE(ui.gameHelper->isRestoreByExit);
  EXPECT_EQ(MissingDialogWarnings(), 1) << "no dialog in this fixture";

  // Had the second press been handled, this flag would have set isRestoreByExit; its staying false
  // shows the press was ignored.
  ui.gameHelper->isShowingNativeAd = true;
  PressBack();  // the dialog is open: nothing happens
  EXPECT_EQ(MissingDialogWarnings(), 1);
  EXPECT_FALSE(ui.gameHelper->isRestoreByExit);

  gems->IsOpenPanel = false;  // what the dialog does when it closes
  PressBack();
  EXPECT_EQ(MissingDialogWarnings(), 2);
}

TEST_F(BackKeyTest, AChannelWithItsOwnExitDialogUsesIt) {
  // The channel's dialog replaces ours, so the game is not paused and no panel is marked open.
  ChannelSdk::MutableSettings().supportExit = true;
  PressBack();
  EXPECT_FALSE(gems->IsOpenPanel);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  EXPECT_EQ(TraceEvents("channel_exit_dialog").size(), 1u);
  EXPECT_EQ(MissingDialogWarnings(), 0);
}

}  // namespace
}  // namespace game
