/*
 * Checks the hero's drawn body by reading the skinned vertices and the transforms, not the
 * settings that produce them. The helpers find the body renderer and its bones by path, pick out
 * the vertices a bone carries and measure them. With these the tests compare the body before and
 * after muscle growth, a stretch of the run clip, a bone moved on another hero and the pop of a
 * body upgrade. Vertex indices are the common thread: they are taken once and used again on later
 * poses, or on another hero that shares the same mesh.
 */
#include "content/characters/hero_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/characters/hero_template.h"
#include "content/characters/humanoid_rig.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/transform.h"
#include "game/character/visual_punch.h"
#include "tests/game/character/hero_test_support.h"

namespace content {
namespace {

using engine::GameObject;
using hero_testing::HeroTest;

// Gives null when the object or its renderer is missing. The other helpers use the result
// unchecked, so a wrong path would crash them; the muscle test asserts it first.
engine::SkinnedMeshRenderer* Bare(game::PlayersCharacter& hero) {
  GameObject* g = hero.gameObject()->Find(std::string(hero_paths::kBody) + "/" + hero_paths::kSkinName + "/" +
                                          hero_paths::kBareName);
  return g ? g->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
}

GameObject* BodyBone(game::PlayersCharacter& hero, std::string_view path) {
  const std::string body = hero_paths::kBody;
  // An empty path means the body object itself, with no trailing slash added.
  return hero.gameObject()->Find(path.empty() ? body : body + "/" + std::string(path));
}

// The drawn vertices that ride a bone: those that follow it when it alone is moved far away.
std::vector<std::size_t> Riders(game::PlayersCharacter& hero, GameObject& bone) {
  engine::SkinnedMeshRenderer* r = Bare(hero);
  const glm::vec3 rest = bone.GetTransform().LocalPosition();
  // The bone goes 100 units along z and the cut is at 50, so a vertex that the bone pulls only
  // slightly is not taken as a rider.
  bone.GetTransform().SetLocalPosition(rest + glm::vec3(0.f, 0.f, 100.f));
  std::vector<std::size_t> out;
  const auto& moved = r->RenderMesh()->vertices;
  for (std::size_t i = 0; i < moved.size(); ++i)
    if (moved[i].position.z > 50.f) out.push_back(i);
  // Puts the bone back, so that later measurements see the pose the hero had before.
  bone.GetTransform().SetLocalPosition(rest);
  return out;
}

// Extents, in the body's own space, of the given vertices as drawn now.
struct Extent {
  float width = 0.f, depth = 0.f, height = 0.f;
};
Extent ExtentOf(game::PlayersCharacter& hero, const std::vector<std::size_t>& which) {
  const auto& v = Bare(hero)->RenderMesh()->vertices;
  // The bounds start inside out, so the first vertex sets both. An empty list would leave a size
  // of -2e9, which is why the muscle test first asserts that its lists are not empty.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (std::size_t i : which) {
    lo = glm::min(lo, v[i].position);
    hi = glm::max(hi, v[i].position);
  }
  return {hi.x - lo.x, hi.z - lo.z, hi.y - lo.y};
}

float Top(game::PlayersCharacter& hero) {
  float top = -1e9f;
  for (const auto& v : Bare(hero)->RenderMesh()->vertices) top = std::max(top, v.position.y);
  return top;
}

// Power swells the chest and arms themselves, far more than the body's uniform growth, while the
// frame (height, legs) stays: the muscles are not a plain scale.
TEST_F(HeroTest, PowerSwellsChestAndArmsBeyondTheUniformGrowth) {
  game::PlayersCharacter* hero = Spawn();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(Bare(*hero), nullptr);
  GameObject* bicep = BodyBone(*hero, std::string(bones::kUpperArmR) + "/BicepR");
  GameObject* forearm = BodyBone(*hero, std::string(bones::kLowerArmR) + "/ForearmR");
  GameObject* chest = BodyBone(*hero, std::string(bones::kChest) + "/ChestMuscle");
  GameObject* shin = BodyBone(*hero, bones::kLowerLegR);
  ASSERT_TRUE(bicep && forearm && chest && shin);

  // The riders are chosen once, before any growth, and the same indices are measured at both ends.
  // Choosing them again after the growth could compare different sets of vertices.
  const auto arm = Riders(*hero, *bicep), fore = Riders(*hero, *forearm), torso = Riders(*hero, *chest);
  const auto leg = Riders(*hero, *shin);
  ASSERT_FALSE(arm.empty() || fore.empty() || torso.empty() || leg.empty());
  hero->ApplyMuscleProgress(0.f);
  // Extents are plain numbers, so these stay as they are when the body is skinned again at full
  // progress.
  const Extent armLow = ExtentOf(*hero, arm), foreLow = ExtentOf(*hero, fore);
  const Extent chestLow = ExtentOf(*hero, torso), shinLow = ExtentOf(*hero, leg);
  const float topLow = Top(*hero);
  hero->ApplyMuscleProgress(1.f);
  const Extent armHigh = ExtentOf(*hero, arm), foreHigh = ExtentOf(*hero, fore);
  const Extent chestHigh = ExtentOf(*hero, torso), shinHigh = ExtentOf(*hero, leg);

  // On top of the gameplay scale (1.8 to 2.2), which every part shares.
  EXPECT_GT(armHigh.width / armLow.width, 1.6f) << "biceps";
  EXPECT_GT(armHigh.depth / armLow.depth, 1.6f);
  EXPECT_GT(foreHigh.width / foreLow.width, 1.4f) << "forearms";
  EXPECT_GT(chestHigh.depth / chestLow.depth, 1.3f) << "chest";
  EXPECT_GT(chestHigh.width / chestLow.width, 1.2f);
  EXPECT_LT(chestHigh.height / chestLow.height, 1.2f) << "swelling, not stretching";
  EXPECT_NEAR(shinHigh.width, shinLow.width, 1e-4f) << "legs keep their size";
  EXPECT_NEAR(Top(*hero), topLow, 0.03f) << "the head does not rise with the muscles";
}

// The whole hero is one skinned body (plus the hat when worn), and the clips still bend it.
TEST_F(HeroTest, OneSkinnedBodyFollowsTheClipsAndTheHatSwapsTheHair) {
  game::PlayersCharacter* hero = SpawnRunning();
  ASSERT_NE(hero, nullptr);
  std::vector<engine::MeshRenderer*> drawn;
  // Asking for the base renderer type brings in the skinned body too. Renderers without a mesh or
  // not active are then dropped, since they draw nothing.
  hero->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(drawn, false);
  std::erase_if(drawn, [](engine::MeshRenderer* r) { return !r->GetMesh() || !r->IsActiveAndEnabled(); });
  ASSERT_EQ(drawn.size(), 1u) << "no hat: the body alone";
  engine::SkinnedMeshRenderer* body = Bare(*hero);
  ASSERT_EQ(drawn.front(), body);
  EXPECT_TRUE(body->Bound());

  // A copy, not a reference, because the next pose may be written into the same mesh and would
  // make the two equal.
  const std::vector<engine::Vertex> before = body->RenderMesh()->vertices;
  Frames(9);  // part of a run cycle
  const std::vector<engine::Vertex> after = body->RenderMesh()->vertices;
  float moved = 0.f;
  // Takes the largest shift of a single vertex, so one swinging limb is enough even if the trunk
  // hardly moves.
  for (std::size_t i = 0; i < before.size(); ++i) moved = std::max(moved, glm::length(after[i].position - before[i].position));
  EXPECT_GT(moved, 0.05f) << "the run clip swings the limbs of the drawn body";
}

// Heroes of one look share the body mesh built for the first of them, yet each rides its own
// bones; another look gets a mesh of its own.
TEST_F(HeroTest, HeroesOfALookShareOneBodyMeshAndRideTheirOwnBones) {
  const HeroLook& look = HeroLooks().front();
  const engine::Prefab tpl = MakeHeroTemplate(look);
  auto* first = engine::Instantiate<game::PlayersCharacter>(tpl, nullptr);
  auto* second = engine::Instantiate<game::PlayersCharacter>(tpl, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Frames(1);
  ASSERT_TRUE(Bare(*first)->Bound());
  ASSERT_TRUE(Bare(*second)->Bound());
  EXPECT_EQ(Bare(*first)->GetMesh(), Bare(*second)->GetMesh());

  GameObject* head = BodyBone(*second, bones::kHead);
  ASSERT_NE(head, nullptr);
  // These indices also fit the first hero, because both heroes use the same mesh.
  const std::vector<std::size_t> riders = Riders(*second, *head);
  EXPECT_FALSE(riders.empty()) << "the second hero's head carries its own vertices";
  const std::vector<engine::Vertex> firstBefore = Bare(*first)->RenderMesh()->vertices;
  // Riders has put the head back, so it is moved again here and left there while the first hero is
  // read.
  head->GetTransform().SetLocalPosition(head->GetTransform().LocalPosition() + glm::vec3(0.f, 0.f, 100.f));
  const auto& firstAfter = Bare(*first)->RenderMesh()->vertices;
  // Exact equality holds because no frame runs between the two readings, so the clips cannot move
  // the first hero.
  for (std::size_t i : riders) ASSERT_EQ(firstAfter[i].position, firstBefore[i].position) << "vertex " << i;

  HeroLook other = look;
  other.playerChar = "Player_Test_Other";
  other.beard = !look.beard;
  auto* third = engine::Instantiate<game::PlayersCharacter>(MakeHeroTemplate(other), nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(Bare(*third)->GetMesh(), Bare(*first)->GetMesh());
  // The beard is switched, so the vertex counts must differ as well; a different pointer alone
  // could still be a copy of the same body.
  EXPECT_NE(Bare(*third)->GetMesh()->vertices.size(), Bare(*first)->GetMesh()->vertices.size());
}

// The body upgrade pops the drawn body for a moment; the collider, the gameplay scales and the
// hat's seat on the head are kept.
TEST_F(HeroTest, BuyingTheBodyUpgradePopsOnlyTheVisual) {
  game::PlayersCharacter* hero = Spawn();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->bodyPunch, nullptr);
  GameObject* skin = BodyBone(*hero, hero_paths::kSkinName);
  // The hat hangs from the head socket and not from the skin, so scaling the skin does not carry
  // it along. It has to be moved to stay on the swollen head.
  GameObject* hat = BodyBone(*hero, std::string(bones::kHeadSocket) + "/Hat");
  GameObject* socket = BodyBone(*hero, bones::kHeadSocket);
  ASSERT_TRUE(skin && hat && socket);
  auto* capsule = hero->scaleRoot->GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  const float radius = capsule->Radius(), height = capsule->Height();
  const glm::vec3 gameplayScale = hero->scaleRoot->GetTransform().LocalScale();

  // Cleared first, so that a hero_pop line found below can only come from this upgrade.
  engine::Trace::ClearCaptured();
  hero->OnUpgradeBodyScale();
  const auto& lines = engine::Trace::Captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const auto& line) { return line.value("event", "") == "hero_pop"; }));
  float peak = 1.f;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    const float s = skin->GetTransform().LocalScale().x;
    peak = std::max(peak, s);
    if (s > 1.05f) {
      // The hat rides where the swollen head is: its seat scaled about the feet.
      const glm::vec3 feet(BodyBone(*hero, "")->GetTransform().LocalToWorld()[3]);
      const glm::vec3 seat(socket->GetTransform().LocalToWorld()[3]);
      const glm::vec3 hatAt(hat->GetTransform().LocalToWorld()[3]);
      // With a seat 2 units from the feet and a scale of 1.1, the hat belongs 2.2 units from them,
      // give or take 0.04.
      const glm::vec3 want = feet + (seat - feet) * s;
      EXPECT_LT(glm::length(hatAt - want), 0.02f * glm::length(seat - feet));
    }
    // Compared exactly in each frame, so even a brief change that is undone by the end would fail.
    EXPECT_EQ(hero->scaleRoot->GetTransform().LocalScale(), gameplayScale);
    EXPECT_EQ(capsule->Radius(), radius);
    EXPECT_EQ(capsule->Height(), height);
  }
  EXPECT_GT(peak, 1.1f) << "the pop is visible";
  // The 40 frames have to outlast the punch. Skin scale and hat offset must then be back at
  // exactly 1 and 0, or repeated upgrades could add up to a drift.
  EXPECT_FALSE(hero->bodyPunch->Punching());
  EXPECT_EQ(skin->GetTransform().LocalScale(), glm::vec3(1.f));
  EXPECT_EQ(hat->GetTransform().LocalPosition(), glm::vec3(0.f));
}

// The first argument is progress, where 1 is the end, and the second is the strength. The scale
// swells early, dips below 1 on the rebound and is exactly 1 from the end onwards. Just before the
// end it is already within 0.001 of 1, so the body does not visibly jump when it comes to rest.
TEST(VisualPunchTest, ThePunchRisesReboundsAndRestsExactly) {
  EXPECT_EQ(game::VisualPunch::ScaleAt(0.f, 0.2f), 1.f);
  EXPECT_EQ(game::VisualPunch::ScaleAt(1.f, 0.2f), 1.f);
  EXPECT_EQ(game::VisualPunch::ScaleAt(1.5f, 0.2f), 1.f);
  EXPECT_GT(game::VisualPunch::ScaleAt(0.2f, 0.2f), 1.1f);
  EXPECT_LT(game::VisualPunch::ScaleAt(0.6f, 0.2f), 1.f);
  EXPECT_NEAR(game::VisualPunch::ScaleAt(0.999f, 0.2f), 1.f, 1e-3f);
}

}  // namespace
}  // namespace content
