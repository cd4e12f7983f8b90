/*
 * Walks the decoration table, instantiates each linked prefab to prove that it builds, and then
 * checks how spawners are spread along track segments. PlanOf reduces a segment's spawners to
 * counts, covered length and a fit flag, so the table of cases can compare a few numbers instead
 * of positions. The last test goes through the segment builder's prefab instead of calling
 * AddDecorSpawners directly. Objects made here are destroyed straight after their checks.
 */
#include "content/level/decor_pieces.h"

#include <gtest/gtest.h>

#include <string>

#include "content/level/level_templates.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "game/progression/decor_spawner.h"
#include "game/progression/random_color.h"
#include "tests/support/engine_fixture.h"

namespace content {
namespace {

using engine::GameObject;
using game::DecorSizeType;
using game::DecorSpawner;

class DecorPiecesTest : public testing_support::EngineTest {};

TEST_F(DecorPiecesTest, EverySetHasPiecesForEverySlotKindAndTheyBuild) {
  const auto table = DecorTable();
  ASSERT_EQ(table.size(), 2u);
  for (const auto& set : table) {
    SCOPED_TRACE(std::string(game::Name(set.type)));
    // Steps through the enum by number, so the values from DecorX1 to Bonus have to be contiguous
    // slot kinds, and Bonus has to stay the last one.
    for (int s = static_cast<int>(DecorSizeType::DecorX1); s <= static_cast<int>(DecorSizeType::Bonus); ++s) {
      const auto size = static_cast<DecorSizeType>(s);
      SCOPED_TRACE(std::string(game::Name(size)));
      int found = 0;
      for (const auto& v : set.decorValues) {
        if (v.sizeType != size) continue;
        ++found;
        ASSERT_FALSE(v.decorLinks.empty());
        for (const auto& link : v.decorLinks) {
          GameObject* piece = engine::Instantiate(link);
          ASSERT_NE(piece, nullptr);
          EXPECT_NE(piece->GetComponent<game::DecorBase>(), nullptr);
          EXPECT_FALSE(piece->GetComponentsInChildren<engine::MeshRenderer>().empty());
          // Only the city recolours its blocks per copy.
          EXPECT_EQ(piece->GetComponent<game::RandomColor>() != nullptr, set.type == game::DecorType::City);
          engine::DestroyImmediate(piece);
        }
      }
      // Exactly one entry per size: a missing size gives 0 and a duplicate gives 2, and both fail.
      EXPECT_EQ(found, 1);
    }
  }
}

// The spawners of a segment: both sides, inside the segment, not overlapping along the road.
struct SpawnerPlan {
  int left = 0, right = 0;
  float covered = 0.f;
  bool fits = true;
  DecorSizeType kind = DecorSizeType::None;
};

// Measures the right side only; the left is merely counted. A spawner must start no earlier than
// the previous one ended, so they have to come back in order of rising z. For the 110 run the
// lengths 48, 48 and 12 add up to covered = 108.
SpawnerPlan PlanOf(GameObject& root, float length) {
  SpawnerPlan p;
  float end = 0.f;
  for (DecorSpawner* s : root.GetComponentsInChildren<DecorSpawner>()) {
    const glm::vec3 at = s->transform()->LocalPosition();
    const float half = DecorSizeLength(s->size) * 0.5f;
    (at.x < 0.f ? p.left : p.right) += 1;
    p.kind = s->size;
    if (at.x < 0.f) continue;
    p.fits = p.fits && at.z - half >= end - 1e-3f && at.z + half <= length + 1e-3f;
    end = at.z + half;
    p.covered += 2.f * half;
  }
  return p;
}

TEST_F(DecorPiecesTest, SegmentsCarrySpawnersOnBothSidesThatFitTheirLength) {
  struct Case {
    const char* name;
    float length;
    int perSide;
    DecorSizeType kind;  // None: stretches
  };
  const Case kCases[] = {
      {"Run", 40.f, 1, DecorSizeType::None},       // 36
      {"Run", 110.f, 3, DecorSizeType::None},      // 48 + 48 + 12
      {"Run", 30.f, 1, DecorSizeType::None},       // 24, and 6 left over
      {"Run", 11.f, 0, DecorSizeType::None},       // shorter than the shortest slot
      {"WrestlingArea", 40.f, 1, DecorSizeType::Armwrestling},
      {"SafeArea", 40.f, 1, DecorSizeType::Bonus},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.length));
    GameObject* root = GameObject::Create("Segment");
    AddDecorSpawners(*root, c.name, c.length);
    const SpawnerPlan p = PlanOf(*root, c.length);
    EXPECT_EQ(p.left, c.perSide);
    EXPECT_EQ(p.right, c.perSide);
    EXPECT_TRUE(p.fits);
    if (c.kind != DecorSizeType::None) {
      EXPECT_EQ(p.kind, c.kind);
    } else {
      // The rest must be too short for another slot: 110 - 108 leaves 2 and 30 - 24 leaves 6. For
      // 11 nothing is placed, so the check also demands a DecorX1 longer than 11.
      EXPECT_LT(c.length - p.covered, DecorSizeLength(DecorSizeType::DecorX1)) << "no gap a slot would fit in";
    }
    engine::DestroyImmediate(root);
  }
}

TEST_F(DecorPiecesTest, TheSegmentBuilderPutsTheSpawnersOnTheRoad) {
  const SegmentPlan plan{"FoodWall", {40.f, 0.f, 0.f}, {}};
  engine::TrackSegmentTemplate tpl = MakeSegmentTemplate(plan);
  GameObject* segment = engine::Instantiate(tpl.prefab);
  ASSERT_NE(segment, nullptr);
  // Direct children, so the generator bends them with the road.
  int direct = 0;
  for (const auto& child : segment->Children()) direct += child->GetComponent<DecorSpawner>() != nullptr;
  EXPECT_EQ(direct, 2);
  engine::DestroyImmediate(segment);
}

}  // namespace
}  // namespace content
