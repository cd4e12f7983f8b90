#include "engine/routine/routine_scheduler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class Owner : public Component {
 public:
  std::vector<std::string> calls;
  int ticks = 0;

  Routine Short() { co_await NextFrame(); }
  Routine Ticker() {
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  }
  // Holds N bytes of the most aligned plain type across a wait, so the frame is at least that
  // large and must be aligned for it; checks the bytes survived the wait.
  template <std::size_t N>
  Routine Holds(std::uintptr_t* at, bool* intact) {
    std::array<std::max_align_t, (N + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)> store;
    auto* bytes = reinterpret_cast<unsigned char*>(store.data());
    for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<unsigned char>(i * 7u + N);
    *at = reinterpret_cast<std::uintptr_t>(store.data());
    co_await NextFrame();
    bool same = true;
    for (std::size_t i = 0; i < N; ++i) same = same && bytes[i] == static_cast<unsigned char>(i * 7u + N);
    *intact = same;
  }
  // Its frame's destructor stops `other`, a routine of the same owner.
  Routine StopsSiblingWhenDestroyed(RoutineHandle* other) {
    struct Guard {
      Owner* self;
      RoutineHandle* other;
      ~Guard() {
        self->calls.push_back("guard");
        self->StopRoutine(*other);
      }
    } guard{this, other};
    co_await Seconds(100.f);
  }
};

class Scheduler : public testing_support::EngineTest {
 protected:
  Owner* MakeOwner() { return GameObject::Create("O")->AddComponent<Owner>(); }
  static bool Running(RoutineHandle h) { return RoutineScheduler::Instance().IsRunning(h); }
};

TEST_F(Scheduler, AFinishedRoutinesFrameServesTheNextOfItsSize) {
  Owner* o = MakeOwner();
  o->StartRoutine(o->Short());
  Frames(2);
  const RoutineFrames before = RoutineFrameCounts();
  for (int i = 0; i < 1000; ++i) {
    o->StartRoutine(o->Short());
    Frames(1);
  }
  const RoutineFrames after = RoutineFrameCounts();
  EXPECT_EQ(after.heapBlocks, before.heapBlocks);
  EXPECT_EQ(after.made, before.made);
  EXPECT_EQ(after.free, before.free);
}

TEST_F(Scheduler, WarmedFramesCoverABurstOnFreshOwnersAndComeBackAfterIt) {
  constexpr int kBurst = 60;
  WarmRoutineFrames(kBurst, 1200);
  std::vector<Owner*> owners;
  for (int i = 0; i < kBurst; ++i) owners.push_back(MakeOwner());
  const RoutineFrames before = RoutineFrameCounts();
  std::vector<std::uintptr_t> at(kBurst);
  std::vector<char> intact(kBurst, 0);
  for (int i = 0; i < kBurst; ++i)
    owners[i]->StartRoutine(owners[i]->Holds<1000>(&at[i], reinterpret_cast<bool*>(&intact[i])));
  const RoutineFrames during = RoutineFrameCounts();
  EXPECT_EQ(during.heapBlocks, before.heapBlocks);
  EXPECT_EQ(during.free + kBurst, before.free);
  Frames(1);
  EXPECT_EQ(RoutineFrameCounts().free, before.free);
  for (int i = 0; i < kBurst; ++i) EXPECT_TRUE(intact[i]) << "routine " << i;
}

TEST_F(Scheduler, FramesOfEverySizeAreAlignedAndKeepTheirLocals) {
  Owner* o = MakeOwner();
  struct Case {
    const char* what;
    Routine (Owner::*make)(std::uintptr_t*, bool*);
  };
  const Case kCases[] = {
      {"tiny", &Owner::Holds<8>},       {"small", &Owner::Holds<200>},   {"odd", &Owner::Holds<333>},
      {"large", &Owner::Holds<3000>},  {"unpooled", &Owner::Holds<6000>},
  };
  // Twice: the second round runs on frames the first one gave back.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + " round " + std::to_string(round));
      std::uintptr_t at = 0;
      bool intact = false;
      o->StartRoutine((o->*c.make)(&at, &intact));
      EXPECT_EQ(at % alignof(std::max_align_t), 0u);
      Frames(1);
      EXPECT_TRUE(intact);
    }
  EXPECT_EQ(RoutineScheduler::Instance().RunningCount(), 0u);
}

TEST_F(Scheduler, OwnersKeepTheirOwnRoutinesThroughStopsDisablesAndDestroys) {
  std::array<Owner*, 3> owners{MakeOwner(), MakeOwner(), MakeOwner()};
  std::array<std::vector<RoutineHandle>, 3> handles;
  // Interleaved, so every owner's routines sit in slots between the others'.
  for (int i = 0; i < 12; ++i) handles[i % 3].push_back(owners[i % 3]->StartRoutine(owners[i % 3]->Ticker()));
  const RoutineHandle invoke = owners[1]->Invoke(1000.f, [] {});

  owners[1]->StopRoutine(handles[1][1]);  // from the middle of its list
  owners[1]->StopRoutine(handles[1][0]);  // its first
  owners[1]->SetEnabled(false);
  EXPECT_TRUE(Running(invoke));  // invokes outlive a disable
  for (RoutineHandle h : handles[1]) EXPECT_FALSE(Running(h));
  for (int k : {0, 2})
    for (RoutineHandle h : handles[k]) EXPECT_TRUE(Running(h)) << "owner " << k;

  // Slots the disabled owner gave back now serve the others; their lists must stay apart.
  handles[2].push_back(owners[2]->StartRoutine(owners[2]->Ticker()));
  handles[2].push_back(owners[2]->StartRoutine(owners[2]->Ticker()));
  Destroy(owners[0]->gameObject());
  Frames(1);
  for (RoutineHandle h : handles[0]) EXPECT_FALSE(Running(h));
  for (RoutineHandle h : handles[2]) EXPECT_TRUE(Running(h));
  EXPECT_EQ(RoutineScheduler::Instance().RunningCount(), handles[2].size() + 1);

  owners[2]->StopAllRoutines();
  Destroy(owners[1]->gameObject());
  Frames(1);
  EXPECT_FALSE(Running(invoke));
  EXPECT_EQ(RoutineScheduler::Instance().RunningCount(), 0u);
}

TEST_F(Scheduler, ARoutineThatStopsASiblingAsItDiesLeavesNothingRunning) {
  struct Case {
    const char* what;
    bool destroy;  // else disable
  };
  for (const Case c : {Case{"disable", false}, Case{"destroy", true}}) {
    SCOPED_TRACE(c.what);
    Owner* o = MakeOwner();
    RoutineHandle before = o->StartRoutine(o->Ticker());
    RoutineHandle after;
    o->StartRoutine(o->StopsSiblingWhenDestroyed(&after));
    after = o->StartRoutine(o->Ticker());
    const RoutineHandle stoppedFirst = before;
    if (c.destroy) {
      Destroy(o->gameObject());
      Frames(1);
    } else {
      o->SetEnabled(false);
      EXPECT_EQ(o->calls, std::vector<std::string>{"guard"});
    }
    EXPECT_FALSE(Running(stoppedFirst));
    EXPECT_FALSE(Running(after));
    EXPECT_EQ(RoutineScheduler::Instance().RunningCount(), 0u);
  }
}

}  // namespace
}  // namespace engine
