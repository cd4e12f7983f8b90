/*
 * Runs one-second tweens from 0 to 1 through SetEaseAndAction and tells from the value at half
 * time which easing was applied. The callbacks bump counters in the fixture, so each case also
 * shows that start and completion fire once. The curve manager and the tween manager share one
 * parent object.
 */
#include "game/core/tweens_manager.h"

#include "engine/scene/game_object.h"
#include "game/core/curves_manager.h"
#include "tests/game/game_fixture.h"

namespace {

class TweensManagerTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* root = engine::GameObject::Create("Managers");
    curves = engine::GameObject::Create("Curves", root)->AddComponent<game::CurvesManager>();
    // At half time this curve gives 0.125 and the one pushed after it 0.5, so the midpoint reveals
    // which entry the lookup took.
    curves->curves.push_back({"quarter", engine::Curve::Linear(0.f, 0.f, 1.f, 0.25f)});
    curves->curves.push_back({"quarter", engine::Curve::Linear(0.f, 0.f, 1.f, 1.f)});  // shadowed
    tweens = engine::GameObject::Create("Tweens", root)->AddComponent<game::TweensManager>();
  }
  // Value of a 0 -> 1 linear tween at its middle once the config was applied.
  float MidValue(const game::TweenEaseConfig& config) {
    value = 0.f;
    engine::Tween t = engine::Tween::Float(0.f, 1.f, 1.f, [this](float v) { value = v; }).SetEase(engine::Ease::Linear);
    tweens->SetEaseAndAction(
        t, config, [this] { ++completed; }, [this] { ++started; });
    Advance(0.5);
    const float mid = value;
    // Together with the half second before, this runs past the one-second duration, so the
    // completion callback has fired before the method returns.
    Advance(1.0);
    return mid;
  }
  game::CurvesManager* curves = nullptr;
  game::TweensManager* tweens = nullptr;
  float value = 0.f;
  int completed = 0;
  int started = 0;
};

TEST_F(TweensManagerTest, EaseComesFromTheNamedCurveOrTheEaseType) {
  struct Case {
    const char* name;
    game::TweenEaseConfig config;
    float expectMid;
  };
  // Expected middles: 0.25 * 0.5 = 0.125 for the curve, 0.5 * 0.5 = 0.25 for InQuad, and 0.5 for
  // the unknown id, where the tween's own Linear stays and the config's InQuad is not used.
  const Case kCases[] = {
      {"first curve with the id", {engine::Ease::Linear, true, "quarter"}, 0.125f},
      {"unknown curve keeps the tween's ease", {engine::Ease::InQuad, true, "missing"}, 0.5f},
      {"named ease", {engine::Ease::InQuad, false, "quarter"}, 0.25f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    completed = started = 0;
    EXPECT_NEAR(MidValue(c.config), c.expectMid, 0.02f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(started, 1);
  }
  EXPECT_TRUE(Logged(engine::LogType::Warning, "No curve with such id = missing"));
}

TEST_F(TweensManagerTest, ANoneTweenIsLeftAlone) {
  // The missing curve id would log a warning if it were looked up, so the empty log below shows
  // that the config is not even read for a default tween.
  tweens->SetEaseAndAction(engine::Tween{}, {engine::Ease::Linear, true, "missing"}, [this] { ++completed; });
  Frames(2);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(logs.empty());
}

}  // namespace
