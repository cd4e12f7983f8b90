#include "engine/render/ui_renderer.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/batch2d.h"
#include "engine/render/font.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class UiRendererTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::SetScreenSize({1080.f, 1920.f});
    Batch2D::Instance().Clear();
  }
  void TearDown() override {
    UiRenderer::Uninstall();
    Batch2D::Instance().Clear();
    EngineTest::TearDown();
  }
};

TEST_F(UiRendererTest, CanvasesBecomeBatchedTrianglesAndTextUsesTheRealFont) {
  const float estimate = ui::TextMetrics::AdvanceOf(U'W', 40.f);
  UiRenderer::Install();
  UiRenderer::Install();  // idempotent
  ASSERT_NE(Font::Default(), nullptr);
  EXPECT_FLOAT_EQ(ui::TextMetrics::AdvanceOf(U'W', 40.f), Font::Default()->Advance(U'W', 40.f));

  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  GameObject* panel = GameObject::Create("Panel", canvas);
  panel->AddComponent<ui::RectTransform>()->Place(ui::Anchor::LowerLeft, {100, 100}, {200, 50});
  auto* img = panel->AddComponent<ui::Image>();
  img->SetSprite("White");
  img->SetColor({1, 0, 0, 1});
  GameObject* label = GameObject::Create("Label", canvas);
  label->AddComponent<ui::RectTransform>()->Place(ui::Anchor::MiddleCenter, {0, 0}, {600, 100});
  label->AddComponent<ui::Text>()->SetText("Hi");
  Frames(1);

  Batch2D& b = Batch2D::Instance();
  Batch2D::OnDraw.Raise(b);
  ASSERT_GE(b.Vertices().size(), 6u + 8u) << "a quad as two triangles, two glyph quads";
  const Vertex2D& first = b.Vertices()[0];
  EXPECT_EQ(first.color[0], 255);
  EXPECT_EQ(first.color[1], 0);
  EXPECT_EQ(first.mode, 0.f);
  EXPECT_EQ(b.Vertices().back().mode, 1.f);
  EXPECT_EQ(b.DrawCallCount(), 1) << "atlas sprites and glyphs share one run";

  UiRenderer::Uninstall();
  EXPECT_FLOAT_EQ(ui::TextMetrics::AdvanceOf(U'W', 40.f), estimate);
  b.Clear();
  Batch2D::OnDraw.Raise(b);
  EXPECT_TRUE(b.Vertices().empty());
}

}  // namespace
}  // namespace engine
