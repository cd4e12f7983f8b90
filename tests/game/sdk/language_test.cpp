/*
 * Checks how the game picks its language and how written texts are shown in it. Resolve decides
 * from the sources handed to it, Start applies the result at launch, and Choose switches while
 * running and stores the choice in the save. The language is process-wide state, so the fixture
 * resets it before and after each test. Labels keep the text the game wrote and translate only
 * what they show.
 */
#include "game/sdk/language.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/player_data/persisted_keys.h"
#include "tests/game/game_fixture.h"

namespace {

class LanguageTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::Language::ResetForTests();
  }
  void TearDown() override {
    game::Language::ResetForTests();
    GameTest::TearDown();
  }
};

TEST_F(LanguageTest, TheSaveThenTheDeploymentThenTheLocaleThenChinese) {
  struct Case {
    const char* name;
    // Five texts in falling order of strength: the saved choice, BULKRUN_LANGUAGE, LC_ALL,
    // LC_MESSAGES and LANG.
    game::LanguageSources sources;
    const char* language;
    const char* from;
    std::size_t warnings;
  };
  // A bad save or BULKRUN_LANGUAGE is passed over with a warning, but the locale variables work
  // differently: the first one that is set decides. With LC_ALL set to POSIX the English LANG is
  // therefore not consulted, and the result is the default zh without a warning.
  const Case kCases[] = {
      {"nothing set", {}, "zh", "default", 0},
      {"the save wins", {"en", "zh", "zh_CN.UTF-8", "", ""}, "en", "save", 0},
      {"a saved Chinese beats an English environment", {"zh", "en", "en_US.UTF-8", "", ""}, "zh", "save", 0},
      {"BULKRUN_LANGUAGE without a save", {"", "en", "zh_CN.UTF-8", "", ""}, "en", "BULKRUN_LANGUAGE", 0},
      {"upper case is still a language", {"", "EN", "", "", ""}, "en", "BULKRUN_LANGUAGE", 0},
      {"a bad saved value falls through", {"klingon", "", "", "", "en_GB.UTF-8"}, "en", "LANG", 1},
      {"an unknown BULKRUN_LANGUAGE falls through", {"", "fr", "", "", "en_US"}, "en", "LANG", 1},
      {"LC_ALL before LC_MESSAGES", {"", "", "zh_TW.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, "zh", "LC_ALL", 0},
      {"LC_MESSAGES before LANG", {"", "", "", "en_US.UTF-8", "zh_CN.UTF-8"}, "en", "LC_MESSAGES", 0},
      {"LANG alone", {"", "", "", "", "en_AU.ISO-8859-1"}, "en", "LANG", 0},
      {"the C locale names no language", {"", "", "", "", "C.UTF-8"}, "zh", "default", 0},
      {"POSIX neither", {"", "", "POSIX", "", "en_US.UTF-8"}, "zh", "default", 0},
      {"a locale the game has no texts for", {"", "", "", "", "de_DE.UTF-8"}, "zh", "default", 0},
      {"a modifier after the language", {"", "", "", "", "en@euro"}, "en", "LANG", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The sources are passed in as values, so the cases need no change to the real environment.
    const game::LanguageChoice got = game::Language::Resolve(c.sources);
    EXPECT_EQ(got.language, c.language);
    EXPECT_EQ(got.from, c.from);
    EXPECT_EQ(got.warnings.size(), c.warnings);
  }
}

TEST_F(LanguageTest, WrittenTextsShowInTheLanguageInForce) {
  struct Case {
    // Either language may be the one written in the code. Numbers are carried into the translated
    // pattern, so 关卡 12 becomes LEVEL 12, and text that no table knows comes back unchanged.
    const char* written;
    const char* english;
  };
  // Literal and patterned messages of either table, values carried over, unknown text untouched.
  const Case kCases[] = {
      {"滑动开始", "Swipe to start"},
      {"关卡 12", "LEVEL 12"},
      {"LEVEL 12", "LEVEL 12"},
      {"打破 30 面砖墙", "Break 30 brick walls"},
      {"等级\n最高", "LEVEL\nMAX"},
      {"等级\n4", "LEVEL\n4"},
      {"KEYS +3", "KEYS +3"},
      {"+17", "+17"},
      {"", ""},
      {"中文", "中文"},
  };
  game::Language::Start("en");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(game::Language::Translate(c.written), c.english);
  }
  // Now the other direction: texts written in English must come out in Chinese.
  game::Language::Choose("zh");
  EXPECT_EQ(game::Language::Translate("LEVEL 12"), "关卡 12");
  EXPECT_EQ(game::Language::Translate("KEYS +3"), "钥匙 +3");
  EXPECT_EQ(game::Language::Translate("Swipe to start"), "滑动开始");
}

TEST_F(LanguageTest, ChoosingSwitchesLabelsAlreadyBuiltAndKeepsTheChoice) {
  game::Language::Start("zh");
  ASSERT_EQ(game::Language::Current(), "zh");
  auto* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::ui::Canvas>();
  auto* label = engine::GameObject::Create("Label", canvas)->AddComponent<engine::ui::Text>();
  label->SetText("滑动开始");
  EXPECT_EQ(label->Shown(), "滑动开始");

  game::Language::Choose("en");
  // SetText is not called again, so the label must pick up the switch by itself.
  EXPECT_EQ(label->Shown(), "Swipe to start");
  EXPECT_EQ(label->String(), "滑动开始") << "game logic still reads what it wrote";
  EXPECT_EQ(game::Get(game::Keys::Language), "en");
  EXPECT_EQ(game::Trevik::language(), "en");

  // Resetting forgets the language in force but not the save, so the Start below finds the stored
  // en and prefers it to zh.
  game::Language::ResetForTests();
  game::Language::Start("zh");
  EXPECT_EQ(game::Language::Current(), "en") << "the saved choice beats the deployment's";

  // An unsupported language is refused with one warning, and both the current language and the
  // save stay as they were.
  game::Language::Choose("fr");
  EXPECT_EQ(game::Language::Current(), "en");
  EXPECT_EQ(game::Get(game::Keys::Language), "en");
  EXPECT_EQ(CountLogs(engine::LogType::Warning), 1);
}

}  // namespace
