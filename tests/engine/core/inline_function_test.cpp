#include "engine/core/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace engine {
namespace {

// Counts live copies of a captured value, so a lost or doubled destruction shows.
struct Tally {
  int* live;
  explicit Tally(int* l) : live(l) { ++*live; }
  Tally(const Tally& o) : live(o.live) { ++*live; }
  Tally(Tally&& o) noexcept : live(o.live) { ++*live; }
  ~Tally() { --*live; }
};

template <std::size_t Pad>
struct Target {
  Tally tally;
  std::array<char, Pad> pad{};
  int* calls;
  void operator()() { ++*calls; }
};

// The same moves, calls and resets whether the target sits inside or on the heap.
template <std::size_t Pad>
void CheckLifetime() {
  int live = 0, calls = 0;
  {
    InlineFunction<void(), 64> a = Target<Pad>{Tally(&live), {}, &calls};
    EXPECT_EQ(live, 1);
    a();
    InlineFunction<void(), 64> b = std::move(a);
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(live, 1);
    b();
    InlineFunction<void(), 64> c;
    c = std::move(b);
    c();
    EXPECT_EQ(calls, 3);
    c = nullptr;
    EXPECT_EQ(live, 0);
    c = Target<Pad>{Tally(&live), {}, &calls};
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(InlineFunctionTest, MovesCallsAndFreesItsTargetOnceInsideOrOnTheHeap) {
  {
    SCOPED_TRACE("inside");
    CheckLifetime<8>();
  }
  {
    SCOPED_TRACE("heap");
    CheckLifetime<200>();
  }
}

TEST(InlineFunctionTest, AnEmptyStdFunctionOrPointerGivesAnEmptyOne) {
  InlineFunction<void()> fromEmpty = std::function<void()>();
  EXPECT_FALSE(fromEmpty);
  void (*none)() = nullptr;
  InlineFunction<void()> fromNull = none;
  EXPECT_FALSE(fromNull);
  int n = 0;
  InlineFunction<void()> fromFull = std::function<void()>([&n] { ++n; });
  ASSERT_TRUE(fromFull);
  fromFull();
  EXPECT_EQ(n, 1);
  EXPECT_THROW(fromEmpty(), std::bad_function_call);
}

TEST(InlineFunctionTest, PassesArgumentsAndReturnsTheResult) {
  auto owned = std::make_unique<int>(40);
  InlineFunction<int(int), 32> add = [p = std::move(owned)](int x) { return *p + x; };
  EXPECT_EQ(add(2), 42);
}

}  // namespace
}  // namespace engine
