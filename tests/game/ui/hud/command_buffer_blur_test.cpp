/*
 * Checks the command list that CommandBufferBlur attaches to its camera ahead of the transparent
 * draws. The tests add the component to an object with a camera, then read the recorded commands
 * back or count the attached lists while the component is switched off and on. The screen size has
 * to be set before the component is enabled, since the sizes of the blur levels are derived from
 * it.
 */
#include "game/ui/hud/command_buffer_blur.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

using engine::CommandBuffer;

class CommandBufferBlurTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::SetScreenSize({1080.f, 1920.f});
    cameraObj = engine::GameObject::Create("Camera");
    camera = cameraObj->AddComponent<engine::Camera>();
  }
  // Looks at the one camera event the blur uses; a list attached at another event would not be
  // counted.
  std::size_t Attached() const { return camera->CommandBuffers(engine::CameraEvent::BeforeTransparent).size(); }

  engine::GameObject* cameraObj = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(CommandBufferBlurTest, BuildsFourHalvingBlurLevelsBeforeTransparentDraws) {
  auto* blur = cameraObj->AddComponent<CommandBufferBlur>();
  Frames(1);
  ASSERT_EQ(Attached(), 1u);
  const auto& buffer = blur->Buffer();
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->Name(), "Blur screen");
  EXPECT_EQ(blur->ScreenSize(), glm::ivec2(1080, 1920));

  std::vector<std::string> published;
  std::vector<glm::ivec2> levelSizes;
  std::vector<glm::vec4> offsets;
  int blurredBlits = 0;
  for (const auto& cmd : buffer->Commands()) {
    if (auto* t = std::get_if<CommandBuffer::GlobalTexture>(&cmd)) published.push_back(t->name);
    // Picks out the blur levels by their odd ids; targets with id 0 or an even id are left out of
    // the size check.
    if (auto* rt = std::get_if<CommandBuffer::GetRT>(&cmd); rt && rt->id != 0 && rt->id % 2 == 1)
      levelSizes.push_back({rt->width, rt->height});
    if (auto* v = std::get_if<CommandBuffer::GlobalVector>(&cmd)) {
      EXPECT_EQ(v->name, "offsets");
      offsets.push_back(v->value);
    }
    // Blits without a material are passed over, so only those drawn with the blur shader are
    // counted.
    if (auto* b = std::get_if<CommandBuffer::BlitCmd>(&cmd); b && b->material) {
      EXPECT_EQ(b->material->Shader(), engine::ShaderKind::Blur);
      ++blurredBlits;
    }
  }
  EXPECT_EQ(published, (std::vector<std::string>{"_GrabBlurTexture_0", "_GrabBlurTexture_1", "_GrabBlurTexture_2",
                                                 "_GrabBlurTexture_3"}));
  // Each level halves both sides of the one before: 1080 x 1920, 540 x 960, 270 x 480, 135 x 240.
  EXPECT_EQ(levelSizes, (std::vector<glm::ivec2>{{1080, 1920}, {540, 960}, {270, 480}, {135, 240}}));
  // Four levels with two offsets each. Entries 6 and 7 belong to the smallest level, 135 x 240, so
  // its steps are 2/135 across and 2/240 down. The count is asserted first because both are read
  // by index.
  ASSERT_EQ(offsets.size(), 8u);
  EXPECT_FLOAT_EQ(offsets[6].x, 2.f / 135.f);
  EXPECT_FLOAT_EQ(offsets[7].y, 2.f / 240.f);
  EXPECT_EQ(blurredBlits, 8);
}

TEST_F(CommandBufferBlurTest, DisableRemovesAndEnableReplacesTheList) {
  auto* blur = cameraObj->AddComponent<CommandBufferBlur>();
  Frames(1);
  blur->SetEnabled(false);
  EXPECT_EQ(Attached(), 0u);
  // Changed while the blur is off, so the new size can only come from a list built anew on
  // enabling.
  engine::Input::SetScreenSize({720.f, 1280.f});
  blur->SetEnabled(true);
  EXPECT_EQ(Attached(), 1u) << "never two lists on one camera";
  EXPECT_EQ(blur->ScreenSize(), glm::ivec2(720, 1280));
}

TEST_F(CommandBufferBlurTest, MissingShaderIsReportedAndNothingIsAttached) {
  auto* other = engine::GameObject::Create("Other");
  // Kept inactive while it is set up, so the shader name is already in place when activation makes
  // the component look for it.
  other->SetActive(false);
  auto* cam = other->AddComponent<engine::Camera>();
  auto* blur = other->AddComponent<CommandBufferBlur>();
  blur->shaderName = "Hidden/NoSuchBlur";
  other->SetActive(true);
  EXPECT_TRUE(Logged(engine::LogType::Error, "Unable to find required shader \"Hidden/NoSuchBlur\""));
  EXPECT_TRUE(cam->CommandBuffers(engine::CameraEvent::BeforeTransparent).empty());
  EXPECT_FALSE(blur->Buffer());
}

}  // namespace
}  // namespace game
