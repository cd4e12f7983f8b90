/*
 * Checks how frame costs are gathered and summed up, first on hand-made records and then through a
 * live report. The summary tests pass records straight to the pure functions and compare
 * percentiles, worst frames and allocation shares. The fixture tests open a report, drive engine
 * frames between the begin and end calls, raise level events to change the phase, close the report
 * and parse it back as one JSON object per line. The summary is the last line, so a test has to
 * close the report before it reads it. The fake heap counter is a global that is not reset between
 * tests, so only its growth within a frame has meaning.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame_stats.h"
#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "tests/support/engine_fixture.h"

namespace app {
namespace {

FrameRecord Frame(std::int64_t n, double simMs, bool steady, std::uint64_t simAllocs = 0, std::uint64_t renderAllocs = 0,
                  FrameActivity what = FrameActivity::Run) {
  FrameRecord r;
  r.frame = n;
  r.simCpuMs = simMs;
  r.steady = steady;
  r.simHeap.allocations = simAllocs;
  r.renderHeap.allocations = renderAllocs;
  r.what = what;
  return r;
}

TEST(FrameSummaryTest, PercentilesAreNearestRankAndTheWorstComeFirst) {
  std::vector<double> v;
  for (int i = 1; i <= 1000; ++i) v.push_back(i);
  // Nearest rank returns a value that is in the data and does not interpolate: of 1000 sorted
  // values, p99 is the 990th and p999 the 999th. An empty input gives 0.
  const Spread p = SpreadOf(v);
  EXPECT_EQ(p.p50, 500);
  EXPECT_EQ(p.p99, 990);
  EXPECT_EQ(p.p999, 999);
  EXPECT_EQ(p.max, 1000);
  EXPECT_EQ(SpreadOf({}).max, 0);
  EXPECT_EQ(SpreadOf({7}).p50, 7);

  std::vector<FrameRecord> frames{Frame(1, 0.2, false), Frame(2, 12.0, false, 0, 0, FrameActivity::LevelLoad), Frame(3, 0.3, true),
                                  Frame(4, 3.0, true), Frame(5, 0.1, true)};
  // The second argument caps the worst list at two, ordered by simulation CPU time: frame 2 with
  // 12.0 ms, then frame 4 with 3.0 ms. Frame 2 is not steady, so the steady maximum stays at 3.0.
  const FrameSummary s = Summarise(frames, 2);
  ASSERT_EQ(s.worst.size(), 2u);
  EXPECT_EQ(s.worst[0].frame, 2);
  EXPECT_EQ(s.worst[1].frame, 4);
  EXPECT_EQ(s.levelLoadWorstSimCpuMs, 12.0);
  EXPECT_EQ(s.steadySimCpuMs.max, 3.0);
}

// Only steady frames count for the share; an allocation in the render phase spoils the whole
// frame's share but not the simulation's own.
TEST(FrameSummaryTest, AllocationFreeSharesCountSteadyFramesOnly) {
  std::vector<FrameRecord> frames{Frame(1, 0.1, false, 500), Frame(2, 0.1, true), Frame(3, 0.1, true, 0, 4), Frame(4, 0.1, true, 2),
                                  Frame(5, 0.1, true)};
  // Frames 2 to 5 are steady. Frames 2 and 5 allocate nothing, giving 2/4; frame 3 allocates only
  // while rendering, so the simulation share is 3/4. The average is (4 + 2) / 4 = 1.5, without the
  // 500 of frame 1.
  const FrameSummary s = Summarise(frames);
  EXPECT_EQ(s.frames, 5);
  EXPECT_EQ(s.steadyFrames, 4);
  EXPECT_DOUBLE_EQ(s.steadyAllocFreeShare, 0.5);
  EXPECT_DOUBLE_EQ(s.steadySimAllocFreeShare, 0.75);
  EXPECT_DOUBLE_EQ(s.steadyAllocsPerFrame, 1.5);
  // With no steady frames the shares are 0, not the result of a division by zero.
  const FrameSummary none = Summarise({});
  EXPECT_EQ(none.steadyFrames, 0);
  EXPECT_EQ(none.steadyAllocFreeShare, 0);
}

std::uint64_t g_fakeAllocations = 0;
// Returns running totals, as a heap counter would, at 16 bytes for each allocation.
HeapCount FakeHeap() { return {g_fakeAllocations, g_fakeAllocations * 16}; }

class FrameStatsTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    // The report is closed before its file is removed.
    FrameStats::Close();
    std::filesystem::remove(path_);
    game::LevelData::OnLevelStateChanged.Raise(game::LevelDataState::None);
    EngineTest::TearDown();
  }
  // Plays one whole measured frame. The allocations are added after BeginFrame and before
  // EndSimAndRender, so the growth of the running total falls to this frame and not to the next.
  void Frame(std::uint64_t allocations = 0, bool levelReady = false) {
    FrameStats::BeginFrame();
    if (levelReady) game::LevelManager::OnLevelLoaded.Raise();
    engine::Engine::Instance().Frame(1.f / 60.f);
    g_fakeAllocations += allocations;
    FrameStats::EndSimAndRender();
    FrameStats::EndFrame();
  }
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // Shards of this binary run side by side; a shared name let one shard's TearDown delete
  // another's report mid-test.
  std::string path_ = (std::filesystem::temp_directory_path() /
                       ("bulkrun_frame_stats_" + std::to_string(::getpid()) + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl"))
                          .string();
};

// The report follows the level: frames become steady 30 frames into the run, stay steady through
// the finale and stop at the result; each frame's allocations land in its own line.
TEST_F(FrameStatsTest, OneLinePerFrameThenASummaryOfTheSteadyRun) {
  ASSERT_TRUE(FrameStats::Open(path_, &FakeHeap));
  Frame();
  game::LevelData::OnLevelStateChanged.Raise(game::LevelDataState::Started);
  for (int i = 0; i < 40; ++i) Frame(i == 35 ? 3 : 0);
  game::LevelData::OnLevelStateChanged.Raise(game::LevelDataState::FinishLine);
  Frame();
  game::LevelData::OnLevelStateChanged.Raise(game::LevelDataState::Finished);
  Frame(7);
  FrameStats::Close();

  const auto lines = Lines();
  // 1 menu, 40 run, 1 finale and 1 result frame make 43 lines, and the summary is the 44th.
  ASSERT_EQ(lines.size(), 44u);
  int steady = 0;
  // The bound leaves out the last line, which is the summary and has other keys.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].dump());
    EXPECT_EQ(lines[i]["event"], "frame");
    for (const char* key : {"simCpuMs", "simWallMs", "renderCpuMs", "renderWallMs", "swapWallMs", "drawCalls", "allocs", "allocBytes"})
      EXPECT_TRUE(lines[i].contains(key)) << key;
    steady += lines[i]["steady"].get<bool>() ? 1 : 0;
  }
  EXPECT_EQ(lines[0]["what"], "menu");
  EXPECT_EQ(lines[1]["what"], "run");
  // The run started between the first two frames: its 31st frame is the first steady one.
  EXPECT_FALSE(lines[29]["steady"].get<bool>());
  EXPECT_TRUE(lines[30]["steady"].get<bool>());
  EXPECT_EQ(lines[36]["allocs"], 3);
  EXPECT_EQ(lines[36]["allocBytes"], 48);
  EXPECT_EQ(lines[41]["what"], "finale");
  EXPECT_TRUE(lines[41]["steady"].get<bool>());
  EXPECT_EQ(lines[42]["what"], "result");
  EXPECT_FALSE(lines[42]["steady"].get<bool>());

  const nlohmann::json& sum = lines.back();
  EXPECT_EQ(sum["event"], "frame_summary");
  EXPECT_EQ(sum["frames"], 43);
  EXPECT_EQ(sum["steadyFrames"], steady);
  EXPECT_EQ(steady, 12);
  EXPECT_NEAR(sum["steadyAllocFreeShare"].get<double>(), 11.0 / 12.0, 1e-4);
  for (const char* key : {"p50", "p99", "p999", "max"}) EXPECT_TRUE(sum["simCpuMs"].contains(key)) << key;
  EXPECT_TRUE(sum["worst"].is_array());
  EXPECT_EQ(sum["drawCallsMax"], 0);
}

// Start-up is read off the summary: when the first frame began and which frame first had a level
// ready; a later level changes neither.
TEST_F(FrameStatsTest, TheSummaryNamesTheFirstInteractiveFrame) {
  ASSERT_TRUE(FrameStats::Open(path_, nullptr));
  game::LevelData::OnLevelStateChanged.Raise(game::LevelDataState::NotStarted);
  Frame();
  Frame();
  Frame(0, true);
  // Read straight after the frame that raised the loaded event, so it holds that frame's number.
  const std::int64_t readyFrame = engine::Time::FrameCount();
  Frame();
  Frame(0, true);
  FrameStats::Close();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  // Frames before the level is ready are labelled as loading; the one after it is back in the
  // menu.
  EXPECT_EQ(lines[1]["what"], "level load");
  EXPECT_EQ(lines[3]["what"], "menu");
  const nlohmann::json& sum = lines.back();
  EXPECT_EQ(sum["firstInteractiveFrame"], readyFrame);
  EXPECT_GE(sum["firstFrameMs"].get<double>(), 0.0);
  EXPECT_GE(sum["firstInteractiveMs"].get<double>(), sum["firstFrameMs"].get<double>());
}

TEST_F(FrameStatsTest, WithoutACounterTheReportSaysNothingWasCounted) {
  ASSERT_TRUE(FrameStats::Open(path_, nullptr));
  Frame(5);
  FrameStats::Close();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0].contains("allocs"));
  // Null keeps "not measured" apart from a real share of 0 or 1.
  EXPECT_TRUE(lines[1]["steadyAllocFreeShare"].is_null());
  // A path whose directory does not exist makes Open return false and leaves no report open.
  EXPECT_FALSE(FrameStats::Open("/nonexistent-dir/x/stats.jsonl", nullptr));
  EXPECT_FALSE(FrameStats::IsOpen());
}

}  // namespace
}  // namespace app
