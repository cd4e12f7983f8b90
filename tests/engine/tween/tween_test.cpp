/*
 * Drives tweens through whole engine frames and checks what they wrote, when their callbacks ran
 * and whether their handles still count as active. A test usually starts a tween, advances a
 * number of frames at 60 per second, then looks at the transform or at a local variable captured
 * by the setter. Values and callbacks come from the tween step inside a frame, except that a
 * completing kill writes the end value at once. The tween pool is shared by the tests, so the
 * fixture empties it around each one. Frame counts are chosen just short of or just past a
 * duration, which makes them sensitive to the step length.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Transforms store rotations normalised, which may move the last bit.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negation describe the same rotation, so the sign of the dot product is
  // dropped. For unit quaternions a magnitude of 1 means equal rotations.
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-6f);
}

// Gives each test an empty tween pool and one fresh object at the root of the scene. The object is
// created after the kill and the extra frame, so no leftover tween can act on it.
class TweenTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Tween::KillAll();
    Frames(1);  // recycle whatever an earlier test left
    obj = GameObject::Create("Obj");
  }
  void TearDown() override {
    // The locals of the test body are already gone here, while setters and callbacks may still
    // hold references to them. The tweens therefore have to be killed before anything could step
    // them again.
    Tween::KillAll();
    EngineTest::TearDown();
  }
  Transform& T() { return obj->GetTransform(); }
  GameObject* obj = nullptr;
};

// Minimal component that serves as a tween target of its own, separate from the object it sits on.
class Gauge : public Component {
 public:
  float fill = 0.f;
};

TEST_F(TweenTest, TransformTweensLandExactlyOnTheirTargets) {
  struct Case {
    const char* name;
    std::function<Tween(Transform&)> start;
    std::function<void(const Transform&)> check;
  };
  const glm::quat turned = QuatFromEuler({10.f, -130.f, 5.f});
  // Every case starts from position (5, 6, 7), scale 1 and no rotation, reset by the loop below.
  // The relative move therefore ends on (5+1, 6+1, 7+1), and the single-axis move must leave 5 and
  // 7 alone.
  const Case kCases[] = {
      {"LocalMove", [](Transform& t) { return Tween::LocalMove(t, {1.f, -2.f, 3.5f}, 0.4f); },
       [](const Transform& t) { EXPECT_EQ(t.LocalPosition(), glm::vec3(1.f, -2.f, 3.5f)); }},
      {"LocalMoveY keeps x and z", [](Transform& t) { return Tween::LocalMoveY(t, 10.f, 0.4f); },
       [](const Transform& t) { EXPECT_EQ(t.LocalPosition(), glm::vec3(5.f, 10.f, 7.f)); }},
      {"Scale uniform", [](Transform& t) { return Tween::Scale(&t, 2.5f, 0.4f).SetEase(Ease::OutBack); },
       [](const Transform& t) { EXPECT_EQ(t.LocalScale(), glm::vec3(2.5f)); }},
      {"LocalRotate Euler", [](Transform& t) { return Tween::LocalRotate(t, glm::vec3(10.f, -130.f, 5.f), 0.4f); },
       [turned](const Transform& t) { ExpectSameRotation(t.LocalRotation(), turned); }},
      {"LocalRotate quaternion", [turned](Transform& t) { return Tween::LocalRotate(t, turned, 0.4f); },
       [turned](const Transform& t) { ExpectSameRotation(t.LocalRotation(), turned); }},
      {"Relative LocalMove", [](Transform& t) { return Tween::LocalMove(t, {1.f, 1.f, 1.f}, 0.4f).SetRelative(); },
       [](const Transform& t) { EXPECT_EQ(t.LocalPosition(), glm::vec3(6.f, 7.f, 8.f)); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    T().SetLocalPosition({5.f, 6.f, 7.f});
    T().SetLocalScale(glm::vec3(1.f));
    T().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    Tween tw = c.start(T());
    EXPECT_TRUE(tw.IsActive());
    Frames(12);  // 0.2 s
    EXPECT_TRUE(tw.IsActive());
    // 25 frames make about 0.417 s, just past the 0.4 s duration, so the last step overshoots in
    // time and the value must still be the exact target.
    Frames(13);
    EXPECT_FALSE(tw.IsActive());
    c.check(T());
  }
}

TEST_F(TweenTest, WorldMoveUnderAMovedParentReachesTheWorldTarget) {
  GameObject* parent = GameObject::Create("Parent");
  parent->GetTransform().SetLocalPosition({10.f, 0.f, 0.f});
  // The quarter turn and the offset make the child's local and world coordinates differ, so a
  // tween that wrote the world target as a local position would miss. The conversion costs some
  // precision, hence the tolerance for the child and exact equality for the unparented object.
  parent->GetTransform().SetLocalEulerAngles({0.f, 90.f, 0.f});
  GameObject* child = GameObject::Create("Child", parent);
  Tween::Move(child->transform(), {1.f, 2.f, 3.f}, 0.25f);
  Tween::MoveZ(obj->transform(), -4.f, 0.25f);
  Frames(20);
  const glm::vec3 p = child->GetTransform().Position();
  EXPECT_NEAR(p.x, 1.f, 1e-5f);
  EXPECT_NEAR(p.y, 2.f, 1e-5f);
  EXPECT_NEAR(p.z, 3.f, 1e-5f);
  EXPECT_EQ(T().Position(), glm::vec3(0.f, 0.f, -4.f));
}

TEST_F(TweenTest, SingleAxisMoveLeavesTheOtherAxesToWhoeverDrivesThem) {
  // The tween has to write x alone and take y and z from the current position on every step. If it
  // wrote back a position remembered from the start, the 30 additions of 0.1 to z would be lost
  // instead of adding up to 3.
  Tween::LocalMoveX(T(), 10.f, 1.f).SetEase(Ease::Linear);
  for (int i = 0; i < 30; ++i) {
    glm::vec3 p = T().LocalPosition();
    p.z += 0.1f;  // the hero runs forward while its lateral offset tweens
    T().SetLocalPosition(p);
    Frames(1);
  }
  EXPECT_NEAR(T().LocalPosition().x, 5.f, 1e-4f);
  EXPECT_NEAR(T().LocalPosition().z, 3.f, 1e-4f);
}

TEST_F(TweenTest, Beyond360SpinsWhereFastTakesTheShortTurn) {
  // Beyond360 interpolates the angles themselves, so 30 of 60 frames give 180 degrees. The default
  // mode used further down goes to the orientation, and 360 degrees is the same orientation as 0,
  // so nothing turns.
  Tween::LocalRotate(T(), glm::vec3(0.f, 360.f, 0.f), 1.f, RotateMode::Beyond360).SetEase(Ease::Linear);
  Frames(30);
  const glm::vec3 fwd = T().Forward();
  EXPECT_NEAR(fwd.z, -1.f, 1e-4f);  // half way round: facing back
  GameObject* other = GameObject::Create("Other");
  Tween::LocalRotate(other->transform(), glm::vec3(0.f, 360.f, 0.f), 1.f).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(other->GetTransform().Forward().z, 1.f, 1e-4f);  // 360 is where it already is
}

TEST_F(TweenTest, ProgressFollowsTheEaseOrCurve) {
  struct Case {
    const char* name;
    std::function<void(Tween&)> ease;
    float atHalf;
    float atEnd;
  };
  // With a range of 0 to 10 the expected values are ten times the ease: OutQuad at half is 1 - 0.5
  // * 0.5 = 0.75, giving 7.5. The curve over 0..4 is sampled at time 2, where it is 0.5, giving 5.
  const Case kCases[] = {
      {"linear", [](Tween& t) { t.SetEase(Ease::Linear); }, 5.f, 10.f},
      {"default OutQuad", [](Tween&) {}, 7.5f, 10.f},
      {"InCubic", [](Tween& t) { t.SetEase(Ease::InCubic); }, 1.25f, 10.f},
      // A there-and-back curve as ease: the tween ends on its start value.
      {"curve arc", [](Tween& t) { t.SetEase(Curve::FromPoints({{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}})); }, 10.f, 0.f},
      // The curve's own time span is mapped onto the tween.
      {"curve over 0..4", [](Tween& t) { t.SetEase(Curve::Linear(0.f, 0.f, 4.f, 1.f)); }, 5.f, 10.f},
      {"Punch", [](Tween& t) { t.SetEase(Ease::Punch); }, PunchShape(0.5f, kPunchVibrato, 1.f) * 10.f, 0.f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    float v = -1.f;
    Tween t = Tween::Float(0.f, 10.f, 1.f, [&v](float x) { v = x; });
    c.ease(t);
    Frames(30);
    EXPECT_NEAR(v, c.atHalf, 1e-3f);
    Frames(31);
    // The end value is the ease at 1, not always the target: Punch and the arc return to 0. It is
    // compared exactly after 61 frames, one past the duration.
    EXPECT_EQ(v, c.atEnd);
  }
}

TEST_F(TweenTest, KilledTweenStaysWhereItWas) {
  bool completed = false;
  Tween t = Tween::LocalMove(T(), {10.f, 0.f, 0.f}, 1.f).OnComplete([&] { completed = true; });
  Frames(20);
  // A plain kill neither jumps to the end nor goes back to the start, and it drops the completion
  // callback. The 120 further frames are twice the duration, enough to expose a tween that was
  // only paused.
  t.Kill();
  const glm::vec3 held = T().LocalPosition();
  EXPECT_GT(held.x, 0.f);
  EXPECT_LT(held.x, 10.f);
  EXPECT_FALSE(t.IsActive());
  Frames(120);
  EXPECT_EQ(T().LocalPosition(), held);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillTweensCancelsEveryTweenOfOneTargetOnly) {
  GameObject* other = GameObject::Create("Other");
  float fill = 0.f;
  Gauge* g = obj->AddComponent<Gauge>();
  Tween a = Tween::LocalMove(T(), {1.f, 0.f, 0.f}, 1.f);
  Tween b = Tween::Scale(T(), 3.f, 1.f);
  Tween c = Tween::LocalMove(other->transform(), {1.f, 0.f, 0.f}, 1.f);
  // This tween moves nothing on the object, so the explicit target is what ties it to the gauge
  // and lets KillTweens find it.
  Tween d = Tween::Float(0.f, 1.f, 1.f, [&fill](float v) { fill = v; }).SetTarget(g);
  Frames(5);
  EXPECT_TRUE(Tween::IsTweening(obj));
  // Tweens started on a transform are filed under its game object, so both the move and the scale
  // are found, and the count returned is the number of tweens killed.
  EXPECT_EQ(Tween::KillTweens(T().gameObject()), 2);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_TRUE(c.IsActive());
  EXPECT_TRUE(d.IsActive());  // bound to the component, not to its object
  EXPECT_FALSE(Tween::IsTweening(obj));
  EXPECT_EQ(Tween::KillTweens(g), 1);
  EXPECT_EQ(Tween::KillTweens(&T()), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBackFromTheStep) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float expected;
  };
  // The range is 2 to 10 and each loop is one leg. Four yoyo legs finish back on 2, three finish
  // on 10. An endless yoyo has no last leg, so it finishes on its target.
  const Case kCases[] = {
      {"once", 1, LoopType::Restart, 10.f},
      {"yoyo even", 4, LoopType::Yoyo, 2.f},
      {"yoyo odd", 3, LoopType::Yoyo, 10.f},
      {"endless", -1, LoopType::Yoyo, 10.f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    float v = 0.f;
    int completions = 0;
    Tween t = Tween::Float(2.f, 10.f, 1.f, [&v](float x) { v = x; })
                  .SetLoops(c.loops, c.type)
                  .OnComplete([&completions] { ++completions; });
    Frames(10);
    t.Kill(true);
    // The value is written inside Kill itself, before any frame runs. Only the completion callback
    // is put off until the next step, and it must run once.
    EXPECT_EQ(v, c.expected);
    EXPECT_EQ(completions, 0);  // not from inside Kill
    EXPECT_FALSE(t.IsActive());
    Frames(1);
    EXPECT_EQ(completions, 1);
    Frames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v, c.expected);
  }
  // Completing a tween that is still in its delay: it starts from the current value and ends.
  T().SetLocalPosition({1.f, 1.f, 1.f});
  Tween::LocalMoveX(T(), 4.f, 1.f).SetDelay(5.f);
  EXPECT_EQ(Tween::KillTweens(obj, true), 1);
  // Completing skips the remaining delay, but the start still has to be read first: y and z stay
  // at 1 because only x is driven.
  EXPECT_EQ(T().LocalPosition(), glm::vec3(4.f, 1.f, 1.f));
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenWithoutTouchingIt) {
  int updates = 0, completions = 0;
  Tween move = Tween::LocalMove(T(), {10.f, 0.f, 0.f}, 1.f)
                   .OnUpdate([&updates] { ++updates; })
                   .OnComplete([&completions] { ++completions; });
  GameObject* holder = GameObject::Create("Holder");
  Gauge* g = holder->AddComponent<Gauge>();
  int writes = 0;
  // The setter writes through a raw pointer: ASan reports any call after the gauge is freed.
  Tween fill = Tween::Float(0.f, 1.f, 1.f, [g, &writes](float v) {
                 g->fill = v;
                 ++writes;
               }).SetTarget(g);
  Frames(10);
  const int updatesBefore = updates, writesBefore = writes;
  Destroy(obj);
  Destroy(g);
  // Destroy takes effect at the end of the frame, so the step in this frame may still run once for
  // each tween. That explains the allowance of one extra update and one extra write below.
  Frames(1);  // both are freed at the end of this frame
  Frames(120);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fill.IsActive());
  EXPECT_LE(updates, updatesBefore + 1);
  EXPECT_LE(writes, writesBefore + 1);
  EXPECT_EQ(completions, 0);
  // Tweens that lose their target must also leave the pool, and they do so without a completion
  // call.
  EXPECT_EQ(Tween::ActiveCount(), 0);
  // A destroy in the middle of the frame, right away, is seen by the next step.
  GameObject* quick = GameObject::Create("Quick");
  Tween q = Tween::Scale(quick->transform(), 2.f, 1.f);
  Frames(2);
  // This target goes between two steps, so the next step has to notice it before it writes a
  // scale.
  DestroyImmediate(quick);
  Frames(2);
  EXPECT_FALSE(q.IsActive());
}

TEST_F(TweenTest, TimeScaleZeroStallsGameTweensButNotRealTimeOnes) {
  float game = 0.f, real = 0.f;
  Tween::Float(0.f, 1.f, 0.5f, [&game](float v) { game = v; }).SetEase(Ease::Linear);
  Tween::Float(0.f, 1.f, 0.5f, [&real](float v) { real = v; }).SetEase(Ease::Linear).SetRealTime();
  // 6 frames are 0.1 s, so the game tween stands at 0.2 with 0.4 s left. The real-time one runs on
  // during the stall and has long passed its 0.5 s.
  Frames(6);
  const float stalledAt = game;
  Time::SetTimeScale(0.f);
  Frames(60);
  EXPECT_EQ(game, stalledAt);
  EXPECT_EQ(real, 1.f);
  Time::SetTimeScale(2.f);
  Frames(12);  // 0.2 s real at double speed covers the remaining 0.4 s
  EXPECT_EQ(game, 1.f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  int starts = 0;
  // The delay ends inside a frame; the rest of that frame already counts for the move.
  Tween::LocalMoveX(T(), 10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.51f).OnStart([&starts] { ++starts; });
  Frames(15);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(T().LocalPosition().x, 0.f);
  // Moving the object during the delay shows when the start is read: had it been taken at
  // creation, the later position would be computed from 0 instead of 4.
  T().SetLocalPosition({4.f, 0.f, 0.f});
  // 31 frames are about 0.517 s, so the 0.51 s delay ends within the last of them and OnStart
  // fires there.
  Frames(16);  // the delay is over and the tween started from x = 4
  EXPECT_EQ(starts, 1);
  Frames(29);  // 1 s in all: 0.49 s past the delay
  // After 60 frames the move has run 1 - 0.51 = 0.49 s of its 1 s, so x is 4 + 6 * 0.49 = 6.94.
  // Starting the move only at the next whole frame would fall outside the tolerance.
  EXPECT_NEAR(T().LocalPosition().x, 4.f + 6.f * 0.49f, 1e-3f);
  Frames(40);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(T().LocalPosition().x, 10.f);
}

TEST_F(TweenTest, CallbacksFireInOrderAndOnlyFromTheStep) {
  std::vector<std::string> calls;
  Tween::Float(0.f, 1.f, 0.f, [](float) {})
      .OnStart([&calls] { calls.push_back("start"); })
      .OnUpdate([&calls] { calls.push_back("update"); })
      .OnComplete([&calls] { calls.push_back("complete"); });
  EXPECT_TRUE(calls.empty());  // a zero-length tween still waits for the tween step
  // One step carries a zero-length tween through its whole life, so start, update and complete all
  // come from the same frame and in that order.
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "complete"}));

  calls.clear();
  Tween::Float(0.f, 1.f, 0.1f, [](float) {})
      .OnStart([&calls] { calls.push_back("start"); })
      .OnUpdate([&calls] { calls.push_back("update"); })
      .OnComplete([&calls] { calls.push_back("complete"); });
  Frames(30);
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.front(), "start");
  EXPECT_EQ(calls.back(), "complete");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "complete"), 1);
  // The step that finishes the tween counts as an update too: 0.1 s is 6 frames, and the sixth
  // both updates and completes.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "update"), 6);  // 0.1 s at 60 fps
}

TEST_F(TweenTest, LoopsEndWhereTheyMust) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float expected;
  };
  // Going from -1 to 3, an even number of yoyo legs ends on -1 and an odd number on 3. A loop
  // count of zero behaves like one.
  const Case kCases[] = {
      {"restart twice", 2, LoopType::Restart, 3.f},
      {"ping-pong there and back", 2, LoopType::Yoyo, -1.f},
      {"ping-pong three legs", 3, LoopType::Yoyo, 3.f},
      {"zero means once", 0, LoopType::Yoyo, 3.f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    float v = 0.f, maxSeen = -10.f;
    int completions = 0;
    Tween t = Tween::Float(-1.f, 3.f, 0.25f, [&](float x) {
                v = x;
                maxSeen = std::max(maxSeen, x);
              })
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnComplete([&completions] { ++completions; });
    const int legs = std::max(c.loops, 1);
    // One leg of 0.25 s is 15 frames. Stopping two frames early and then running four brackets the
    // end, so a loop that loses or gains time at each turn shows up as completing too soon or too
    // late.
    Frames(15 * legs - 2);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    Frames(4);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v, c.expected);
    // Linear easing stays within its range, so a value above 3 would mean that time left over at a
    // turn was extrapolated instead of carried into the next leg.
    EXPECT_LE(maxSeen, 3.f);
  }
  // A tenth of a second into the second cycle: a restart is near its start, a ping-pong near its end.
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
    float v = 0.f;
    Tween t = Tween::Float(0.f, 1.f, 0.5f, [&v](float x) { v = x; }).SetEase(Ease::Linear).SetLoops(3, type);
    // 36 frames are 0.6 s, which is 0.1 s into the second 0.5 s leg, or a fifth of it: 0.2 going
    // up again for a restart, 1 - 0.2 = 0.8 for a yoyo.
    Frames(36);
    EXPECT_NEAR(v, type == LoopType::Restart ? 0.2f : 0.8f, 1e-3f);
    // The setter holds a reference to v, which ends with this loop pass, so the unfinished tween
    // has to be killed before the next one runs frames.
    t.Kill();
  }
}

TEST_F(TweenTest, PingPongAndPunchStayTrueOverAnHourOfFrames) {
  // Number of frames in an hour: 60 minutes of 60 seconds at 60 frames, 216000 in all.
  constexpr int kHour = 60 * 60 * 60;
  // An endless pulse, a finite ping-pong that lasts the hour, and back-to-back punches.
  float pulse = 0.f, pulseMin = 10.f, pulseMax = -10.f;
  Tween::Float(1.f, 1.15f, 0.3f, [&](float x) {
    pulse = x;
    pulseMin = std::min(pulseMin, x);
    pulseMax = std::max(pulseMax, x);
  }).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

  float pong = 0.f;
  int pongDone = 0;
  Tween::Float(0.f, 1.f, 0.5f, [&pong](float x) { pong = x; })
      .SetEase(Ease::Linear)
      .SetLoops(7198, LoopType::Yoyo)  // ends 1 s before the hour, back on its start
      .OnComplete([&pongDone] { ++pongDone; });

  GameObject* counter = GameObject::Create("Counter");
  counter->GetTransform().SetLocalScale(glm::vec3(1.f));
  counter->GetTransform().SetLocalPosition({0.f, 50.f, 0.f});
  int punches = 0;
  // Restarts itself from its own completion, so it is declared as a named std::function that the
  // lambda can capture by reference. Each round reads scale and position afresh, so even a tiny
  // error left by one punch would build up over the thousands that follow.
  std::function<void()> punchAgain = [&] {
    // 11000 punches of 0.3 s take 3300 s, and even one lost frame per punch (19 instead of 18)
    // gives 209000 frames, so the chain finishes within the hour and the object is at rest when
    // checked.
    if (++punches > 11000) return;
    Tween::PunchScale(counter->transform(), glm::vec3(0.15f), 0.3f).OnComplete(punchAgain);
    Tween::PunchPosition(counter->transform(), {0.f, 20.f, 0.f}, 0.3f, 6, 0.5f);
  };
  punchAgain();

  Frames(kHour);
  // 7198 legs of 0.5 s last 3599 s. The count is even, so the value ends on its start, and the
  // completion must have fired once.
  EXPECT_EQ(pongDone, 1);
  EXPECT_EQ(pong, 0.f);
  EXPECT_GE(pulseMin, 1.f);
  EXPECT_LE(pulseMax, 1.15f);
  EXPECT_GT(pulseMax, 1.149f);
  // The pulse is still in phase: the hour is 6000 cycles of 0.6 s, so it is back near its start.
  EXPECT_NEAR(pulse, 1.f, 0.01f);
  EXPECT_GT(punches, 11000);
  EXPECT_EQ(counter->GetTransform().LocalScale(), glm::vec3(1.f));
  EXPECT_EQ(counter->GetTransform().LocalPosition(), glm::vec3(0.f, 50.f, 0.f));
}

TEST_F(TweenTest, PunchesSwingTowardThePunchAndSettleExactlyBack) {
  glm::vec2 anchored{100.f, -40.f};
  float peakY = anchored.y;
  // This form knows its value only through the getter and setter, so it suits something that is
  // not a transform, such as a 2D anchor position.
  Tween::Punch([&anchored] { return anchored; },
               [&](glm::vec2 p) {
                 anchored = p;
                 peakY = std::max(peakY, p.y);
               },
               glm::vec2(0.f, 30.f), 0.4f);
  T().SetLocalRotation(QuatFromEuler({0.f, 30.f, 0.f}));
  const glm::quat before = T().LocalRotation();
  float maxAngle = 0.f;
  Tween::PunchRotation(T(), {0.f, 0.f, 20.f}, 0.4f).OnUpdate([&] {
    // The inverse of the starting rotation removes the initial 30 degrees, so the angle measures
    // only what the punch added.
    maxAngle = std::max(maxAngle, glm::degrees(glm::angle(glm::inverse(before) * T().LocalRotation())));
  });
  Frames(30);
  // The punch is 30 upwards from -40, and the first swing has to cover more than two thirds of it.
  // The rotation check likewise asks for more than 12 of 20 degrees.
  EXPECT_GT(peakY, -40.f + 20.f);
  EXPECT_EQ(anchored, glm::vec2(100.f, -40.f));
  EXPECT_GT(maxAngle, 12.f);
  ExpectSameRotation(T().LocalRotation(), before);
}

TEST_F(TweenTest, ColorAndAlpha) {
  glm::vec4 color{1.f, 0.f, 0.f, 1.f};
  Tween::Alpha([&color] { return color; }, [&color](glm::vec4 c) { color = c; }, 0.f, 0.5f).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(color.a, 0.5f, 1e-3f);
  color.g = 0.7f;  // someone else recolours the text meanwhile
  Frames(20);
  // Alpha changes only the fourth component and reads the rest through the getter on each step, so
  // the green set halfway survives to the end.
  EXPECT_EQ(color, glm::vec4(1.f, 0.7f, 0.f, 0.f));

  glm::vec4 tip{1.f, 1.f, 1.f, 1.f};
  Tween::Color([&tip] { return tip; }, [&tip](glm::vec4 c) { tip = c; }, {1.f, 0.f, 0.f, 1.f}, 0.3f)
      .SetLoops(3, LoopType::Yoyo);
  // Three legs of 0.3 s take 54 frames, and the odd number of legs leaves the colour on its
  // target.
  Frames(60);
  EXPECT_EQ(tip, glm::vec4(1.f, 0.f, 0.f, 1.f));
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
  // Killing its own target from inside its update.
  int updates = 0;
  Tween self = Tween::LocalMove(T(), {5.f, 0.f, 0.f}, 1.f).OnUpdate([&] {
    // The kill happens while the step is still handling this very tween. The step must not run it
    // again afterwards, so the count stays at 3.
    if (++updates == 3) Tween::KillTweens(obj);
  });
  // A completion that starts a burst of new tweens (the pool grows while the step walks it).
  std::vector<float> values(300, 0.f);
  std::vector<Tween> burst;
  // 300 tweens are added from inside a callback, so a reference into the pool held by the step
  // across that call could dangle. The index is captured by value, and values keeps its size, so
  // the setters stay valid.
  Tween::Float(0.f, 1.f, 0.05f, [](float) {}).OnComplete([&] {
    for (std::size_t i = 0; i < values.size(); ++i)
      burst.push_back(Tween::Float(0.f, 1.f, 0.1f, [&values, i](float v) { values[i] = v; }));
  });
  // A chain: each completion starts the next move on the same object.
  GameObject* coin = GameObject::Create("Coin");
  // By the time this runs, the first move has written its end position, so the second starts from
  // (0, 1, 0) and only z changes.
  Tween::LocalMove(coin->transform(), {0.f, 1.f, 0.f}, 0.1f).OnComplete([coin] {
    Tween::LocalMove(coin->transform(), {0.f, 1.f, 9.f}, 0.1f);
  });
  Frames(30);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(self.IsActive());
  ASSERT_EQ(burst.size(), values.size());
  for (float v : values) ASSERT_EQ(v, 1.f);
  EXPECT_EQ(coin->GetTransform().LocalPosition(), glm::vec3(0.f, 1.f, 9.f));
}

TEST_F(TweenTest, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
  Tween old = Tween::Float(0.f, 1.f, 0.f, [](float) {});
  // The finished tween gives up its slot, so the one created next can take it over. The handle
  // must tell the two apart by more than the slot.
  Frames(2);
  EXPECT_FALSE(old.IsActive());
  float v = 0.f;
  Tween fresh = Tween::Float(0.f, 1.f, 1.f, [&v](float x) { v = x; });
  old.Kill();
  // Calls on a dead handle do nothing and still return something to chain on. If the delay had
  // reached the new tween, v would not be 1 after 70 frames, and if the endless loop had, the
  // tween would still be active.
  old.SetDelay(5.f).SetLoops(-1).OnComplete([] { FAIL() << "stale handle reached a live tween"; });
  Frames(70);
  EXPECT_EQ(v, 1.f);
  EXPECT_FALSE(fresh.IsActive());
  EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, AnEngineResetForgetsTheTweensOfTheWorldBeforeIt) {
  // Old tweens have to be dropped whether the first thing after the reset is creating a tween or
  // running a frame, so both orders are tried.
  for (bool createAfterReset : {true, false}) {
    SCOPED_TRACE(createAfterReset ? "a tween created after the reset" : "frames only");
    int oldCalls = 0;
    Tween old = Tween::Float(0.f, 1.f, 1.f, [&oldCalls](float) { ++oldCalls; });
    Frames(5);
    const int before = oldCalls;
    // The old tween is left running on purpose: its setter must not be called again, which the
    // unchanged count shows.
    Engine::Instance().ResetForTests();
    float v = 0.f;
    Tween fresh;
    if (createAfterReset) fresh = Tween::Float(0.f, 1.f, 0.1f, [&v](float x) { v = x; });
    Frames(10);
    EXPECT_EQ(oldCalls, before);
    EXPECT_FALSE(old.IsActive());
    EXPECT_EQ(v, createAfterReset ? 1.f : 0.f);
  }
}

TEST_F(TweenTest, BadArgumentsAreLoggedAndGiveNone) {
  Transform* none = nullptr;
  // A failed start returns an empty handle, and the chained setters accept it, so callers need no
  // check between the calls.
  Tween a = Tween::Move(none, {1.f, 1.f, 1.f}, 1.f).SetEase(Ease::OutBack).OnComplete([] {});
  EXPECT_FALSE(a.IsActive());
  EXPECT_TRUE(Logged(LogType::Error, "Tween::Move: no transform"));

  Tween b = Tween::Float(0.f, 1.f, std::nanf(""), [](float) {});
  EXPECT_FALSE(b.IsActive());
  EXPECT_TRUE(Logged(LogType::Error, "Tween::Float: the duration is not a finite number"));

  Tween c = Tween::Float(0.f, 1.f, 1.f, nullptr);
  EXPECT_FALSE(c.IsActive());
  EXPECT_TRUE(Logged(LogType::Error, "Tween::Float: no setter"));

  Tween d = Tween::Float(0.f, 1.f, 1.f, [](float) {}).SetEase(Curve());
  // An empty curve is only a warning: the tween keeps running, which is why it is the one still
  // counted at the end of the test.
  EXPECT_TRUE(d.IsActive());
  EXPECT_TRUE(Logged(LogType::Warning, "the curve has no keys"));
  float v = 0.f;
  Tween::Float(0.f, 1.f, -2.f, [&v](float x) { v = x; });  // a negative length is an instant tween
  Frames(1);
  EXPECT_EQ(v, 1.f);
  EXPECT_EQ(Tween::ActiveCount(), 1);  // only d
}

}  // namespace
}  // namespace engine
