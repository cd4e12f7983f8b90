#include "game/obstacles/obstacle_death_wall_arcs.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class DeathWallArcsTest : public game_testing::GameTest {};

// A shock draws jagged arcs, reshapes them many times while it lasts, then hides them; a second
// shock starts over. None of it touches the game's random stream, so a shock never shifts a run.
TEST_F(DeathWallArcsTest, CrackleForTheirLifeThenHideWithoutTheGamesRandom) {
  engine::World::Instance().BeginBuild();
  engine::GameObject* obj = engine::GameObject::Create("Arcs");
  auto* r = obj->AddComponent<engine::MeshRenderer>();
  auto* arcs = obj->AddComponent<DeathWallArcs>();
  arcs->renderer = r;
  engine::World::Instance().EndBuild();
  Frames(1);
  EXPECT_FALSE(r->visible);

  engine::Random::Seed(5);
  const std::uint64_t next = engine::Random::NextU64();
  engine::Random::Seed(5);
  arcs->Play();
  ASSERT_TRUE(r->GetMesh());
  EXPECT_GT(r->GetMesh()->TriangleCount(), 0u);
  Advance(arcs->lifeSeconds * 0.5);
  EXPECT_TRUE(arcs->IsPlaying());
  EXPECT_GE(arcs->Redraws(), 5);
  Advance(arcs->lifeSeconds);
  EXPECT_FALSE(arcs->IsPlaying());
  EXPECT_FALSE(r->visible);
  EXPECT_EQ(engine::Random::NextU64(), next);

  arcs->Play();
  EXPECT_TRUE(arcs->IsPlaying());
  EXPECT_EQ(Traced("death_wall_arcs").size(), 2u);
}

}  // namespace
}  // namespace game
