#include "engine/track/track_follower.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/track/track_generator.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

TrackSequence Road(std::vector<TrackPiece> pieces) {
  TrackSequence s;
  s.name = "Road";
  for (const TrackPiece& p : pieces) {
    TrackSegmentTemplate t;
    t.piece = p;
    t.prefab = Prefab("segment", [](GameObject&) {});
    s.segments.push_back(t);
  }
  return s;
}

// A curved, hilly road long enough that nothing in these tests reaches its end unless it means to.
std::vector<TrackPiece> Hilly() {
  std::vector<TrackPiece> out;
  for (int i = 0; i < 12; ++i)
    out.push_back({25.f, (i % 3 == 0 ? 40.f : -25.f), (i % 2 == 0 ? 3.f : -2.f)});
  return out;
}

class TrackFollowerTest : public testing_support::EngineTest {
 protected:
  TrackGenerator* MakeTrack(std::vector<TrackPiece> pieces, int initial = 100) {
    TrackTemplate tpl;
    tpl.name = "Track";
    tpl.layouts.push_back({"Layout", {Road(std::move(pieces))}});
    auto* g = GameObject::Create("Generator")->AddComponent<TrackGenerator>(std::move(tpl));
    g->initialSegments = initial;
    g->StartGeneration();
    for (int i = 0; i < 200 && !g->Ready(); ++i) Frames(1);
    EXPECT_TRUE(g->Ready());
    return g;
  }
  TrackFollower* MakeFollower(float speed, glm::vec3 at = glm::vec3(0.f)) {
    GameObject* o = GameObject::Create("Runner");
    o->GetTransform().SetPosition(at);
    auto* f = o->AddComponent<TrackFollower>();
    f->follow = true;
    f->followSpeed = speed;
    return f;
  }
};

TEST_F(TrackFollowerTest, Speed20For3SecondsIs60UnitsAlongTheRoad) {
  TrackGenerator* g = MakeTrack(Hilly());
  TrackFollower* f = MakeFollower(20.f);
  Advance(3.0);
  EXPECT_NEAR(f->Distance(), 60.f, 1e-3f);
  EXPECT_LT(glm::length(f->transform()->Position() - g->WorldPose(60.f).position), 1e-3f);
}

TEST_F(TrackFollowerTest, ObjectRidesThePathAtItsOffsetFacingAlong) {
  TrackGenerator* g = MakeTrack(Hilly());
  // The level may sit anywhere: the follower works in world space.
  g->transform()->SetPosition({-40.f, 3.f, 12.f});
  g->transform()->SetEulerAngles({0.f, -60.f, 0.f});
  TrackFollower* f = MakeFollower(20.f, g->WorldPose(0.f).position);
  f->motion.offset = {2.f, 0.75f};
  Frames(1);
  glm::vec3 prev = f->transform()->Position();
  float walked = 0.f;
  for (int frame = 0; frame < 180; ++frame) {
    Frames(1);
    const glm::vec3 p = f->transform()->Position();
    walked += glm::length(p - prev);
    prev = p;
    const TrackPose centre = g->WorldPose(f->Distance());
    SCOPED_TRACE(frame);
    ASSERT_LT(glm::length(p - (centre.position + centre.right * 2.f + centre.up * 0.75f)), 1e-3f);
    ASSERT_GT(glm::dot(f->transform()->Forward(), centre.forward), 0.9999f);
    ASSERT_GT(glm::dot(f->transform()->Right(), centre.right), 0.9999f);
  }
  // Offset to the side, the object covers a bit more or less than the centre line on bends;
  // at zero offset it covers exactly the distance.
  EXPECT_NEAR(walked, 60.f, 3.f);
  f->motion.offset = {0.f, 0.f};
  Frames(1);
  prev = f->transform()->Position();
  walked = 0.f;
  const float from = f->Distance();
  for (int frame = 0; frame < 180; ++frame) {
    Frames(1);
    walked += glm::length(f->transform()->Position() - prev);
    prev = f->transform()->Position();
  }
  EXPECT_NEAR(f->Distance() - from, 60.f, 1e-3f);
  EXPECT_NEAR(walked, 60.f, 0.01f);
}

TEST_F(TrackFollowerTest, WaitsAtTheEndOfTheBuiltPathAndGoesOnWhenMoreIsBuilt) {
  TrackGenerator* g = MakeTrack({{30.f, 20.f, 0.f}, {30.f, -20.f, 2.f}, {30.f, 0.f, 0.f}, {30.f, 0.f, 0.f}}, 2);
  TrackFollower* f = MakeFollower(50.f);
  Advance(3.0);
  const float built = g->Path().Length();
  EXPECT_TRUE(f->AtEnd());
  EXPECT_FLOAT_EQ(f->Distance(), built);
  EXPECT_LT(glm::length(f->transform()->Position() - g->WorldPose(built).position), 1e-3f);
  g->GoToSequence(0);  // the layout again, laid on past its end
  Advance(1.0);
  EXPECT_GT(f->Distance(), built + 10.f);
}

TEST_F(TrackFollowerTest, MovesOnlyWhileFollowingAndInGameTime) {
  TrackGenerator* g = MakeTrack(Hilly());
  TrackFollower* f = MakeFollower(20.f);
  Frames(30);
  const float d = f->Distance();
  const glm::vec3 p = f->transform()->Position();

  // Stopped, the object is the owner's again: the follower neither moves it nor puts it back.
  f->follow = false;
  f->transform()->SetPosition(p + glm::vec3(0.f, 5.f, 0.f));
  Frames(30);
  EXPECT_EQ(f->Distance(), d);
  EXPECT_EQ(f->transform()->Position(), p + glm::vec3(0.f, 5.f, 0.f));

  // Paused game time holds it too.
  f->follow = true;
  Time::SetTimeScale(0.f);
  Frames(30);
  EXPECT_EQ(f->Distance(), d);
  EXPECT_LT(glm::length(f->transform()->Position() - g->WorldPose(d).position), 1e-3f);
  Time::SetTimeScale(1.f);
  Frames(30);
  EXPECT_NEAR(f->Distance(), d + 10.f, 1e-3f);
}

TEST_F(TrackFollowerTest, StartsWhereItWasPlacedOnTheTrack) {
  TrackGenerator* g = MakeTrack(Hilly());
  struct Case {
    const char* name;
    float distance;
    glm::vec2 off;
  };
  const Case kCases[] = {{"start", 0.f, {0.f, 0.f}}, {"on the first bend", 20.f, {3.f, 0.f}},
                         {"far along, left of the road", 180.f, {-4.f, 1.f}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TrackFollower* f = MakeFollower(0.f, g->WorldPose(c.distance, c.off).position);
    Frames(1);
    EXPECT_NEAR(f->Distance(), c.distance, 0.02f);
  }
  // An explicit distance wins over where the object stands.
  TrackFollower* f = MakeFollower(0.f, g->WorldPose(100.f).position);
  f->SetDistance(40.f);
  Frames(1);
  EXPECT_NEAR(f->Distance(), 40.f, 1e-4f);
  EXPECT_LT(glm::length(f->transform()->Position() - g->WorldPose(40.f).position), 1e-3f);
}

TEST_F(TrackFollowerTest, FindsItsPlaceAgainWhenTheTrackIsRebuilt) {
  TrackGenerator* g = MakeTrack(Hilly());
  TrackFollower* f = MakeFollower(30.f);
  Advance(2.0);
  ASSERT_GT(f->Distance(), 50.f);
  g->Clear();
  Frames(30);
  ASSERT_EQ(g->SegmentCount(), 0);
  const glm::vec3 stoodAt = f->transform()->Position();
  Frames(5);
  EXPECT_EQ(f->transform()->Position(), stoodAt) << "no path: it waits where it is";
  // A new level starts at the origin; the follower is put back there by its owner and rides on.
  f->transform()->SetPosition(glm::vec3(0.f));
  g->StartGeneration();
  Frames(1);
  EXPECT_LT(f->Distance(), 1.f);

  // A follower of a destroyed generator moves to the next one that starts.
  Destroy(g->gameObject());
  f->follow = false;
  f->SetDistance(10.f);
  Frames(1);
  EXPECT_EQ(f->Generator(), nullptr);
  TrackGenerator* next = MakeTrack(Hilly());
  EXPECT_EQ(f->Generator(), next);
  EXPECT_EQ(f->Distance(), 10.f);
}

}  // namespace
}  // namespace engine
