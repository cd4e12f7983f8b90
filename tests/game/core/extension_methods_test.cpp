/*
 * Checks text translation with placeholders, and the bounce that briefly enlarges a transform.
 * Translate looks a key up in the current messages and falls back to the caller's text, while
 * BounceOnce runs a tween that has to end at scale 1 even when restarted midway.
 */
#include "game/core/extension_methods.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "tests/game/game_fixture.h"

namespace {

using game::ExtensionMethods;

class TranslateTest : public game_testing::GameTest {};

TEST_F(TranslateTest, KnownKeysTranslateAndUnknownOnesKeepTheCallersText) {
  game::Trevik::SetMessagesForTests({
      {"level_x", "关卡 {0}"},
      {"two_lines", "first\\nsecond"},
      {"many", "{0}-{1}-{2}-{3}-{4}"},
      {"gap", "{0} and {1}"},
  });
  struct Case {
    std::string got;
    std::string expect;
  };
  // A placeholder without an argument stays visible. In "many" the last dash belongs to the
  // pattern and the next to -5, hence "--5".
  const Case kCases[] = {
      {ExtensionMethods::Translate("LEVEL 3", "level_x", 3), "关卡 3"},
      {ExtensionMethods::Translate("raw\\ntext", "nope"), "raw\\ntext"},  // unknown: "\n" stays as written
      {ExtensionMethods::Translate("x", "two_lines"), "first\nsecond"},
      {ExtensionMethods::Translate("x", "many", 1, 2.5, "c", std::string("d"), -5), "1-2.5-c-d--5"},
      {ExtensionMethods::Translate("x", "gap", "only"), "only and {1}"},
      {ExtensionMethods::Translate("x", "gap", "{1}", "b"), "{1} and b"},  // values are not filled twice
  };
  for (const Case& c : kCases) EXPECT_EQ(c.got, c.expect);
}

TEST_F(TranslateTest, ShippedLanguagesDefaultToChinese) {
  game::Trevik::Configure({"", "", "", true});
  game::TrevikConfig config;  // language override: Chinese
  game::Trevik::init(config, game::DeploymentSettings{});
  EXPECT_EQ(game::Trevik::language(), "zh");
  EXPECT_EQ(ExtensionMethods::Translate("LEVEL 4", "level_x", 4), "关卡 4");
  game::Trevik::SetLanguage("en");
  // The caller's text is Chinese here, so the English result can only come from the loaded
  // messages.
  EXPECT_EQ(ExtensionMethods::Translate("关卡 4", "level_x", 4), "LEVEL 4");
  game::Trevik::SetLanguage("../../etc/passwd");
  EXPECT_EQ(ExtensionMethods::Translate("LEVEL 4", "level_x", 4), "LEVEL 4");
  EXPECT_TRUE(Logged(engine::LogType::Warning, "is not a language tag"));
}

class BounceTest : public game_testing::GameTest {};

TEST_F(BounceTest, SwellsAndSettlesOnExactlyOne) {
  auto* w = engine::GameObject::Create("Counter")->transform();
  ExtensionMethods::BounceOnce(w);
  float peak = 1.f;
  // Samples the scale after each frame, because the peak lies somewhere inside the bounce and only
  // the end is at rest.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    peak = std::max(peak, w->LocalScale().x);
  }
  EXPECT_GT(peak, 1.05f);
  EXPECT_LE(peak, 1.15f + 1e-4f);
  EXPECT_EQ(w->LocalScale(), glm::vec3(1.f));
  EXPECT_FALSE(engine::Tween::IsTweening(w->gameObject()));
}

TEST_F(BounceTest, ASecondBounceRestartsFromOneAndNeverLeavesItEnlarged) {
  auto* w = engine::GameObject::Create("Counter")->transform();
  ExtensionMethods::BounceOnce(w);
  // Stops while the transform is still enlarged, so the restart has something to undo.
  Frames(5);
  ASSERT_GT(w->LocalScale().x, 1.f);
  ExtensionMethods::BounceOnce(w);
  EXPECT_EQ(w->LocalScale(), glm::vec3(1.f)) << "restarted from 1";
  Frames(3);
  // Called while the second bounce is running. Scale 1 three frames later shows that the reset
  // happens at the call, not once the delay is over.
  ExtensionMethods::BounceOnce(w, glm::vec3(1.3f), 0.2f, 0.1f);
  Frames(3);
  EXPECT_EQ(w->LocalScale(), glm::vec3(1.f)) << "waiting on its delay at scale 1";
  Advance(1.0);
  EXPECT_EQ(w->LocalScale(), glm::vec3(1.f));
}

}  // namespace
