/*
 * Exercises the star rating dialog through its real buttons: choosing stars, rating, postponing
 * and declining. Each test builds the dialogs, opens this one through the popup manager and
 * presses buttons by their path, then reads the stars back as a short string such as "***..". The
 * store page is observed by replacing the URL opener with one that records addresses.
 */
#include "game/ui/popups/rate_us_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/sprite_atlas.h"
#include "tests/game/ui/popups/popups_fixture.h"

namespace game {
namespace {

class RateUsTest : public testing::PopupsTest {
 protected:
  // "*" for a lit star, "." for an unlit one.
  std::string Stars() const {
    // A star whose sprite matches neither state becomes "?", so a wrong sprite fails the
    // comparison and can't pass for an unlit star.
    std::string out;
    auto& atlas = engine::ui::SpriteAtlas::Instance();
    for (const auto& s : rate->_buttons)
      out += s.star->GetSprite() == atlas.Find(rate->starOn) ? '*' : s.star->GetSprite() == atlas.Find(rate->starOff) ? '.' : '?';
    return out;
  }
  // Star objects are numbered from 1, the same way as currentStar, where 0 means nothing is
  // chosen.
  bool PressStar(int n) { return Press(rate->gameObject(), "Window/Stars/Star" + std::to_string(n)); }
};

TEST_F(RateUsTest, StarsLightUpToTheChosenOneAndTheRateButtonTakesOver) {
  Build();
  Open(PopupId::RateUs);
  ASSERT_EQ(rate->_buttons.size(), 5u);
  EXPECT_EQ(Stars(), ".....");
  EXPECT_TRUE(rate->notNowRoot->ActiveSelf());
  EXPECT_FALSE(rate->lateAndRateRoot->ActiveSelf());

  ASSERT_TRUE(PressStar(3));
  EXPECT_EQ(Stars(), "***..");
  EXPECT_EQ(rate->currentStar, 3);
  EXPECT_FALSE(rate->notNowRoot->ActiveSelf());
  EXPECT_TRUE(rate->lateAndRateRoot->ActiveSelf());

  // Choosing a lower star must also switch off the ones above it, so "***.." becomes "*....".
  ASSERT_TRUE(PressStar(1));
  EXPECT_EQ(Stars(), "*....");
  EXPECT_EQ(rate->currentStar, 1);
  ASSERT_TRUE(PressStar(5));
  EXPECT_EQ(Stars(), "*****");
}

TEST_F(RateUsTest, ReopeningStartsOverWithEveryStarOffAndOneBindingPerStar) {
  Build();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Open(PopupId::RateUs);
    EXPECT_EQ(Stars(), ".....");
    EXPECT_EQ(rate->currentStar, 0);
    EXPECT_TRUE(rate->notNowRoot->ActiveSelf());
    EXPECT_FALSE(rate->lateAndRateRoot->ActiveSelf());
    // Several rounds are needed to catch a listener that survives hiding: it would make the count
    // 2 on the second show.
    for (const auto& s : rate->_buttons) EXPECT_EQ(s.btn->OnClick().ListenerCount(), 1u);
    ASSERT_TRUE(PressStar(4));
    EXPECT_EQ(TraceEvents("rate_us").back()["stars"], 4);
    ASSERT_TRUE(Press(rate->gameObject(), "Window/RateGroup/Later"));
    Advance(1.0);
    ASSERT_EQ(ui.popupManager->CurrentPopup(), nullptr);
    for (const auto& s : rate->_buttons) EXPECT_EQ(s.btn->OnClick().ListenerCount(), 0u) << "unbound while hidden";
  }
}

TEST_F(RateUsTest, RatingClosesAndOpensTheStorePageOnlyWhenItIsHttps) {
  Build();
  std::vector<std::string> opened;
  ChannelSdk::SetUrlOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    std::size_t opens;
    const char* warning;
  };
  const Case kCases[] = {
      {"https://store.example/app/bulkrun", 1, nullptr},
      {"", 0, "no store page to open; set storePageUrl"},
      {"javascript:alert(1)", 0, "is not an https:// address"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    // Addresses and logs are cleared for each case, so a page or warning from the previous one
    // can't satisfy the checks.
    opened.clear();
    logs.clear();
    ChannelSdk::MutableSettings().storePageUrl = c.url;
    Open(PopupId::RateUs);
    // Taken before both presses: choosing the star and pressing Rate together must add exactly one
    // click sound.
    const int clicks = Clicks();
    ASSERT_TRUE(PressStar(5));
    ASSERT_TRUE(Press(rate->gameObject(), "Window/RateGroup/Rate"));
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(opened.size(), c.opens);
    if (c.warning) {
      EXPECT_TRUE(Logged(engine::LogType::Warning, c.warning));
    }
    // The dialog closes even when the address is refused and no page opens.
    Advance(1.0);
    EXPECT_EQ(ui.popupManager->CurrentPopup(), nullptr);
  }
}

TEST_F(RateUsTest, NotNowJustCloses) {
  Build();
  Open(PopupId::RateUs);
  ASSERT_TRUE(Press(rate->gameObject(), "Window/NotNow"));
  Advance(1.0);
  EXPECT_EQ(ui.popupManager->CurrentPopup(), nullptr);
  EXPECT_TRUE(TraceEvents("open_url").empty());
}

}  // namespace
}  // namespace game
