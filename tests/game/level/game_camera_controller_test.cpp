/*
 * The camera controller is run on a small rig: the rig object follows the track and shakes, while
 * its child holds the camera and moves between configured views in local space. Tests request a
 * view, a follower or a shake, advance time, then read poses, trace lines and logs. The tests at
 * the end call the arc and turn functions directly and need no scene.
 */
#include "game/level/game_camera_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/track/track_generator.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

class GameCameraTest : public level_testing::LevelTest {
 protected:
  void SetUp() override {
    level_testing::LevelTest::SetUp();
    engine::World::Instance().BeginBuild();
    rig = engine::GameObject::Create("GameCamera");
    cam = rig->AddComponent<GameCameraController>();
    camObj = engine::GameObject::Create("MainCamera", rig);
    cam->mainCamera = camObj->AddComponent<engine::Camera>();
    // The last number of a view is its move time in seconds: BeforeStart is taken at once, the
    // other two take 1 s. Any view not listed here counts as missing, which several tests depend
    // on.
    cam->_cameraConfigs = {
        {CameraPosTypes::BeforeStart, {{0.f, 5.f, -8.f}, engine::Ease::Linear, {20.f, 0.f, 0.f}, engine::Ease::Linear, 0.f}},
        {CameraPosTypes::StartPos, {{0.f, 10.f, -10.f}, engine::Ease::Linear, {30.f, 0.f, 0.f}, engine::Ease::Linear, 1.f}},
        {CameraPosTypes::Jumping, {{4.f, 10.f, -10.f}, engine::Ease::Linear, {30.f, 40.f, 0.f}, engine::Ease::Linear, 1.f}},
    };
    // The follower prefab carries just a TrackFollower, which is the part the controller steers
    // by.
    cam->cameraFollower = engine::Prefab("Follower", [](engine::GameObject& r) { r.AddComponent<engine::TrackFollower>(); });
    engine::World::Instance().EndBuild();
    Frames(1);  // Start: the camera waits at BeforeStart
  }
  // A long straight track for the rig's follower to ride.
  void AddTrack() {
    auto* g = engine::GameObject::Create("Track")->AddComponent<engine::TrackGenerator>(
        level_testing::SmallTemplate("T", 1));
    // A few frames are run so the track has been generated before a follower is placed on it.
    g->StartGeneration();
    Frames(6);
  }
  // Views are offsets from the rig, so the local position is compared; it stays meaningful while
  // the rig travels.
  glm::vec3 CamPos() const { return camObj->GetTransform().LocalPosition(); }

  engine::GameObject* rig = nullptr;
  engine::GameObject* camObj = nullptr;
  GameCameraController* cam = nullptr;
};

TEST_F(GameCameraTest, StartsAtBeforeStartAndReportsTransits) {
  Frames(1);
  EXPECT_NEAR(glm::distance(CamPos(), glm::vec3(0.f, 5.f, -8.f)), 0.f, 1e-4f);
  cam->TransitCamera(CameraPosTypes::StartPos);
  // Slightly longer than the 1 s move, so the camera has come to rest on the view.
  Advance(1.1);
  EXPECT_NEAR(glm::distance(CamPos(), glm::vec3(0.f, 10.f, -10.f)), 0.f, 1e-4f);
  EXPECT_NEAR(camObj->GetTransform().LocalEulerAngles().x, 30.f, 1e-3f);
  // Two lines although the test asked for one move: the first comes from the controller's own
  // start during SetUp, after capturing had begun.
  const auto lines = Traced("camera");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["view"], "BeforeStart");
  EXPECT_EQ(lines[1]["view"], "StartPos");

  cam->EnableMainCamera(false);
  EXPECT_FALSE(cam->MainCamera()->Enabled());
  cam->EnableMainCamera(true);
  EXPECT_TRUE(cam->MainCamera()->Enabled());
}

TEST_F(GameCameraTest, NewTransitCancelsRunningOneAndStartsFromCurrentPose) {
  cam->TransitCamera(CameraPosTypes::StartPos);
  Advance(0.5);
  const glm::vec3 halfway = CamPos();
  // Halfway through a linear move from y 5 to y 10.
  EXPECT_NEAR(halfway.y, 7.5f, 0.2f);
  int updates = 0;
  cam->TransitCamera(CameraPosTypes::Jumping, [&] { ++updates; });
  Frames(1);
  // One frame of a 1 s linear move from the unfinished pose, not from BeforeStart or StartPos.
  const glm::vec3 expected = halfway + (glm::vec3(4.f, 10.f, -10.f) - halfway) * (1.f / 60.f);
  // From about (0, 7.5, -9) one frame leads to about (0.07, 7.54, -9.02). A move restarted from
  // BeforeStart would be near y 5.08, far outside the tolerance.
  EXPECT_NEAR(glm::distance(CamPos(), expected), 0.f, 0.02f);
  Advance(1.1);
  EXPECT_NEAR(glm::distance(CamPos(), glm::vec3(4.f, 10.f, -10.f)), 0.f, 1e-4f);
  // The callback runs on each frame of the move, about 60 times in 1 s; the bound leaves room for
  // rounding at the ends.
  EXPECT_GE(updates, 55);
}

TEST_F(GameCameraTest, MissingViewLogsAndLeavesCameraWhereItIs) {
  cam->TransitCamera(CameraPosTypes::StartPos);
  Advance(0.5);
  const glm::vec3 stopped = CamPos();
  // FinishBoss has no entry in this rig's views, so the request fails, but the move to StartPos is
  // cancelled all the same.
  cam->TransitCamera(CameraPosTypes::FinishBoss);
  EXPECT_TRUE(Logged(engine::LogType::Error, "no camera - FinishBoss"));
  Advance(0.5);
  EXPECT_EQ(CamPos(), stopped) << "the running move was cancelled and nothing replaced it";
}

TEST_F(GameCameraTest, LevelRecordMovesTheCameraOfTheRunningScene) {
  // Adding the context to the rig makes it the current one, and it picks up the controller sitting
  // on the same object. A level record reaches the camera by that route, with no direct link
  // between the two.
  RunContext* run = rig->AddComponent<RunContext>();
  ASSERT_EQ(RunContext::Current(), run);
  ASSERT_EQ(run->camera, cam);
  struct Case {
    SequenceName finish;
    LevelDataState state;
    const char* view;
  };
  const Case kCases[] = {
      {SequenceName::Walls, LevelDataState::FinishLine, "FinishLineWalls"},
      {SequenceName::Armwrestling, LevelDataState::ArmwrestlingTable, "FinishLineArmwrestling"},
      {SequenceName::Bonus, LevelDataState::BonusStart, "FinishLineBonus"},
      {SequenceName::BossFight, LevelDataState::BossStart, "FinishLineBoss"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.view);
    // A record of its own for each case, since the finish type is fixed on construction and the
    // view follows from the state set on it.
    LevelData d(c.finish, LevelType::Regular);
    d.SetLevelState(c.state);
    // No config for these views in this rig: the request arrives and is refused by name.
    EXPECT_TRUE(Logged(engine::LogType::Error, std::string("no camera - ") + c.view));
  }
  // `cam`, `camObj` and `run` must not be used after this, as they go with the rig.
  engine::Destroy(rig);
  Frames(1);
  EXPECT_EQ(RunContext::Current(), nullptr) << "the context goes with its scene";
  // The cases above left "no camera" errors behind, which would fail the last check.
  logs.clear();
  LevelData d(SequenceName::Walls, LevelType::Regular);
  d.SetLevelState(LevelDataState::FinishLine);
  EXPECT_FALSE(Logged(engine::LogType::Error, "no camera")) << "no scene, no camera to ask";
}

TEST_F(GameCameraTest, FollowerSpeedSetsSmoothingRate) {
  cam->UpdateFollowerSpeed(48.f);
  // With a follower, 48 would have given a rate of 8.
  EXPECT_FLOAT_EQ(cam->cameraFollowSpeed, 5.f) << "no follower yet: nothing changes";

  AddTrack();
  cam->UpdateFollower(20.f, glm::vec3(0.f));
  ASSERT_NE(cam->CurrentCameraFollower(), nullptr);
  struct Case {
    float speed;
    float rate;
  };
  // The rate is speed / 6 with a floor of 5: 17 / 6 = 2.8 is raised to 5, 30 / 6 is exactly 5, and
  // 36 and 48 give 6 and 8.
  const Case kCases[] = {{17.f, 5.f}, {30.f, 5.f}, {36.f, 6.f}, {48.f, 8.f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.speed);
    cam->UpdateFollowerSpeed(c.speed);
    EXPECT_FLOAT_EQ(cam->cameraFollowSpeed, c.rate);
    EXPECT_FLOAT_EQ(cam->CurrentCameraFollower()->followSpeed, c.speed);
  }
}

TEST_F(GameCameraTest, RigTrailsFollowerAndStopsWithIt) {
  AddTrack();
  cam->UpdateFollower(20.f, glm::vec3(0.f));
  // Long enough for the lag to settle: at a rate of 5 per second, 2 s is ten time constants. The
  // follower covers about 40 units and the rig sits about 20 / 5 = 4 behind it.
  Advance(2.0);
  const glm::vec3 target = cam->CurrentCameraFollower()->transform()->Position();
  const glm::vec3 at = rig->GetTransform().Position();
  EXPECT_GT(at.z, 30.f);
  EXPECT_LT(at.z, target.z) << "smoothed: the rig trails";
  EXPECT_NEAR(target.z - at.z, 20.f / 5.f, 0.6f) << "steady lag of speed / rate";

  cam->StopFollower();
  // One frame passes before the position is sampled, so the check covers the time after the stop
  // has taken effect.
  Frames(1);
  const glm::vec3 stopped = rig->GetTransform().Position();
  Advance(0.5);
  EXPECT_EQ(rig->GetTransform().Position(), stopped);

  // A stop leaves the rig where it is; a reset also drops the follower and returns the rig to the
  // origin.
  cam->ResetCameraPos();
  Frames(1);
  EXPECT_EQ(cam->CurrentCameraFollower(), nullptr);
  EXPECT_EQ(rig->GetTransform().Position(), glm::vec3(0.f));
}

TEST_F(GameCameraTest, SpeedLinesNeedFollowerAndSwitch) {
  auto* fx = engine::GameObject::Create("SpeedLines", camObj)->AddComponent<engine::ParticleSystem>();
  // Otherwise the particles could be playing on their own and IsPlaying would say nothing about
  // the controller.
  fx->playOnAwake = false;
  cam->_speedFxs.push_back(fx);
  AddTrack();
  cam->UpdateFollower(20.f, glm::vec3(0.f));
  // A follower alone does not start the effect; it has to be requested.
  EXPECT_FALSE(cam->IsSpeedFxOn());

  cam->UpdateSpeedFX(true);
  EXPECT_TRUE(cam->IsSpeedFxOn());
  EXPECT_TRUE(fx->IsPlaying());

  // The remote switch is read at the call, so a value of 0 turns the running effect off even
  // though `true` is passed.
  Trevik::LoadRemoteConfigText(R"({"fxSpeed":0})");
  cam->UpdateSpeedFX(true);
  EXPECT_FALSE(cam->IsSpeedFxOn());
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(GameCameraTest, ShakeJoltsTheRigThenLeavesItWhereItWas) {
  const glm::vec3 rest = rig->GetTransform().Position();
  // Without a shake the rig must stay put, which makes `rest` a fair baseline for the distances
  // below.
  Frames(10);
  EXPECT_TRUE(Traced("camera_shake").empty()) << "no hit, no shake";
  EXPECT_NEAR(glm::distance(rig->GetTransform().Position(), rest), 0.f, 1e-6f);

  // The trace line is written by the call itself, before any frame runs.
  cam->Shake(0.25f, "BrickWall");
  cam->Shake(0.f, "nothing");  // no strength, no line
  const auto lines = Traced("camera_shake");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0]["strength"].get<float>(), 0.25f);
  EXPECT_EQ(lines[0]["cause"], "BrickWall");

  float peak = 0.f;
  // The largest offset over six frames is kept, since a single sample could catch the jolt as it
  // crosses the rest position.
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    peak = std::max(peak, glm::distance(rig->GetTransform().Position(), rest));
  }
  EXPECT_GT(peak, 0.05f) << "the rig moves";
  EXPECT_LE(peak, 0.25f * 1.3f) << "never past the strength";
  // By now the strength has faded to exactly zero, and the rig must be back at rest so that
  // repeated hits do not push it along.
  Advance(3.0);
  EXPECT_FLOAT_EQ(cam->ShakeStrength(), 0.f);
  EXPECT_NEAR(glm::distance(rig->GetTransform().Position(), rest), 0.f, 1e-4f) << "the jolt leaves no drift";
}

TEST_F(GameCameraTest, TabloColorCyclesThroughList) {
  cam->finishTabloColors = {glm::vec4(0.f), glm::vec4(1.f), glm::vec4(2.f), glm::vec4(3.f)};
  // The index wraps round the list: 7 mod 4 = 3.
  EXPECT_EQ(cam->GetTabloColor(7), glm::vec4(3.f));
  EXPECT_EQ(cam->GetTabloColor(2), glm::vec4(2.f));
  EXPECT_EQ(cam->GetTabloColor(0), glm::vec4(0.f));
  cam->finishTabloColors.clear();
  // An empty list has nothing to wrap round, so the result is plain white together with an error.
  EXPECT_EQ(cam->GetTabloColor(3), glm::vec4(1.f));
  EXPECT_TRUE(Logged(engine::LogType::Error, "finishTabloColors is empty"));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A move between views goes round the rig's origin: it starts and ends exactly on the views, keeps
// its distance from the axis (never cutting through the subject), and takes the side the camera
// turns to when the views face each other across the subject.
TEST(CameraArcTest, SwingsRoundTheSubjectTheWayTheCameraTurns) {
  struct Case {
    const char* name;
    glm::vec3 from, to;
    float turnSign;
    float sideX;  // the sign of x halfway: which side of the subject the camera passes
  };
  const Case kCases[] = {
      {"behind to front, turning right", {0.f, 8.f, -13.f}, {1.2f, 3.6f, 6.5f}, -1.f, 1.f},
      {"behind to front, turning left", {0.f, 8.f, -13.f}, {-1.2f, 3.6f, 6.5f}, 1.f, -1.f},
      {"exactly opposite, the turn decides", {0.f, 8.f, -13.f}, {0.f, 3.5f, 7.5f}, 1.f, -1.f},
      {"exactly opposite, the other way", {0.f, 8.f, -13.f}, {0.f, 3.5f, 7.5f}, -1.f, 1.f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The ends are compared exactly, so a finished move leaves no rounding error in the view.
    EXPECT_EQ(ArcBetween(c.from, c.to, 0.f, c.turnSign), c.from);
    EXPECT_EQ(ArcBetween(c.from, c.to, 1.f, c.turnSign), c.to);
    // Height is left out, because the distance that matters is from the vertical axis. In the
    // first row the radii are 13 and about 6.6; a straight line between the opposite views would
    // pass through 0.
    const float rFrom = glm::length(glm::vec2(c.from.x, c.from.z)), rTo = glm::length(glm::vec2(c.to.x, c.to.z));
    for (int i = 0; i <= 20; ++i) {
      const glm::vec3 p = ArcBetween(c.from, c.to, static_cast<float>(i) / 20.f, c.turnSign);
      EXPECT_GE(glm::length(glm::vec2(p.x, p.z)), std::min(rFrom, rTo) - 1e-3f) << "step " << i;
    }
    // Sign and side are opposite in every row: a turn sign of -1 takes the camera past positive x.
    EXPECT_GT(ArcBetween(c.from, c.to, 0.5f, c.turnSign).x * c.sideX, 1.f);
  }
  // A small change of view is the short way, whatever the hint: the run views stay behind.
  const glm::vec3 mid = ArcBetween({0.f, 9.f, -11.f}, {4.f, 10.f, -10.f}, 0.5f, 1.f);
  // These views are about 22 degrees apart round the axis. The long way round would put the
  // midpoint in front of the subject, at positive z.
  EXPECT_LT(mid.z, -9.f);
}

// Through a half-turn swing the camera never rolls, and lands exactly on the view's rotation.
TEST(CameraArcTest, TurnKeepsTheHorizonLevel) {
  const glm::quat from = engine::QuatFromEuler({20.f, 0.f, 0.f});
  const glm::quat to = engine::QuatFromEuler({15.f, 192.f, 0.f});
  for (int i = 0; i <= 20; ++i) {
    const glm::quat q = TurnBetween(from, to, static_cast<float>(i) / 20.f);
    // The camera's right axis staying horizontal means no roll. Blending the two rotations
    // directly does not keep it level in general.
    EXPECT_NEAR((q * glm::vec3(1.f, 0.f, 0.f)).y, 0.f, 1e-5f) << "step " << i;
  }
  // Forward directions are compared instead of quaternions, because q and -q are the same
  // rotation.
  const glm::vec3 end = TurnBetween(from, to, 1.f) * glm::vec3(0.f, 0.f, 1.f);
  EXPECT_NEAR(glm::distance(end, to * glm::vec3(0.f, 0.f, 1.f)), 0.f, 1e-4f);
  // The heading turns the way TurnSign reports, and the position arc follows the same way.
  EXPECT_EQ(TurnSign(from, to), -1.f);
  const glm::vec3 halfway = TurnBetween(from, to, 0.5f) * glm::vec3(0.f, 0.f, 1.f);
  // A heading of 192 degrees is reached the short way, through -168. Halfway is -84 degrees, which
  // gives x of about -0.95; turning the other way would give about +0.95. Passing on the positive
  // x side while looking towards negative x keeps the subject in front of the camera.
  EXPECT_LT(halfway.x, -0.9f);
}

}  // namespace
}  // namespace game
