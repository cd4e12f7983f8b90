/*
 * Checks that LocalizeOnEnable translates a Text when its object is enabled, and does so only
 * once. The messages live in static Trevik state, which the fixture resets before and after each
 * test. Tests drive the component by switching its object off and on, and textSet tells whether
 * the work is done.
 */
#include "game/ui/hud/localize_on_enable.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/sdk/trevik.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

class LocalizeOnEnableTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Trevik::ResetForTests();
    Trevik::SetMessagesForTests({{"play", "Play"}});
  }
  void TearDown() override {
    EngineTest::TearDown();
    Trevik::ResetForTests();
  }
};

TEST_F(LocalizeOnEnableTest, TranslatesOnceWithTheSceneTextAsFallback) {
  struct Case {
    const char* key;
    const char* want;
  };
  for (const Case& c : {Case{"play", "Play"}, Case{"missing_key", "开始"}}) {
    SCOPED_TRACE(c.key);
    auto* obj = engine::GameObject::Create("Caption");
    // The object is off while it is put together, so the first enable already finds both key and
    // text.
    obj->SetActive(false);
    auto* text = obj->AddComponent<engine::ui::Text>();
    text->SetText("开始");
    auto* localize = obj->AddComponent<LocalizeOnEnable>();
    localize->key = c.key;
    obj->SetActive(true);
    EXPECT_EQ(text->String(), c.want);
    EXPECT_TRUE(localize->textSet);

    // Later enables keep whatever the game wrote since.
    text->SetText("changed");
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_EQ(text->String(), "changed");
  }
}

// Three enables: no key, a key without a text, then both. If an earlier one set textSet, the
// caption would stay untranslated.
TEST_F(LocalizeOnEnableTest, WaitsForAKeyAndATextBeforeItCountsAsDone) {
  auto* obj = engine::GameObject::Create("Caption");
  auto* localize = obj->AddComponent<LocalizeOnEnable>();  // enabled at once, no key yet
  EXPECT_FALSE(localize->textSet);
  localize->key = "play";
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_FALSE(localize->textSet) << "no text component yet";
  auto* text = obj->AddComponent<engine::ui::Text>();
  text->SetText("开始");
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_EQ(text->String(), "Play");
  EXPECT_TRUE(localize->textSet);
}

}  // namespace
}  // namespace game
