/*
 * Checks that paper bits fall to a floor height, stop there, and start over when their root is
 * activated again. The fixture builds a root with three bits at different heights and adds the
 * falling component last, once its children exist. Tests then step frames and compare the bits'
 * positions with the component's settled state.
 */
#include "game/ui/widgets/confetti_fall.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::ui::RectTransform;

class ConfettiFallTest : public testing_support::EngineTest {
 protected:
  void Build() {
    root = GameObject::Create("Confetti");
    // The highest bit has 880 units to fall, from 480 to -400, within the 4 seconds the tests
    // allow.
    for (float y : {100.f, 300.f, 480.f}) {
      GameObject* bit = GameObject::Create("Bit", root);
      bit->AddComponent<RectTransform>()->SetAnchoredPosition({20.f, y});
      bits.push_back(bit->GetComponent<RectTransform>());
    }
    fall = root->AddComponent<game::ConfettiFall>();
    fall->floorY = -400.f;
  }
  GameObject* root = nullptr;
  game::ConfettiFall* fall = nullptr;
  std::vector<RectTransform*> bits;
};

// The end screen stops or slows the game's clock; the paper falls on the real one all the same.
TEST_F(ConfettiFallTest, FallsAndSettlesOnTheFloorWhateverTheTimeScale) {
  for (float scale : {1.f, 0.f, 0.1f}) {
    SCOPED_TRACE(scale);
    engine::Engine::Instance().ResetForTests();
    // These pointers belong to the previous pass's scene, and Build only appends, so stale entries
    // would stay in front.
    bits.clear();
    Build();
    engine::Time::SetTimeScale(scale);
    Frames(10);
    EXPECT_LT(bits[0]->AnchoredPosition().y, 100.f) << "the lowest bit never moved";
    EXPECT_FALSE(fall->Settled());
    Advance(4.0);
    EXPECT_TRUE(fall->Settled());
    for (RectTransform* bit : bits) EXPECT_FLOAT_EQ(bit->AnchoredPosition().y, -400.f);
    engine::Time::SetTimeScale(1.f);
  }
}

TEST_F(ConfettiFallTest, ShowingTheScreenAgainThrowsThePaperFromTheTop) {
  Build();
  Advance(4.0);
  ASSERT_TRUE(fall->Settled());
  // Switching the root off and on stands for showing the screen again; no frame runs before the
  // checks, so the restart must happen on activation itself.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_FALSE(fall->Settled());
  EXPECT_FLOAT_EQ(bits[2]->AnchoredPosition().y, 480.f);
  EXPECT_FLOAT_EQ(bits[2]->AnchoredPosition().x, 20.f);
}

}  // namespace
