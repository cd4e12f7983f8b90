#include "engine/routine/routine_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/app/script.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class Blinker : public Component {
 public:
  void Begin() { StartRoutine(Blink(0.5f)); }
  void BeginShow() { StartRoutine(Fade()); }
  void BeginWaitForFlag() { StartRoutine(WaitForFlag(), "a custom starter"); }
  void BeginRenamed() { StartRoutine(Spin().Named("WheelSpin")); }
  bool flag = false;

  Routine Blink(float period) {
    while (true) co_await Seconds(period);
  }
  Routine Step() { co_await EndOfFrame(); }
  Routine Fade() {
    while (true) co_await Step();
  }
  Routine WaitForFlag() {
    co_await Until([this] { return flag; });
  }
  Routine Spin() {
    while (true) co_await RealSeconds(10.f);
  }
};

class RoutineDump : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Trace::CaptureToMemory(true);
  }
  void TearDown() override {
    Trace::CaptureToMemory(false);
    EngineTest::TearDown();
  }
  static const nlohmann::json* Entry(const nlohmann::json& dump, const std::string& name) {
    for (const auto& e : dump.at("running"))
      if (e.at("name") == name) return &e;
    return nullptr;
  }
};

TEST_F(RoutineDump, ListsEachRunningRoutineWithItsOwnerAndWait) {
  GameObject* lamp = GameObject::Create("Lamp");
  Blinker* b = GameObject::Create("Bulb", lamp)->AddComponent<Blinker>();
  b->Begin();
  b->BeginShow();
  b->BeginWaitForFlag();
  b->BeginRenamed();
  b->Invoke(3.f, [] {});
  Frames(6);  // 0.1 s

  const nlohmann::json dump = DumpRoutines();
  EXPECT_EQ(dump.at("count"), 5);
  struct Case {
    const char* name;
    const char* startedBy;
    const char* waits;
    const char* in;  // the child it waits in, or null
    double left;     // < 0: no time left reported
  };
  const Case kCases[] = {
      {"Blink", "Begin", "seconds", nullptr, 0.4},
      {"Fade", "BeginShow", "end of frame", "Step", -1},
      {"WaitForFlag", "a custom starter", "condition", nullptr, -1},
      {"WheelSpin", "BeginRenamed", "real seconds", nullptr, 9.9},
      {"Invoke", "TestBody", "seconds", nullptr, 2.9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json* e = Entry(dump, c.name);
    ASSERT_NE(e, nullptr) << dump.dump();
    EXPECT_EQ(e->at("startedBy"), c.startedBy);
    EXPECT_EQ(e->at("waits"), c.waits);
    EXPECT_EQ(e->at("object"), "Lamp/Bulb");
    EXPECT_NE(e->at("component").get<std::string>().find("Blinker"), std::string::npos);
    if (c.in) {
      EXPECT_EQ(e->value("in", ""), c.in);
    } else {
      EXPECT_FALSE(e->contains("in"));
    }
    if (c.left >= 0) {
      EXPECT_NEAR(e->at("left").get<double>(), c.left, 1e-3);
    } else {
      EXPECT_FALSE(e->contains("left"));
    }
  }

  // Ended and stopped routines leave the list.
  b->flag = true;
  Frames(1);
  EXPECT_EQ(Entry(DumpRoutines(), "WaitForFlag"), nullptr);
  b->SetEnabled(false);
  const nlohmann::json after = DumpRoutines();
  ASSERT_EQ(after.at("count"), 1) << after.dump();  // a delayed call survives a disable
  EXPECT_EQ(after.at("running")[0].at("name"), "Invoke");
  b->StopAllRoutines();
  EXPECT_EQ(DumpRoutines().at("count"), 0);
}

TEST_F(RoutineDump, TheScriptVerbIsKnownWhenTheScriptIsCheckedAndKeepsOtherSubjects) {
  int otherDumps = 0;
  ScriptCommands::BindDump("other", [&otherDumps](const std::vector<std::string>&) { ++otherDumps; });
  RegisterRoutineScriptCommands();
  RegisterRoutineScriptCommands();  // again: still one subject
  const auto subjects = ScriptCommands::DumpSubjects();
  EXPECT_EQ(std::count(subjects.begin(), subjects.end(), "routines"), 1);
  EXPECT_EQ(std::count(subjects.begin(), subjects.end(), "other"), 1);

  const ScriptParseResult bad = ParseScript("at 0 dump nothing\n", "s.txt");
  EXPECT_NE(bad.error.find("s.txt:1: dump: unknown subject 'nothing'"), std::string::npos) << bad.error;

  Blinker* b = GameObject::Create("Lamp")->AddComponent<Blinker>();
  b->Begin();
  const ScriptParseResult ok = ParseScript("at 0.05 dump routines\nat 0.1 dump other\n", "s.txt");
  ASSERT_TRUE(ok.Ok()) << ok.error;
  ScriptPlayer player(ok.lines);
  for (int i = 0; i < 12; ++i) {
    player.Tick(Time::GameTime() + 1.0 / 60.0);
    Frames(1);
  }
  EXPECT_EQ(otherDumps, 1);
  int lines = 0;
  for (const auto& line : Trace::Captured()) {
    if (line.value("event", "") != "routines") continue;
    ++lines;
    ASSERT_EQ(line.at("count"), 1) << line.dump();
    EXPECT_EQ(line.at("running")[0].at("name"), "Blink");
    EXPECT_EQ(line.at("running")[0].at("object"), "Lamp");
  }
  EXPECT_EQ(lines, 1);
  ScriptCommands::BindDump("other", nullptr);  // the counter goes with this test
}

}  // namespace
}  // namespace engine
