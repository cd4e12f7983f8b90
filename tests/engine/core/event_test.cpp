#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Event, RaisesInSubscriptionOrderAndLeavesOnReset) {
  Event<int> ev;
  std::vector<std::string> calls;
  auto a = ev.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  auto b = ev.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  ev.Raise(1);
  a.Reset();
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Event, UnsubscribeDuringRaiseSkipsTheRemovedAndAddedWaitForNextRaise) {
  Event<> ev;
  std::vector<std::string> calls;
  Subscription second;
  Subscription late;
  auto first = ev.Subscribe([&] {
    calls.push_back("first");
    second.Reset();
    if (!late.Active()) late = ev.Subscribe([&] { calls.push_back("late"); });
  });
  second = ev.Subscribe([&] { calls.push_back("second"); });
  ev.Raise();
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

// Left subscribers' slots are recycled: a recycled slot must not keep what its old handler held,
// nor change the order the next subscribers are called in.
TEST(Event, ARecycledSlotDropsItsOldHandlerAndKeepsTheOrder) {
  Event<> ev;
  std::vector<std::string> calls;
  auto held = std::make_shared<int>(0);
  auto a = ev.Subscribe([held, &calls] { calls.push_back("a"); });
  auto b = ev.Subscribe([&] { calls.push_back("b"); });
  EXPECT_EQ(held.use_count(), 2);
  a.Reset();
  EXPECT_EQ(held.use_count(), 1);
  auto c = ev.Subscribe([&] { calls.push_back("c"); });
  auto d = ev.Subscribe([&] { calls.push_back("d"); });
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(ev.SubscriberCount(), 3u);
}

TEST(Event, SubscriptionMayOutliveItsEvent) {
  Subscription sub;
  {
    Event<> ev;
    sub = ev.Subscribe([] {});
    EXPECT_EQ(ev.SubscriberCount(), 1u);
  }
  sub.Reset();
  SUCCEED();
}

struct Listener {
  int total = 0;
  void OnValue(int v) { total += v; }
};

TEST(Event, MemberFunctionSubscribersAndSelfUnsubscribe) {
  Event<int> ev;
  Listener l;
  auto sub = ev.Subscribe(&l, &Listener::OnValue);
  Subscription self;
  int selfCalls = 0;
  self = ev.Subscribe([&](int) {
    ++selfCalls;
    self.Reset();
  });
  ev.Raise(3);
  ev.Raise(4);
  EXPECT_EQ(l.total, 7);
  EXPECT_EQ(selfCalls, 1);
}

}  // namespace
}  // namespace engine
