/*
 * Pins the two text forms of a level result, the JSON object for one attempt and the Markdown
 * table for several.
 */
#include "app/autoplay/level_results.h"

#include <gtest/gtest.h>

namespace app::autoplay {
namespace {

TEST(LevelResults, TheTraceLineCarriesExactlyTheAgreedFields) {
  LevelResult r;
  r.level = 3;
  r.finish = "Walls";
  r.won = false;
  r.reason = "NoPower";
  r.failedAt = "DeathWall";
  r.coins = 0;
  r.gems = 4;
  // Seconds are rounded to two decimals, so 12.3456 is written as 12.35.
  r.seconds = 12.3456;
  EXPECT_EQ(ToJson(r).dump(),
            R"({"coins":0,"finish":"Walls","gems":4,"level":3,"reason":"NoPower","result":"failed","seconds":12.35,"walls":0})");
}

TEST(LevelResults, TheReportHasOneRowPerAttempt) {
  LevelResult won;
  won.level = 1;
  won.finish = "Walls";
  won.won = true;
  won.coins = 330;
  won.walls = 2;
  won.reach = 3;
  won.powerAtFinish = 56.f;
  LevelResult lost = won;
  lost.won = false;
  lost.reason = "WrongChoose";
  lost.failedAt = "BrickWall";
  // The row then shows a dash for both power and walls, although walls 2 and reach 3 are copied
  // from the won attempt.
  lost.powerAtFinish = -1.f;
  const std::string table = ReportTable({won, lost});
  EXPECT_NE(table.find("| 1 | Walls | won | 56 | 2 / 3 | 330 |"), std::string::npos) << table;
  EXPECT_NE(table.find("| 1 | Walls | failed | - | - | 330 | 0 | BrickWall (WrongChoose) |"), std::string::npos) << table;
}

}  // namespace
}  // namespace app::autoplay
