#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class Runner : public Component {
 public:
  std::vector<std::string> calls;
  int ticks = 0;

  Routine Waits(std::string tag) {
    calls.push_back(tag + ".begin");
    co_await NextFrame();
    calls.push_back(tag + ".next");
    co_await EndOfFrame();
    calls.push_back(tag + ".end");
  }
  Routine Ticker() {
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  }
  Routine Timed(float game, float real) {
    co_await Seconds(game);
    calls.push_back("game");
    co_await RealSeconds(real);
    calls.push_back("real");
  }
  Routine Child(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame();
    calls.push_back("child");
  }
  Routine Parent() {
    co_await Child(3);
    calls.push_back("parent");
  }
  Routine StopsItself() {
    calls.push_back("before");
    co_await NextFrame();
    StopRoutine(self);  // the running routine: it must end at its next wait
    calls.push_back("mid");
    co_await NextFrame();
    calls.push_back("after");
  }
  RoutineHandle self;
};

class Routines : public testing_support::EngineTest {
 protected:
  Runner* MakeRunner() { return GameObject::Create("R")->AddComponent<Runner>(); }
};

TEST_F(Routines, NextFrameResumesAfterUpdateAndEndOfFrameAfterRender) {
  Runner* r = MakeRunner();
  r->StartRoutine(r->Waits("a"));
  EXPECT_EQ(r->calls, (std::vector<std::string>{"a.begin"}));  // runs at once to its first wait
  Frames(1);
  EXPECT_EQ(r->calls, (std::vector<std::string>{"a.begin", "a.next", "a.end"}));
}

TEST_F(Routines, SecondsStallsAtTimeScaleZeroWhileRealSecondsRuns) {
  Runner* r = MakeRunner();
  r->StartRoutine(r->Timed(0.5f, 0.5f));
  Time::SetTimeScale(0.f);
  Advance(2.0);
  EXPECT_TRUE(r->calls.empty());
  Time::SetTimeScale(1.f);
  Advance(0.5);
  EXPECT_EQ(r->calls, (std::vector<std::string>{"game"}));
  Time::SetTimeScale(0.f);
  Advance(0.5);
  EXPECT_EQ(r->calls, (std::vector<std::string>{"game", "real"}));
}

TEST_F(Routines, SecondsCountsExactFramesAfterAnHour) {
  Runner* r = MakeRunner();
  Advance(3600.0);
  r->StartRoutine(r->Timed(1.f, 0.f));
  Frames(59);
  EXPECT_TRUE(r->calls.empty());
  Frames(1);
  EXPECT_EQ(r->calls.size(), 1u);
}

TEST_F(Routines, DisablingStopsRoutinesButKeepsInvokes) {
  Runner* r = MakeRunner();
  r->StartRoutine(r->Ticker());
  int invoked = 0;
  r->Invoke(0.1f, [&] { ++invoked; });
  Frames(2);
  const int ticks = r->ticks;
  r->SetEnabled(false);
  Frames(10);
  EXPECT_EQ(r->ticks, ticks);
  EXPECT_EQ(invoked, 1);
  EXPECT_EQ(RoutineScheduler::Instance().RunningCount(), 0u);
}

TEST_F(Routines, DestroyingTheObjectStopsEverythingItOwns) {
  Runner* r = MakeRunner();
  r->StartRoutine(r->Parent());
  int invoked = 0;
  r->Invoke(1.f, [&] { ++invoked; });
  Destroy(r->gameObject());
  Frames(100);
  EXPECT_EQ(invoked, 0);
  EXPECT_EQ(RoutineScheduler::Instance().RunningCount(), 0u);
}

TEST_F(Routines, AwaitedChildRunsToItsEndBeforeTheParentGoesOn) {
  Runner* r = MakeRunner();
  r->StartRoutine(r->Parent());
  Frames(2);
  EXPECT_TRUE(r->calls.empty());
  Frames(1);
  EXPECT_EQ(r->calls, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(Routines, UntilWaitsForItsConditionAndStopIsSafeOnTheRunningRoutine) {
  Runner* r = MakeRunner();
  bool flag = false;
  struct Local {
    static Routine WaitFlag(Runner* self, bool* f) {
      co_await Until([f] { return *f; });
      self->calls.push_back("flag");
    }
  };
  r->StartRoutine(Local::WaitFlag(r, &flag));
  Frames(5);
  EXPECT_TRUE(r->calls.empty());
  flag = true;
  Frames(1);
  EXPECT_EQ(r->calls, (std::vector<std::string>{"flag"}));

  r->calls.clear();
  r->self = r->StartRoutine(r->StopsItself());
  Frames(3);
  EXPECT_EQ(r->calls, (std::vector<std::string>{"before", "mid"}));
  EXPECT_EQ(RoutineScheduler::Instance().RunningCount(), 0u);
}

TEST_F(Routines, CancelledInvokeNeverRuns) {
  Runner* r = MakeRunner();
  int invoked = 0;
  auto h = r->Invoke(0.2f, [&] { ++invoked; });
  Frames(3);
  r->CancelInvoke(h);
  Advance(1.0);
  EXPECT_EQ(invoked, 0);
  EXPECT_FALSE(h);
}

}  // namespace
}  // namespace engine
