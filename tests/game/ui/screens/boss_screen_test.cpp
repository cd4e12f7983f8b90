/*
 * Checks that the boss and bonus screens run their tap bouts for as long as they are shown.
 * Showing a screen starts its bout, and returning to the main screen stops it and makes it refuse
 * taps. The same steps run for both screens, and a further test covers a screen that has no bout
 * attached.
 */
#include "game/ui/screens/boss_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "content/ui/tap_bout_widgets.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/screens/bonus_screen.h"
#include "tests/game/ui/screens/end_screens_fixture.h"

namespace end_screens_testing {
namespace {

class TapBoutScreensTest : public EndScreensTest {
 protected:
  // Raises the finger-down event directly, so the bout hears the tap without any button being
  // pressed.
  void Tap() { engine::TouchInput::OnFingerDown.Raise(0, glm::vec2(540.f, 1000.f)); }
};

TEST_F(TapBoutScreensTest, ShowingTheScreenStartsItsBoutAndHidingItStopsIt) {
  Build(2);
  // The widgets are attached to screens that already exist, so this must come after Build.
  const content::TapBoutWidgets widgets = content::BuildTapBoutWidgets(screens);
  ASSERT_NE(widgets.boss, nullptr);
  ASSERT_NE(widgets.bonus, nullptr);
  struct Case {
    ScreenId id;
    TapBout* bout;
    const char* event;
  };
  const Case kCases[] = {{ScreenId::Boss, widgets.boss, "boss"}, {ScreenId::Bonus, widgets.bonus, "bonus"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.event);
    TapBout& bout = *c.bout;
    EXPECT_NE(bout.BoutState(), TapBoutState::Started);
    ShowScreen(c.id);
    EXPECT_EQ(bout.BoutState(), TapBoutState::Started);
    ASSERT_NE(bout.progress.Get(), nullptr);
    EXPECT_LT(bout.progress.Get()->FillAmount(), 1.f) << "the bar empties while the screen is up";
    EXPECT_FLOAT_EQ(bout.progress.Get()->FillAmount(), bout.BarFill());
    ASSERT_NE(bout.xIncrease.Get(), nullptr);
    // Kept to show that the tap below changes the multiplier text.
    const std::string before = bout.xIncrease.Get()->String();
    EXPECT_EQ(before.front(), 'X');
    EXPECT_TRUE(Shown(bout.tapTapRoot));
    // The prompt pops up at a new spot near its place each time.
    auto* rect = bout.tapTapRoot.Get()->GetComponent<engine::ui::RectTransform>();
    std::set<std::pair<float, float>> spots;
    // The lowest and highest positions seen give the spread. A prompt that strays at most 50 to
    // either side of its place can't spread over more than 100.
    glm::vec2 lo = rect->AnchoredPosition(), hi = lo;
    for (int i = 0; i < 6; ++i) {
      const glm::vec2 p = rect->AnchoredPosition();
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      // The set keeps distinct spots, so more than one entry proves that the prompt moved during
      // the samples.
      spots.insert({p.x, p.y});
      Advance(0.2);
    }
    EXPECT_GT(spots.size(), 1u);
    EXPECT_LE(hi.x - lo.x, 100.f) << "it stays within 50 of its place";
    EXPECT_LE(hi.y - lo.y, 100.f);
    Tap();
    EXPECT_NE(bout.xIncrease.Get()->String(), before);
    EXPECT_EQ(Traced(c.event).back().value("tap", ""), "accepted");

    ShowScreen(ScreenId::Main);
    EXPECT_EQ(bout.BoutState(), TapBoutState::NotStarted);
    EXPECT_FALSE(bout.IsTapReady());
  }
}

TEST_F(TapBoutScreensTest, AScreenWithoutItsGameWarnsWhenItOpensOnly) {
  // The tap bout widgets are deliberately not built here, which leaves the boss screen without a
  // game.
  Build(2);
  logs.clear();
  ShowScreen(ScreenId::Boss);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "BossScreen: no finale game"));
  // Cleared again so that the warning from opening can't be mistaken for one raised on leaving.
  logs.clear();
  ShowScreen(ScreenId::Main);
  EXPECT_FALSE(Logged(engine::LogType::Warning, "finale game"));
}

}  // namespace
}  // namespace end_screens_testing
