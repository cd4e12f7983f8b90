/*
 * Builds the humanoid prefab and checks it from three sides: the standing pose and action mask,
 * the shipped clips, and the blending of two animation layers. A FootSpy on the hero takes foot
 * events while Advance or Frames moves time on. The clip and layer tests judge the result by bone
 * paths, logged messages, counted steps and local bone rotations.
 */
#include "content/characters/humanoid_rig.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/animation/animation_player.h"
#include "tests/support/engine_fixture.h"

namespace content {
namespace {

using engine::AnimationClips;
using engine::AnimationPlayer;
using engine::GameObject;
using engine::LogType;

// Takes the foot events the shipped clips send, as the hero's trigger component will.
class FootSpy : public engine::Component, public engine::AnimationEventReceiver {
 public:
  // A multiset keeps repeats, so a test can count how often the same event name arrived.
  std::multiset<std::string> seen;
  bool OnAnimationEvent(const engine::AnimationEvent& e) override {
    static const std::set<std::string> kKnown = {"Event_Foot", "FootL", "FootR", "Land"};
    // A name outside the list is refused and not recorded, so a clip sending some other event is
    // not counted as a step.
    if (!kKnown.count(e.name)) return false;
    seen.insert(e.name);
    return true;
  }
};

using HumanoidRigTest = testing_support::EngineTest;

TEST_F(HumanoidRigTest, StandsAboutTwoUnitsTallWithSocketsWhereTheyBelong) {
  GameObject* hero = engine::Instantiate(HumanoidPrefab());
  ASSERT_NE(hero, nullptr);
  for (const auto& part : HumanoidBodyParts()) EXPECT_NE(hero->Find(part.bone), nullptr) << part.bone;
  const float headTop = hero->Find(bones::kHeadSocket)->GetTransform().Position().y;
  EXPECT_GT(headTop, 1.9f);
  EXPECT_LT(headTop, 2.3f);
  for (auto foot : {bones::kFootSocketL, bones::kFootSocketR})
    EXPECT_NEAR(hero->Find(foot)->GetTransform().Position().y, 0.f, 0.05f) << foot;
  // Left is -X in this world.
  EXPECT_LT(hero->Find(bones::kHandL)->GetTransform().Position().x, 0.f);
  EXPECT_GT(hero->Find(bones::kHandR)->GetTransform().Position().x, 0.f);

  // The mask splits the body at the hips: spine, chest, head and arms belong to the action layer,
  // while hips, thighs and feet stay outside it.
  const engine::BoneMask mask = HumanoidActionMask(*hero);
  for (auto b : {bones::kSpine, bones::kChest, bones::kHead, bones::kHandL, bones::kLowerArmR})
    EXPECT_TRUE(mask.Contains(b)) << b;
  for (auto b : {bones::kHips, bones::kUpperLegL, bones::kFootR}) EXPECT_FALSE(mask.Contains(b)) << b;
}

TEST_F(HumanoidRigTest, EveryShippedClipLoadsAndMovesOnlyBonesOfTheRig) {
  AnimationClips::Clear();
  GameObject* hero = engine::Instantiate(HumanoidPrefab());
  hero->AddComponent<FootSpy>();
  auto* player = hero->GetComponent<AnimationPlayer>();
  for (std::string_view name : HumanoidClipNames()) {
    SCOPED_TRACE(std::string(name));
    logs.clear();
    const engine::ClipPtr clip = AnimationClips::Get(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, name);
    for (const auto& track : clip->tracks) EXPECT_NE(hero->Find(track.path), nullptr) << track.path;
    player->CrossFadeWholeBody(clip, 0.1f, engine::FadeMode::FromStart);
    // The extra 0.2 s outlasts the 0.1 s fade and carries play past the clip's end, so events
    // placed at the very end fire too. A 1 s clip gets 1.2 s.
    Advance(clip->length + 0.2);
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // reached on an empty log.
    EXPECT_TRUE(logs.empty()) << logs.front().second;
  }
}

TEST_F(HumanoidRigTest, RunStepsWithBothFeetAndAHitOnTheActionLayerLeavesTheLegsRunning) {
  GameObject* hero = engine::Instantiate(HumanoidPrefab());
  auto* feet = hero->AddComponent<FootSpy>();
  auto* player = hero->GetComponent<AnimationPlayer>();
  player->Play(AnimationClips::Get("Run"));
  Advance(1.1);  // nearly two strides: steps at 0, 0.3, 0.6 and 0.9 s
  EXPECT_EQ(feet->seen.count("Event_Foot"), 4u);

  GameObject* twin = engine::Instantiate(HumanoidPrefab());
  auto* twinPlayer = twin->GetComponent<AnimationPlayer>();
  // The twin starts at the hero's own phase of the stride. Without this the legs would differ even
  // if the hit left them alone.
  twinPlayer->Play(AnimationClips::Get("Run"))->SetNormalizedTime(player->CurrentState(0)->NormalizedTime());
  player->Play(AnimationClips::Get("TwoHandHit"), 1);
  Frames(12);
  auto localRot = [](GameObject* g, std::string_view bone) { return g->Find(bone)->GetTransform().LocalRotation(); };
  // The dot product of two unit quaternions is the cosine of half the angle between them, and fabs
  // treats q and -q as the same rotation. Above 0.99999 the thighs are within about 0.5 degrees;
  // below 0.99 the upper arms are more than about 16 degrees apart.
  EXPECT_GT(std::fabs(glm::dot(localRot(hero, bones::kUpperLegL), localRot(twin, bones::kUpperLegL))), 0.99999f);
  EXPECT_LT(std::fabs(glm::dot(localRot(hero, bones::kUpperArmL), localRot(twin, bones::kUpperArmL))), 0.99f);
}

}  // namespace
}  // namespace content
