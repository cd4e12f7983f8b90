/*
 * Opens each finale screen in turn and checks through the trace that its game is prepared on
 * showing and stopped on hiding.
 */
#include "game/ui/screens/armwrestling_screen.h"

#include <gtest/gtest.h>

#include "tests/game/ui/screens/end_screens_fixture.h"

namespace end_screens_testing {
namespace {

TEST_F(EndScreensTest, FinaleScreensStartTheirGameWhenShownAndStopItWhenHidden) {
  Build(2);
  const std::pair<ScreenId, const char*> kCases[] = {
      {ScreenId::Armwrestling, "Armwrestling"}, {ScreenId::Bonus, "Bonus"}, {ScreenId::Boss, "Boss"}};
  for (const auto& [id, game] : kCases) {
    SCOPED_TRACE(game);
    // Drops the lines of earlier screens, so exactly two remain: one from showing, one from going
    // back to Main.
    engine::Trace::ClearCaptured();
    ShowScreen(id);
    ShowScreen(ScreenId::Main);
    const auto lines = Traced("finale_game");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["game"], game);
    EXPECT_EQ(lines[0]["state"], "PrepareToStart");
    EXPECT_EQ(lines[1]["state"], "NotStarted");
  }
}

}  // namespace
}  // namespace end_screens_testing
