/*
 * Builds the showcase scene, lets it run for a second and checks camera, mesh count, particles and
 * where the hero appears in the view, all without a renderer.
 */
#include "content/meshes/showcase.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace content {
namespace {

class ShowcaseTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    // The render settings are global; putting the defaults back keeps whatever the scene changed
    // from reaching later tests.
    engine::RenderSettings::Current() = engine::RenderSettings{};
    EngineTest::TearDown();
  }
};

TEST_F(ShowcaseTest, BuildsAViewableSceneThatRunsHeadless) {
  BuildShowcase(engine::GameObject::Create("Showcase"));
  ASSERT_NE(engine::Camera::Main(), nullptr);
  EXPECT_GT(engine::MeshRenderer::All().size(), 50u);
  Advance(1.0);
  EXPECT_GT(engine::ParticleSystem::TotalParticleCount(), 5) << "the sparkles simulate without a renderer";
  // The hero stands in view of the camera.
  const glm::vec2 hero = engine::Camera::Main()->WorldToViewportPoint(
      engine::GameObject::FindPath("Showcase/Hero")->GetTransform().Position());
  // From 0.3 to 0.7 is the middle of the viewport's width.
  EXPECT_GT(hero.x, 0.3f);
  EXPECT_LT(hero.x, 0.7f);
  EXPECT_GT(hero.y, 0.f);
}

}  // namespace
}  // namespace content
