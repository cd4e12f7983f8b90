#include "app/autoplay/road_plan.h"

#include <gtest/gtest.h>

namespace app::autoplay {
namespace {

RoadItem Item(RoadItemKind kind, float s, float x0, float x1, float amount = 0.f, int group = -1) {
  RoadItem it;
  it.kind = kind;
  it.s = s;
  it.span = {x0, x1};
  it.amount = amount;
  it.group = group;
  return it;
}

RoadItem Choice(float s, std::vector<Span> right, std::vector<Span> wrong) {
  RoadItem it;
  it.kind = RoadItemKind::Choice;
  it.s = s;
  it.right = std::move(right);
  it.wrong = std::move(wrong);
  return it;
}

// A straight stretch with the hero in the middle at 20 units a second.
RoadView Road(float power, std::vector<RoadItem> items) {
  RoadView v;
  v.heroS = 0.f;
  v.heroX = 0.f;
  v.forwardSpeed = 20.f;
  v.lateralSpeed = 10.f;
  v.power = power;
  v.items = std::move(items);
  return v;
}

struct Case {
  const char* name;
  RoadView view;
  float minX, maxX;  // where the plan must steer now
  bool survives;
  float power;  // at the end of the plan, -1: not checked
};

TEST(RoadPlan, SteersWhereTheRunSurvivesWithTheMostPower) {
  const Case kCases[] = {
      {"a wall it cannot pay for: the food on the left first",
       Road(10.f, {Item(RoadItemKind::Food, 20.f, -3.7f, -2.3f, 10.f), Item(RoadItemKind::Gate, 40.f, -5.f, 5.f, 17.f)}),
       -4.f, -2.2f, true, 3.f},
      {"a half wall on the left: pass on the right",
       Road(10.f, {Item(RoadItemKind::Gate, 20.f, -5.f, 0.f, 17.f)}), 0.8f, 4.f, true, 10.f},
      {"a half wall it can pay for, food behind the open side: still go round",
       Road(30.f, {Item(RoadItemKind::Gate, 20.f, 0.f, 5.f, 17.f), Item(RoadItemKind::Food, 22.f, -3.7f, -2.3f, 5.f)}),
       -4.f, -2.2f, true, 35.f},
      {"the right bubble of three, clear of the one beside it",
       Road(30.f, {Choice(20.f, {{1.8f, 4.2f}}, {{-1.2f, 1.2f}, {-4.2f, -1.8f}})}), 2.f, 4.f, true, -1.f},
      {"a belt wider on the left: round it on the right", Road(30.f, {Item(RoadItemKind::Drain, 15.f, -3.5f, 3.f, 90.f)}),
       3.8f, 4.f, true, 30.f},
      {"a block in the way costs nothing but is avoided, the short way",
       Road(30.f, {Item(RoadItemKind::Nuisance, 20.f, -0.6f, 1.f)}), -1.75f, -1.4f, true, 30.f},
      {"food out of sideways reach is left", Road(0.f, {Item(RoadItemKind::Food, 2.f, 3.3f, 3.7f, 10.f)}), -0.5f, 0.5f,
       true, 0.f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const RoadPlan plan = PlanRoad(c.view);
    EXPECT_GE(plan.targetX, c.minX);
    EXPECT_LE(plan.targetX, c.maxX);
    EXPECT_EQ(plan.survives, c.survives);
    if (c.power >= 0.f) {
      EXPECT_NEAR(plan.powerAtEnd, c.power, 1e-3f);
    }
  }
}

TEST(RoadPlan, KnowsWhenNoLaneGetsThrough) {
  RoadView v = Road(5.f, {Item(RoadItemKind::Gate, 30.f, -5.f, 5.f, 17.f)});
  EXPECT_FALSE(PlanRoad(v).survives);
  // In a rage that lasts past the wall, it passes free.
  v.rageUntilS = 40.f;
  const RoadPlan rage = PlanRoad(v);
  EXPECT_TRUE(rage.survives);
  EXPECT_FLOAT_EQ(rage.powerAtEnd, 5.f);
  // A wrong tool taken earlier: the door never opens, whatever the power.
  v = Road(100.f, {Item(RoadItemKind::Fatal, 30.f, -5.f, 5.f)});
  EXPECT_FALSE(PlanRoad(v).survives);
}

TEST(RoadPlan, AWallSampledAlongItsLengthIsPaidOnce) {
  // The reader samples a wall every unit of its depth; the samples are one wall.
  std::vector<RoadItem> items;
  for (float s = 20.f; s <= 23.f; s += 1.f) items.push_back(Item(RoadItemKind::Gate, s, -5.f, 5.f, 17.f, 7));
  const RoadPlan plan = PlanRoad(Road(20.f, items));
  EXPECT_TRUE(plan.survives);
  EXPECT_FLOAT_EQ(plan.powerAtEnd, 3.f);
}

TEST(RoadPlan, AlongsideAHalfWallTheHeroStaysClearUntilItIsPast) {
  // Level with a wall on the left, food ahead in the middle: the plan may not cut the corner.
  std::vector<RoadItem> items;
  for (float s = 0.f; s <= 3.f; s += 1.f) items.push_back(Item(RoadItemKind::Gate, s, -5.f, 0.f, 17.f, 1));
  items.push_back(Item(RoadItemKind::Food, 12.f, -0.7f, 0.7f, 5.f));
  RoadView v = Road(30.f, items);
  v.heroX = 1.5f;
  const RoadPlan plan = PlanRoad(v);
  EXPECT_GE(plan.targetX, 0.8f);
  EXPECT_FLOAT_EQ(plan.powerAtEnd, 35.f);
}

}  // namespace
}  // namespace app::autoplay
