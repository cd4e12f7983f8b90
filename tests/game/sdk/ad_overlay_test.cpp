#include "game/sdk/ad_overlay.h"

#include "engine/scene/game_object.h"
#include "game/sdk/channel_sdk.h"
#include "tests/game/game_fixture.h"

namespace {

class AdOverlayTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto& s = game::ChannelSdk::MutableSettings();
    s.adSeconds = s.headlessAdSeconds = 2.f;
    overlay = engine::GameObject::Create("AdOverlay");
    overlay->AddComponent<game::AdOverlay>();
  }
  engine::GameObject* Child(const char* path) { return overlay->Find(path); }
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
  EXPECT_EQ(Child("AdPanel/Placement")->GetComponent<engine::ui::Text>()->String(), "skin_mfzs");
  EXPECT_EQ(Child("AdPanel/Countdown")->GetComponent<engine::ui::Text>()->String(), "2");
  EXPECT_FALSE(Child("AdPanel/Close")->ActiveSelf());

  Advance(3.0);
  EXPECT_TRUE(results.empty()) << "the advert waits for the player";
  ASSERT_TRUE(Child("AdPanel/Close")->ActiveSelf());
  EXPECT_TRUE(Child("AdPanel/Close")->GetComponent<engine::ui::Button>()->Press());
  EXPECT_EQ(results, std::vector<game::ADResult>{game::ADResult::Success});
  Frames(1);
  EXPECT_FALSE(Child("AdPanel")->ActiveSelf());
}

TEST_F(AdOverlayTest, WithoutTheOverlayAdvertsEndByThemselves) {
  engine::Destroy(overlay);
  Frames(1);
  std::vector<game::ADResult> results;
  game::ADManager::Instance().OpenAd("skin_mfzs",
                                     [&](game::ADResult r, const game::ADParam&) { results.push_back(r); });
  Advance(2.1);
  EXPECT_EQ(results, std::vector<game::ADResult>{game::ADResult::Success});
}

}  // namespace
