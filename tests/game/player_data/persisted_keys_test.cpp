// Stored numbers are read through their range: whatever a save holds, the game computes with a
// value inside the tables it indexes.
#include "game/player_data/persisted_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/player_data/game_constants.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/room/fit_up_station.h"
#include "tests/engine/prefs/prefs_test_support.h"
#include "tests/game/game_fixture.h"

namespace {

using namespace game;

// An out-of-range value is reported once and then remembered, so the memory is reset before each
// test. Otherwise a key already reported by an earlier test in the same process would stay silent
// in the test that counts its warnings.
class StoredRangeTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ResetStoredRangeWarnings();
  }
};

// The range belongs to the accessor as well as the key: FitUpLevel0 is listed twice, since
// XPowerLevel() reads it up to kMaxStoredCount while FitUpLevel(0) stops at kFitUpMaxLevel.
struct KeyReader {
  IntKey key;
  int lo;
  int hi;                     // the last entry of the key's table
  std::function<int()> read;  // the game's own accessor
};

const std::vector<KeyReader>& Readers() {
  static const std::vector<KeyReader> readers = {
      {Keys::XUpBody, 1, 11, [] { return UpgradeManager::XUpBody(); }},  // 11: bought out
      {Keys::FitUpLevel0, 1, kMaxStoredCount, [] { return UpgradeManager::XPowerLevel(); }},
      {Keys::FitUpLevel2, 1, kMaxStoredCount, [] { return UpgradeManager::XUpLevel(); }},
      {Keys::FitUpLevel0, 1, kFitUpMaxLevel, [] { return FitUpLevel(0); }},
      {Keys::FitUpLevel1, 1, kFitUpMaxLevel, [] { return FitUpLevel(1); }},
      {Keys::KeysAmount, 0, GameConstants::kMaxKeys, [] { return Get(Keys::KeysAmount); }},
      {Keys::CompletedMissions, 0, 8, [] { return Get(Keys::CompletedMissions); }},
      {Keys::CurrentPlayerLevel, 1, kMaxStoredCount, [] { return PlayerManager::PlayerLevel(); }},
      {Keys::CoinsAmount, INT_MIN, INT_MAX, [] { return Get(Keys::CoinsAmount); }},
      {Keys::Lastarmrestler, 0, kMaxStoredCount, [] { return Get(Keys::Lastarmrestler); }},
      {Keys::RightButtonClicked, 0, kMaxStoredCount, [] { return Get(Keys::RightButtonClicked); }},
  };
  return readers;
}

TEST_F(StoredRangeTest, EveryKeyReadsTheNearestValueOfItsTable) {
  for (const KeyReader& r : Readers()) {
    // Widened before adding, because the coins row has hi at INT_MAX and an int sum would
    // overflow.
    const long long onePast = static_cast<long long>(r.hi) + 1;
    struct Case {
      long long stored;
      int expect;
    };
    // The expected value for -1 depends on the lower end: a key starting at 1 reads 1, one
    // starting at 0 reads 0, and coins, which start at INT_MIN, keep -1.
    std::vector<Case> cases = {{INT_MAX, r.hi}, {INT_MIN, r.lo}, {-1, std::max(-1, r.lo)}, {r.lo, r.lo}, {r.hi, r.hi}};
    // Left out for coins, where no int lies past the upper end.
    if (onePast <= INT_MAX) cases.push_back({onePast, r.hi});
    // The guard also keeps the subtraction from overflowing at INT_MIN. A key starting at 1 is
    // tried with 0 here.
    if (r.lo > -1) cases.push_back({r.lo - 1, r.lo});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.key.name) + " = " + std::to_string(c.stored));
      // Written straight to the store under the key's name, so the bad value gets in without
      // passing through the game's own setters.
      engine::Prefs::SetInt(r.key.name, static_cast<int>(c.stored));
      EXPECT_EQ(r.read(), c.expect);
    }
  }
}

TEST_F(StoredRangeTest, AnOutOfRangeValueIsReportedOnceAndLeftInTheStore) {
  engine::test::LogSpy log;
  engine::Prefs::SetInt(Keys::XUpBody.name, INT_MAX);
  // Five reads in a row, so a warning given on every read would break the upper bound on mentions
  // below.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(UpgradeManager::XUpBody(), 11);
  const auto warnings = log.Of(engine::LogType::Warning);
  int mentions = 0;
  for (const auto& w : warnings) mentions += w.find("XUpBody") != std::string::npos ? 1 : 0;
  EXPECT_GE(mentions, 1);
  EXPECT_LE(mentions, 2) << "the reader's line, and at most the caller's own";
  EXPECT_EQ(engine::Prefs::GetInt(Keys::XUpBody.name), INT_MAX) << "nothing stored is rewritten by a read";
}

TEST_F(StoredRangeTest, StoredTimesAndProgressStayFiniteAndInRange) {
  struct Case {
    FloatKey key;
    float stored;
    float expect;
  };
  // NaN compares false with everything, so a clamp built only on less-than tests would hand it
  // back unchanged. The reader has to turn it into 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {Keys::LoginTime, nan, 0.f},   {Keys::LoginTime, -inf, 0.f},         {Keys::LoginTime, -5.f, 0.f},
      {Keys::ExitTime, inf, 253402300799.f}, {Keys::CurrentRankProgress, 250.f, 100.f},
      {Keys::CurrentRankProgress, 42.5f, 42.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key.name) + " = " + std::to_string(c.stored));
    engine::Prefs::SetFloat(c.key.name, c.stored);
    // Compared exactly, as floats. Near 253402300799 neighbouring floats lie 16384 apart, so the
    // expected limit is that literal after rounding, and the reader must return the same rounded
    // value.
    EXPECT_EQ(Get(c.key), c.expect);
  }
}

TEST_F(StoredRangeTest, AMissingKeyGivesTheOwnersDefault) {
  // The default is the owner's, even outside the stored range (an asset's default hero).
  EXPECT_EQ(Get(Keys::CurrentChar, 3), 3);
  // With no default passed in, the key's own default of 1 applies, which is also the lower end of
  // its range.
  EXPECT_EQ(Get(Keys::XUpBody), 1);
  engine::Prefs::SetString(Keys::XUpBody.name, "7");
  EXPECT_EQ(Get(Keys::XUpBody), 1) << "another type reads as the default";
}

}  // namespace
