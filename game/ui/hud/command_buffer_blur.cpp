#include "game/ui/hud/command_buffer_blur.h"

#include <algorithm>
#include <optional>

#include "engine/core/log.h"

namespace game {
namespace {

// Our one separable blur answers to the name the blurred materials were written against.
std::optional<engine::ShaderKind> FindBlurShader(const std::string& name) {
  if (name == "Hidden/SeparableGlassBlur") return engine::ShaderKind::Blur;
  return engine::FindShader(name);
}

constexpr int kScreenCopy = 0;
int Temp1(int level) { return 1 + 2 * level; }
int Temp2(int level) { return 2 + 2 * level; }

}  // namespace

void CommandBufferBlur::OnEnable() {
  Cleanup();
  auto* camera = gameObject()->GetComponent<engine::Camera>();
  if (!camera) {
    engine::Log::Error("CommandBufferBlur: " + gameObject()->Name() + " has no Camera; put the blur on the camera object");
    return;
  }
  Build(*camera);
}

void CommandBufferBlur::OnDisable() { Cleanup(); }

void CommandBufferBlur::Cleanup() {
  if (auto* camera = camera_.Get(); camera && buffer_) camera->RemoveCommandBuffer(engine::CameraEvent::BeforeTransparent, buffer_);
  buffer_.reset();
  camera_ = nullptr;
}

bool CommandBufferBlur::Build(engine::Camera& camera) {
  const auto shader = FindBlurShader(shaderName);
  if (!shader) {
    engine::Log::Error("Unable to find required shader \"" + shaderName + "\"");
    return false;
  }
  // The renderer reads the blur direction, in source texels, from the material; "offsets" is
  // published too for materials that sample the levels themselves. Two texels each pass.
  auto horizontal = std::make_shared<engine::Material>(*shader, "SeparableGlassBlurH");
  horizontal->SetVector("_BlurOffset", {2.f, 0.f, 0.f, 0.f});
  auto vertical = std::make_shared<engine::Material>(*shader, "SeparableGlassBlurV");
  vertical->SetVector("_BlurOffset", {0.f, 2.f, 0.f, 0.f});

  // Our targets have one colour format; an HDR camera blurs in it as well.
  const glm::vec2 pixels = camera.PixelSize();
  screenSize_ = {static_cast<int>(pixels.x), static_cast<int>(pixels.y)};
  buffer_ = std::make_shared<engine::CommandBuffer>("Blur screen");
  for (int i = 0; i < kLevels; ++i) {
    const int w = std::max(1, screenSize_.x >> i);
    const int h = std::max(1, screenSize_.y >> i);
    buffer_->GetTemporaryRT(kScreenCopy, screenSize_.x, screenSize_.y);  // "_ScreenCopyTexture"
    buffer_->Blit(engine::CommandBuffer::kCameraTarget, kScreenCopy);
    buffer_->GetTemporaryRT(Temp1(i), w, h);  // "_Grab<i>_Temp1"
    buffer_->GetTemporaryRT(Temp2(i), w, h);  // "_Grab<i>_Temp2"
    buffer_->Blit(kScreenCopy, Temp1(i));
    buffer_->ReleaseTemporaryRT(kScreenCopy);
    buffer_->SetGlobalVector("offsets", {2.f / static_cast<float>(w), 0.f, 0.f, 0.f});
    buffer_->Blit(Temp1(i), Temp2(i), horizontal);
    buffer_->SetGlobalVector("offsets", {0.f, 2.f / static_cast<float>(h), 0.f, 0.f});
    buffer_->Blit(Temp2(i), Temp1(i), vertical);
    buffer_->SetGlobalTexture("_GrabBlurTexture_" + std::to_string(i), Temp1(i));
  }
  camera.AddCommandBuffer(engine::CameraEvent::BeforeTransparent, buffer_);
  camera_ = &camera;
  return true;
}

}  // namespace game
