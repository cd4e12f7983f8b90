/*
 * Exercises the UI commands at three levels: ClickPath and EmitTree called directly, RunUiCommand
 * given one line of text, and a ScriptPlayer running timed lines over many frames. Each test
 * builds a small tree under the fixture's canvas. It then judges the outcome by click counters, by
 * the returned error text and by the events in the captured trace.
 */
#include <gtest/gtest.h>

#include "engine/app/script.h"
#include "engine/ui/ui_script.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using UiScriptTest = testing::UiTest;

TEST_F(UiScriptTest, ClickByPathPressesThatButton) {
  int play = 0, settings = 0;
  GameObject* screen = Element("Main", canvasObj, Anchor::MiddleCenter, {0, 0}, {1080, 1920})->gameObject();
  ButtonAt("Play", screen, {0, -400}, {400, 150}, &play);
  Button* s = ButtonAt("Settings", screen, {400, 800}, {120, 120}, &settings);
  // The label has a Text but no Button of its own, so a click on its path has to reach the Button
  // on its parent.
  auto* label = Element("Label", s->gameObject(), Anchor::MiddleCenter, {0, 0}, {100, 40});
  label->gameObject()->AddComponent<Text>()->SetText("S");

  EXPECT_TRUE(ClickPath("Canvas/Main/Play").ok);
  EXPECT_TRUE(ClickPath("Canvas/Main/Settings/Label").ok) << "a label clicks the button it sits on";
  EXPECT_EQ(play, 1);
  EXPECT_EQ(settings, 1);
  EXPECT_EQ(TraceCount("ui_click"), 2);
}

TEST_F(UiScriptTest, ClickFailsWithAClearReason) {
  // The four buttons share this counter, so the zero at the end shows that no refused click
  // pressed anything.
  int clicks = 0;
  Button* b = ButtonAt("Play", canvasObj, {0, 0}, {400, 150}, &clicks);
  GameObject* hidden = ButtonAt("Hidden", canvasObj, {0, 300}, {100, 100}, &clicks)->gameObject();
  hidden->SetActive(false);
  // Its centre lies 2000 units right of the middle of a 1080 wide screen, well past the edge.
  ButtonAt("Far", canvasObj, {2000, 0}, {100, 100}, &clicks);
  ButtonAt("Covered", canvasObj, {0, -400}, {100, 100}, &clicks);
  // Created after "Covered" with the same centre and a larger size, so it lies over the whole
  // button. The order matters: the later sibling is the one on top.
  ImageAt("Blocker", canvasObj, Anchor::MiddleCenter, {0, -400}, {300, 300});

  const struct {
    const char* path;
    const char* reason;
  } kCases[] = {
      {"Canvas/Nope", "no such object"},
      {"Canvas/Hidden", "hidden"},
      {"Canvas/Far", "off screen"},
      {"Canvas/Covered", "covered by 'Canvas/Blocker'"},
  };
  for (auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const UiClickResult r = ClickPath(c.path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.path), std::string::npos) << "names the element";
  }
  // Play is visible, on screen and uncovered, so its own state is what stops the click.
  b->SetInteractable(false);
  EXPECT_NE(ClickPath("Canvas/Play").error.find("not interactable"), std::string::npos);
  // Made interactable again first, so that the next refusal can be put down to the event system
  // alone.
  b->SetInteractable(true);
  EventSystem::SetEnabled(false);
  EXPECT_NE(ClickPath("Canvas/Play").error.find("switched off"), std::string::npos);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiScriptTest, DumpShowsTheVisibleTreeWithTextsAndButtonStates) {
  Button* play = ButtonAt("Play", canvasObj, {0, 0}, {400, 150}, nullptr);
  auto* label = Element("Label", play->gameObject(), Anchor::MiddleCenter, {0, 0}, {300, 80});
  label->gameObject()->AddComponent<Text>()->SetText("PLAY");
  Image* bar = ImageAt("Bar", canvasObj, Anchor::MiddleCenter, {0, 300}, {400, 40});
  bar->SetType(ImageType::Filled);
  bar->SetFillAmount(0.25f);
  ButtonAt("Locked", canvasObj, {0, 600}, {100, 100}, nullptr)->SetInteractable(false);
  // An inactive object must be left out of the dump, which is why three children are expected
  // below although four were made.
  ImageAt("Gone", canvasObj, Anchor::MiddleCenter, {0, 0}, {1, 1})->gameObject()->SetActive(false);

  EmitTree();
  ASSERT_EQ(TraceCount("ui_tree"), 1);
  // The dump is the last thing done before this, so its event is the last captured line.
  const auto& tree = Trace::Captured().back().at("canvases");
  ASSERT_EQ(tree.size(), 1u);
  const auto& kids = tree[0].at("children");
  ASSERT_EQ(kids.size(), 3u) << kids.dump();
  EXPECT_EQ(kids[0].at("name"), "Play");
  EXPECT_EQ(kids[0].at("button"), "interactable");
  EXPECT_EQ(kids[0].at("children")[0].at("text"), "PLAY");
  // The rect is a corner followed by the size, in screen units: the centre is (540, 960), so 540 -
  // 400/2 = 340 and 960 - 150/2 = 885.
  EXPECT_EQ(kids[0].at("rect"), nlohmann::json({340, 885, 400, 150}));
  // 0.25 has an exact float form, so the value survives the trip through JSON and can be compared
  // as a double.
  EXPECT_DOUBLE_EQ(kids[1].at("fill").get<double>(), 0.25);
  EXPECT_EQ(kids[2].at("button"), "disabled");
}

TEST_F(UiScriptTest, ScriptCommandsAreRecognisedAndRun) {
  int clicks = 0;
  ButtonAt("Play Button", canvasObj, {0, 0}, {400, 150}, &clicks);
  // "handled" says whether the line is a UI command at all, "ok" whether it worked. "click" with
  // no path is handled and fails, while "clicker" is not handled, so the command must match as a
  // whole word and not as a prefix.
  const struct {
    const char* line;
    bool handled, ok;
  } kCases[] = {
      {"click Canvas/Play Button", true, true},  // names may hold spaces
      {"  click   Canvas/Play Button \r\n", true, true},
      {"click", true, false},
      {"click Canvas/Missing", true, false},
      {"dump ui", true, true},
      {"clicker Canvas/Play Button", false, false},
      {"swipe 100", false, false},
  };
  for (auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const UiCommandResult r = RunUiCommand(c.line);
    EXPECT_EQ(r.handled, c.handled);
    EXPECT_EQ(r.ok, c.ok);
    // An error is expected just for a command that was handled and failed; a line that is not a UI
    // command leaves it empty.
    EXPECT_EQ(r.error.empty(), c.ok || !c.handled);
  }
  // The first two rows are the ones that press the button; the second shows that extra spaces and
  // the line ending are trimmed from the path.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(TraceCount("ui_tree"), 1);
}

TEST_F(UiScriptTest, HeadlessScriptsClickAndDump) {
  RegisterUiScriptCommands();
  int clicks = 0;
  ButtonAt("Play Button", canvasObj, {0, 0}, {400, 150}, &clicks);

  const ScriptParseResult bad = ParseScript("at 1 dump everything\n", "s.txt");
  EXPECT_NE(bad.error.find("s.txt:1: dump: unknown subject 'everything'; expected 'dump <subject>' with one of: "),
            std::string::npos)
      << bad.error;
  // The subjects are checked apart from the sentence before them, so the test does not depend on
  // their order or on which others are listed.
  EXPECT_NE(bad.error.find("ui"), std::string::npos) << bad.error;
  EXPECT_FALSE(ParseScript("at 1 click\n", "s.txt").Ok());

  const ScriptParseResult ok = ParseScript("at 0.1 click Canvas/Play Button\nat 0.2 dump ui\nat 0.3 click Canvas/Gone\n", "s.txt");
  ASSERT_TRUE(ok.Ok()) << ok.error;
  ScriptPlayer player(ok.lines);
  // Tick gets a time one sixtieth of a second ahead, so commands due by then are reached before
  // the frame runs. The limit of 30 rounds ends the test if the failing click never asks to quit.
  for (int i = 0; i < 30 && !Engine::Instance().QuitRequested(); ++i) {
    player.Tick(Time::GameTime() + 1.0 / 60.0);
    Frames(1);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(TraceCount("ui_tree"), 1);
  // The click on a missing object at 0.3 must stop the whole run with its own exit code, not just
  // log and carry on.
  EXPECT_TRUE(Engine::Instance().QuitRequested());
  EXPECT_EQ(Engine::Instance().ExitCode(), kScriptClickFailedExitCode);
  EXPECT_TRUE(Logged(LogType::Error, "script: click 'Canvas/Gone': no such object"));
}

}  // namespace
}  // namespace engine::ui
