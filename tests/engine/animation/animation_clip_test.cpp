/*
 * Parses animation clips from JSON text and checks the curves, events and log messages that come
 * out, then tests the library that loads clips by name. A document that cannot make a clip gives a
 * null result and an error; a bad member inside a usable document is dropped, clamped or replaced
 * by a default, with a warning that says where it stands. The library keeps what it has loaded, so
 * the test that uses it clears it before and after.
 */
#include "engine/animation/animation_clip.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/json/json_reader.h"
#include "engine/scene/transform.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

using AnimationClipTest = testing_support::EngineTest;

TEST_F(AnimationClipTest, ReadsTracksEventsAndInterpolation) {
  const auto clip = ParseAnimationClip(R"({
    "name": "Run", "length": 0.5, "loop": true, "interpolation": "linear",
    "tracks": [
      {"path": "Hips", "position": [[0, 0, 1, 0], [0.25, 0, 1.2, 0], [0.5, 0, 1, 0]]},
      {"path": "Hips/Spine", "interpolation": "step", "rotation": [[0.5, 0, 90, 0], [0, 0, 0, 0]]}
    ],
    "events": [{"normalizedTime": 0.5, "name": "FootR", "int": 1}, {"normalizedTime": 0, "name": "FootL"}]
  })", "test");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "Run");
  EXPECT_FLOAT_EQ(clip->length, 0.5f);
  EXPECT_TRUE(clip->loop);
  ASSERT_EQ(clip->tracks.size(), 2u);
  // 0.125 is halfway between the keys at 0 and 0.25, so linear interpolation gives (1 + 1.2) / 2 =
  // 1.1.
  EXPECT_NEAR(clip->tracks[0].position.Evaluate(0.125f).y, 1.1f, 1e-5f);
  EXPECT_TRUE(clip->tracks[0].rotation.Empty());
  // Keys are sorted on load; step holds the earlier key.
  const RotationCurve& spine = clip->tracks[1].rotation;
  // q and -q are the same rotation, so the absolute dot product is compared: near 1 means equal,
  // whichever sign comes back.
  EXPECT_GT(std::fabs(glm::dot(spine.Evaluate(0.49f), glm::quat(1, 0, 0, 0))), 0.99999f);
  EXPECT_GT(std::fabs(glm::dot(spine.Evaluate(0.5f), QuatFromEuler({0, 90, 0}))), 0.99999f);
  ASSERT_EQ(clip->events.size(), 2u);
  // Events come out by time too: FootL at 0 moves ahead of FootR at 0.5. It has no "int" member,
  // which reads as 0.
  EXPECT_EQ(clip->events[0].name, "FootL");
  EXPECT_EQ(clip->events[0].intParameter, 0);
  EXPECT_EQ(clip->events[1].name, "FootR");
  EXPECT_EQ(clip->events[1].intParameter, 1);
}

TEST_F(AnimationClipTest, HermiteKeysPassThroughEveryKeyAndTakeTheShortWayRound) {
  RotationCurve turn;
  turn.AddKey(0.f, QuatFromEuler({0, 170, 0}));
  turn.AddKey(1.f, QuatFromEuler({0, -170, 0}));
  // Halfway between 170 and -170 the short way is 180, not 0.
  EXPECT_GT(std::fabs(glm::dot(turn.Evaluate(0.5f), QuatFromEuler({0, 180, 0}))), 0.9999f);

  Vec3Curve bob;
  bob.AddKey(0.f, {0, 0, 0});
  bob.AddKey(0.3f, {0, 2, 0});
  bob.AddKey(1.f, {0, 0, 0});
  EXPECT_FLOAT_EQ(bob.Evaluate(0.3f).y, 2.f);
  // Outside the key range the nearest end key holds, so nothing is extrapolated at -1 or 2.
  EXPECT_FLOAT_EQ(bob.Evaluate(-1.f).y, 0.f);
  EXPECT_FLOAT_EQ(bob.Evaluate(2.f).y, 0.f);
  EXPECT_GT(bob.Evaluate(0.2f).y, 0.f);
}

TEST_F(AnimationClipTest, RejectsDocumentsThatCannotMakeAClip) {
  struct Case {
    const char* name;
    std::string json;
    const char* message;
  };
  // The last two cases are built at run time: 40 open brackets for the nesting limit, and blanks
  // one byte over the size limit. Since blanks alone are not valid JSON either, getting the size
  // message shows that the length is tested before parsing.
  const Case kCases[] = {
      {"not json", "{\"name\": ", "not valid JSON"},
      {"not an object", "[1, 2]", "must be a JSON object"},
      {"no name", R"({"length": 1, "events": [{"name": "Land", "normalizedTime": 0}]})", "needs a non-empty string"},
      {"zero length", R"({"name": "A", "length": 0, "events": [{"name": "Land", "normalizedTime": 0}]})",
       "needs a \"length\""},
      {"length is text", R"({"name": "A", "length": "1", "events": []})", "needs a \"length\""},
      {"nothing inside", R"({"name": "A", "length": 1, "tracks": [], "events": []})", "has no usable track or event"},
      {"deep nesting", std::string(R"({"name": "A", "length": 1, "x": )") + std::string(40, '[') +
                           std::string(40, ']') + "}",
       "JSON nested deeper"},
      {"too big", std::string(kMaxJsonTextBytes + 1, ' '), "JSON text of"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Messages from the case before must not satisfy the check of this one.
    logs.clear();
    EXPECT_FALSE(ParseAnimationClip(c.json, "animations/A.json"));
    EXPECT_TRUE(Logged(LogType::Error, std::string("Animation clip animations/A.json: ") + c.message));
  }
}

TEST_F(AnimationClipTest, SkipsBadMembersAndSaysWhich) {
  const auto clip = ParseAnimationClip(R"({
    "name": "Walk", "length": 1, "loop": "yes",
    "tracks": [
      {"path": "Hips", "position": [[0, 0, 1, 0], [0.5, 1, 2], [0.7, 0, null, 0], [3, 0, 5, 0]]},
      {"position": [[0, 0, 0, 0]]},
      {"path": "Hips", "rotation": [[0, 0, 0, 0]]},
      {"path": "Leg"}
    ],
    "events": [{"name": "Land", "normalizedTime": 1.5, "int": 2.5}, {"normalizedTime": 0.2}]
  })", "walk");
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->loop);
  // Of the four tracks the first survives: the others lack a path, repeat Hips, or have no keys.
  ASSERT_EQ(clip->tracks.size(), 1u);
  // Two broken keys dropped; the late key clamped to the clip's end.
  ASSERT_EQ(clip->tracks[0].position.KeyCount(), 2u);
  EXPECT_FLOAT_EQ(clip->tracks[0].position.Keys()[1].time, 1.f);
  ASSERT_EQ(clip->events.size(), 1u);
  // The time 1.5 is clamped to 1 and the event kept, while the fraction 2.5 is not rounded: the
  // parameter falls back to 0.
  EXPECT_FLOAT_EQ(clip->events[0].normalizedTime, 1.f);
  EXPECT_EQ(clip->events[0].intParameter, 0);
  for (const char* msg : {"walk: member 'loop' is a string, expected a boolean",
                          "walk: tracks[0].position[1] must be [time, x, y, z]",
                          "walk: member 'tracks[0].position[2][2]' is null, expected a number",
                          "walk: tracks[0].position[3] time 3 lies outside 0..1", "walk: tracks[1] needs a string \"path\"",
                          "walk: tracks[2] repeats the path \"Hips\"", "walk: tracks[3] (Leg) has no keys",
                          "walk: events[0] normalizedTime 1.5 lies outside 0..1",
                          "walk: member 'events[0].int' is 2.5, expected an integer",
                          "walk: events[1] needs a \"name\""}) {
    EXPECT_TRUE(Logged(LogType::Warning, msg)) << msg;
  }
}

TEST_F(AnimationClipTest, LibraryLoadsShippedClipsOnceAndRefusesOddNames) {
  AnimationClips::Clear();
  const ClipPtr idle = AnimationClips::Get("Idle");
  ASSERT_TRUE(idle);
  EXPECT_EQ(idle->name, "Idle");
  // The same pointer comes back, so both callers share one loaded clip.
  EXPECT_EQ(AnimationClips::Get("Idle"), idle);

  // These are refused by their form; a well-formed name without a file gets the other message
  // below.
  for (const char* bad : {"../secrets", "a/b", "", "Run.json"}) {
    SCOPED_TRACE(bad);
    logs.clear();
    EXPECT_FALSE(AnimationClips::Get(bad));
    EXPECT_TRUE(Logged(LogType::Error, "is not a clip name"));
  }
  logs.clear();
  EXPECT_FALSE(AnimationClips::Get("NoSuchClip"));
  EXPECT_TRUE(Logged(LogType::Error, "missing file"));

  AnimationClip own;
  own.name = "Idle";
  own.Track("Hips").position.AddKey(0.f, {0, 0, 0});
  const ClipPtr replaced = AnimationClips::Add(own);
  EXPECT_EQ(AnimationClips::Get("Idle"), replaced);
  // The library outlives the test, and its Idle is now the one added above.
  AnimationClips::Clear();
}

}  // namespace
}  // namespace engine
