#pragma once
// On a camera: blurs what is drawn before the transparent pass into four ever smaller textures,
// "_GrabBlurTexture_0" .. "_GrabBlurTexture_3", which blurred interface panels sample.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/material.h"
#include "engine/scene/object.h"
#include "game/core/base_behaviour.h"

namespace game {

class CommandBufferBlur : public BaseBehaviour {
 public:
  static constexpr int kLevels = 4;
  std::string shaderName = "Hidden/SeparableGlassBlur";

  void OnEnable() override;   // replaces any earlier list with a fresh one
  void OnDisable() override;  // takes the list off the camera

  const std::shared_ptr<engine::CommandBuffer>& Buffer() const { return buffer_; }
  glm::ivec2 ScreenSize() const { return screenSize_; }

 private:
  void Cleanup();
  bool Build(engine::Camera& camera);

  std::shared_ptr<engine::CommandBuffer> buffer_;
  engine::ObjectRef<engine::Camera> camera_;
  glm::ivec2 screenSize_{0};
};

}  // namespace game
