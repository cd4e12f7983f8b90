/*
 * Instantiates a prefab whose root carries RandomColor and checks, one frame later, that each
 * renderer in the hierarchy has an opaque colour of its own in its property block and is drawn
 * with it.
 */
#include "game/progression/random_color.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

using engine::GameObject;

class RandomColorTest : public testing_support::EngineTest {};

TEST_F(RandomColorTest, EveryRendererUnderTheObjectGetsItsOwnOpaqueColour) {
  const engine::Prefab block("Block", [](GameObject& root) {
    root.AddComponent<engine::MeshRenderer>();
    GameObject* a = GameObject::Create("A", &root);
    a->AddComponent<engine::MeshRenderer>();
    GameObject::Create("Deep", a)->AddComponent<engine::MeshRenderer>();
    // An object without a renderer is passed over, which leaves three: the root, A and Deep.
    GameObject::Create("Empty", &root);
    root.AddComponent<RandomColor>();
  });
  GameObject* piece = engine::Instantiate(block);
  Frames(1);
  const auto renderers = piece->GetComponentsInChildren<engine::MeshRenderer>(true);
  ASSERT_EQ(renderers.size(), 3u);
  std::set<float> reds;
  for (const auto* r : renderers) {
    const engine::PropertySet& b = r->PropertyBlock();
    ASSERT_TRUE(b.HasColor("_MainColor"));
    // The name must match the component's spelling letter for letter, since the property is looked
    // up by it.
    ASSERT_TRUE(b.HasColor("_AmbinetColor"));
    const engine::Color c = b.GetColor("_MainColor");
    EXPECT_EQ(c.a, 1.f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(c[i], 0.f);
      EXPECT_LE(c[i], 1.f);
    }
    EXPECT_EQ(b.GetColor("_AmbinetColor"), c);
    EXPECT_EQ(r->DrawMaterial()->Tint(&b), c) << "what the frame draws";
    // Only red is compared, so two equal reds would count as a shared colour.
    reds.insert(c.r);
  }
  EXPECT_EQ(reds.size(), 3u) << "one colour per renderer";
}

}  // namespace
}  // namespace game
