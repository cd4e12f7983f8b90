#include "content/characters/hero_looks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "content/characters/humanoid_rig.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/transform.h"
#include "game/progression/hero_catalog.h"
#include "tests/game/character/hero_test_support.h"
#include "tests/game/progression/heroes_fixture.h"

namespace content {
namespace {

using engine::GameObject;

std::string NameAt(int index) {
  return "Player_" + std::to_string(index / kHeroPageSize + 1) + "_" + std::to_string(index % kHeroPageSize + 1);
}

engine::SkinnedMeshRenderer* SkinOf(GameObject& hero, const char* which) {
  GameObject* g = hero.Find(std::string(hero_paths::kBody) + "/" + hero_paths::kSkinName + "/" + which);
  return g ? g->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
}

// The colours of the body's vertices that ride a bone (or a muscle bone under it), in the order built.
std::vector<glm::vec4> ColoursOn(GameObject& hero, std::string_view bone, const char* which = hero_paths::kBareName) {
  std::vector<glm::vec4> out;
  engine::SkinnedMeshRenderer* r = SkinOf(hero, which);
  GameObject* b = hero.Find(std::string(hero_paths::kBody) + "/" + std::string(bone));
  if (!r || !b) return out;
  const auto& m = *r->GetMesh();
  // Weights are not exposed: compare through the bone's own vertices, found by skinning a pose
  // in which only that bone moves far away.
  const glm::vec3 rest = b->GetTransform().LocalPosition();
  b->GetTransform().SetLocalPosition(rest + glm::vec3(0.f, 100.f, 0.f));
  const engine::Mesh* moved = r->RenderMesh();
  for (std::size_t i = 0; i < moved->vertices.size(); ++i)
    if (moved->vertices[i].position.y > 50.f) out.push_back(m.vertices[i].color);
  b->GetTransform().SetLocalPosition(rest);
  r->RenderMesh();
  return out;
}

glm::vec4 PartColour(GameObject& hero, std::string_view bone) {
  const auto c = ColoursOn(hero, bone);
  return c.empty() ? glm::vec4(-1.f) : c.front();
}

bool Wears(const std::vector<glm::vec4>& colours, const glm::vec4& c) {
  return std::find(colours.begin(), colours.end(), c) != colours.end();
}

TEST(HeroLooksTest, SixteenInCatalogOrderEachWithItsOwnColoursAndSilhouette) {
  const auto& looks = HeroLooks();
  ASSERT_EQ(looks.size(), 16u);
  std::set<std::tuple<float, float, float>> shirts;
  std::set<std::tuple<int, bool, bool>> silhouettes;
  std::set<std::tuple<float, float, float>> skins;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(NameAt(i));
    const HeroLook& l = looks[static_cast<std::size_t>(i)];
    EXPECT_EQ(l.playerChar, NameAt(i));
    shirts.insert({l.shirt.r, l.shirt.g, l.shirt.b});
    skins.insert({l.skin.r, l.skin.g, l.skin.b});
    silhouettes.insert({static_cast<int>(l.hair), l.beard, l.headband});
    // Face marks are near-black: a shirt or skin that dark would swallow the eyes and brows.
    EXPECT_GT(l.skin.r + l.skin.g + l.skin.b, 0.6f);
  }
  EXPECT_EQ(shirts.size(), 16u) << "two heroes share a shirt colour";
  EXPECT_EQ(silhouettes.size(), 16u) << "two heroes share a head silhouette";
  EXPECT_GE(skins.size(), 4u) << "skin tones should span the range";
  // The default hero keeps the template's default look.
  EXPECT_EQ(looks.front().shirt, HeroLook{}.shirt);
  EXPECT_EQ(looks.front().skin, HeroLook{}.skin);
}

using HeroLooksSpawnTest = hero_testing::HeroTest;

// Every hero spawns through the controller by its type and wears its own colours and head details.
TEST_F(HeroLooksSpawnTest, ControllerSpawnsEachHeroByType) {
  ASSERT_EQ(pc->_heroes.size(), 16u);
  UntilReady();
  upgrades->_unlockCharData = game_testing::TestHeroCatalog();
  // The hero before: a new object each time, not the last one kept (an address alone could be
  // the freed one's, reused).
  engine::ObjectRef<GameObject> previous;
  for (int i = 0; i < 16; ++i) {
    const HeroLook& look = HeroLooks()[static_cast<std::size_t>(i)];
    SCOPED_TRACE(look.playerChar);
    const auto type = static_cast<game::PlayerCharType>(i + 1);
    ASSERT_EQ(game::Name(type), look.playerChar);
    upgrades->SetCurrentChar(type);
    pc->ReplaceCharacter();
    Frames(1);
    game::PlayersCharacter* hero = pc->CurrentCharacter();
    ASSERT_NE(hero, nullptr);
    GameObject& root = *hero->gameObject();
    EXPECT_NE(previous.Get(), &root);
    previous = &root;
    EXPECT_EQ(PartColour(root, bones::kChest), look.shirt);
    EXPECT_EQ(PartColour(root, bones::kHead), look.skin);
    // The head's details: hair swapped for a band under a hat, the beard kept, the headband worn.
    const auto bare = ColoursOn(root, bones::kHead);
    const auto hatted = ColoursOn(root, bones::kHead, hero_paths::kHattedName);
    const bool bald = look.hair == HeroLook::Hair::Bald;
    EXPECT_EQ(Wears(bare, look.hairColour), !bald || look.beard);
    EXPECT_EQ(Wears(hatted, look.hairColour), !bald || look.beard);
    EXPECT_EQ(bare.size() != hatted.size(), !bald) << "only hair changes under a hat";
    EXPECT_EQ(Wears(bare, look.wristband), look.headband);
    EXPECT_NE(root.Find(hero_paths::kRotateRoot), nullptr);
  }
  EXPECT_FALSE(Logged(engine::LogType::Error, "check the heroes catalog"));
}

TEST_F(HeroLooksSpawnTest, UnknownTypeFallsBackToTheFirstHero) {
  UntilReady();
  upgrades->_unlockCharData = game_testing::TestHeroCatalog();
  upgrades->SetCurrentChar(game::PlayerCharType::Player_2_8);
  std::erase_if(pc->_heroes, [](const game::PlayerController::HeroTemplate& h) { return h.playerChar == "Player_2_8"; });
  pc->ReplaceCharacter();
  game::PlayersCharacter* hero = pc->CurrentCharacter();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(PartColour(*hero->gameObject(), bones::kChest), HeroLooks().front().shirt);
  EXPECT_TRUE(Logged(engine::LogType::Error, "check the heroes catalog"));
}

}  // namespace
}  // namespace content
