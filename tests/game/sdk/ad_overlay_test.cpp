/*
 * Plays adverts through the ADManager singleton and reads the overlay's child objects by path to
 * check what the player sees and what the game underneath hears. Set-up gives both advert lengths
 * the same two seconds, and the time steps in the tests are chosen around that number. While the
 * overlay exists, an advert's result reaches the OpenAd callback only after the close button is
 * pressed; the last test destroys the overlay and the advert ends on its own.
 */
#include "game/sdk/ad_overlay.h"

#include <functional>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/sdk/channel_sdk.h"
#include "engine/ui/event_system.h"
#include "tests/game/game_fixture.h"

namespace {

class AdOverlayTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Earlier tests of the same process may leave another screen size or a switched-off event system.
    engine::Input::SetScreenSize({1080.f, 1920.f});
    engine::ui::EventSystem::Reset();
    auto& s = game::ChannelSdk::MutableSettings();
    // Both lengths are set together so that a run with or without a window counts down the same
    // two seconds.
    s.adSeconds = s.headlessAdSeconds = 2.f;
    overlay = engine::GameObject::Create("AdOverlay");
    overlay->AddComponent<game::AdOverlay>();
  }
  engine::GameObject* Child(const char* path) { return overlay->Find(path); }
  // Every text the overlay shows now, joined.
  std::string ShownTexts() {
    std::string all;
    // A std::function is used because the lambda calls itself, which a plain auto lambda cannot do
    // by name.
    std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* g) {
      // An inactive object hides its whole subtree, so the walk stops here and none of its texts
      // are collected.
      if (!g->ActiveInHierarchy()) return;
      if (auto* t = g->GetComponent<engine::ui::Text>()) all += t->String() + "|";
      for (const auto& c : g->Children()) walk(c.get());
    };
    walk(overlay);
    return all;
  }
  engine::GameObject* overlay = nullptr;
};

TEST_F(AdOverlayTest, ShowsTheCountdownThenWaitsForItsCloseButton) {
  std::vector<game::ADResult> results;
  Frames(1);
  EXPECT_FALSE(Child("AdPanel")->ActiveSelf());
  game::ADManager::Instance().OpenAd("skin_mfzs",
                                     [&](game::ADResult r, const game::ADParam&) { results.push_back(r); });
  Frames(1);
  ASSERT_TRUE(Child("AdPanel")->ActiveSelf());
  EXPECT_EQ(Child("AdPanel/Card/Badge/Title")->GetComponent<engine::ui::Text>()->String(), "广告");
  // One frame into a two-second advert the dial still reads the full 2.
  EXPECT_EQ(Child("AdPanel/Card/Dial/Countdown")->GetComponent<engine::ui::Text>()->String(), "2");
  EXPECT_FALSE(Child("AdPanel/Card/Close")->ActiveSelf());
  // The placement was opened as skin_mfzs, so finding mfzs among the visible texts would mean the
  // internal name leaked onto the card.
  EXPECT_EQ(ShownTexts().find("mfzs"), std::string::npos) << "a wire name on the card: " << ShownTexts();

  // Three seconds is past the two-second countdown, yet no result may arrive before the button is
  // pressed.
  Advance(3.0);
  EXPECT_TRUE(results.empty()) << "the advert waits for the player";
  ASSERT_TRUE(Child("AdPanel/Card/Close")->ActiveSelf());
  EXPECT_FALSE(Child("AdPanel/Card/Dial")->ActiveSelf());
  EXPECT_TRUE(Child("AdPanel/Card/Close")->GetComponent<engine::ui::Button>()->Press());
  // The result is checked before another frame runs, so the press itself must deliver it; only
  // hiding the panel may take a frame.
  EXPECT_EQ(results, std::vector<game::ADResult>{game::ADResult::Success});
  Frames(1);
  EXPECT_FALSE(Child("AdPanel")->ActiveSelf());
}

TEST_F(AdOverlayTest, TheCardSpeaksTheGamesLanguage) {
  game::Trevik::SetMessagesForTests({{"ad_card_title", "Ad"}, {"ad_card_close", "Close"}});
  game::ADManager::Instance().OpenAd("game_win");
  // After 2.5 seconds the dial is inactive and its text drops out of the walk, which leaves just
  // the title and the button label.
  Advance(2.5);
  EXPECT_EQ(ShownTexts(), "Ad|Close|");
}

// The interstitial after a failed level plays while the pre-game screen waits for the swipe that
// starts the next run: neither the swipe nor a tap may reach what lies under the card.
TEST_F(AdOverlayTest, InputUnderTheCardDoesNotReachTheGame) {
  int drags = 0, downs = 0, clicks = 0;
  auto dragSub = engine::TouchInput::OnDrag.Subscribe([&](glm::vec2) { ++drags; });
  auto downSub = engine::TouchInput::OnFingerDown.Subscribe([&](int, glm::vec2) { ++downs; });
  engine::GameObject* screen = engine::GameObject::Create("Screen");
  screen->AddComponent<engine::ui::Canvas>();
  auto* start = engine::GameObject::Create("Start", screen)->AddComponent<engine::ui::RectTransform>();
  start->Stretch();
  start->gameObject()->AddComponent<engine::ui::Image>();
  start->gameObject()->AddComponent<engine::ui::Button>()->OnClick().AddListener([&] { ++clicks; });
  // Half of the 1080 by 1920 screen set in SetUp, a point covered by the stretched button.
  const glm::vec2 middle{540.f, 960.f};
  // Press, move and lift each get a frame of their own, so the input code sees them as separate
  // steps.
  auto swipe = [&](int finger) {
    engine::Input::FingerDown(finger, middle);
    Frames(1);
    engine::Input::FingerMove(finger, middle + glm::vec2(200.f, 0.f));
    Frames(1);
    engine::Input::FingerUp(finger);
    Frames(1);
  };

  // A swipe without an advert comes first, because the zeros expected later would prove nothing if
  // the swipe never worked.
  swipe(1);
  ASSERT_EQ(drags, 1) << "the fixture's swipe reaches the game when no advert plays";
  ASSERT_EQ(clicks, 1) << "and a press on the button under it clicks";
  drags = downs = clicks = 0;

  std::vector<game::ADResult> results;
  game::ADManager::Instance().OpenAd("level_fail", [&](game::ADResult r, const game::ADParam&) { results.push_back(r); });
  Frames(1);
  swipe(2);
  engine::Input::FingerDown(3, middle);  // a tap on the card
  Frames(1);
  engine::Input::FingerUp(3);
  Frames(1);
  EXPECT_EQ(drags, 0);
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(clicks, 0);

  // A finger put down on the card and still moving after it closed stays silent until it lifts.
  engine::Input::FingerDown(4, middle);
  // Finger 4 stays down through the countdown, so it is still held when the card closes.
  Advance(2.5);
  ASSERT_TRUE(Child("AdPanel/Card/Close")->GetComponent<engine::ui::Button>()->Press());
  Frames(1);
  ASSERT_EQ(results, std::vector<game::ADResult>{game::ADResult::Success});
  engine::Input::FingerMove(4, middle + glm::vec2(-200.f, 0.f));
  Frames(1);
  engine::Input::FingerUp(4);
  Frames(1);
  EXPECT_EQ(drags, 0);
  EXPECT_EQ(downs, 0);

  // A new finger id is used, since finger 4 began on the card and had to stay silent.
  swipe(5);
  EXPECT_EQ(drags, 1) << "the game hears fingers again once the card is gone";
}

TEST_F(AdOverlayTest, WithoutTheOverlayAdvertsEndByThemselves) {
  engine::Destroy(overlay);
  Frames(1);
  std::vector<game::ADResult> results;
  game::ADManager::Instance().OpenAd("skin_mfzs",
                                     [&](game::ADResult r, const game::ADParam&) { results.push_back(r); });
  // Just over the two seconds; nothing is pressed here.
  Advance(2.1);
  EXPECT_EQ(results, std::vector<game::ADResult>{game::ADResult::Success});
}

}  // namespace
