#pragma once
// Render command lists attached to a camera: temporary targets, a copy of what the camera has
// drawn so far, down-sampling blits, blits through a material and global textures/vectors that
// later draws (the interface's blurred backdrop) read by name.
//
//   auto cb = std::make_shared<CommandBuffer>("Blur");
//   cb->GetTemporaryRT(1, -4, -4);                      // a quarter of the screen
//   cb->Blit(CommandBuffer::kCameraTarget, 1);
//   cb->GetTemporaryRT(2, -4, -4);
//   cb->Blit(1, 2, blurH);  cb->Blit(2, 1, blurV);       // blurH/V: ShaderKind::Blur materials
//   cb->SetGlobalTexture("_BlurTex", 1);
//   camera->AddCommandBuffer(CameraEvent::BeforeTransparent, cb);
#include <glm/glm.hpp>
#include <string>
#include <variant>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

class CommandBuffer {
 public:
  static constexpr int kCameraTarget = -1;

  struct GetRT {
    int id;
    int width, height;  // <= 0: the camera's size divided by -value (0 and -1 mean full size)
  };
  struct ReleaseRT {
    int id;
  };
  struct BlitCmd {
    int src, dst;
    MaterialPtr material;  // nullptr: plain copy
  };
  struct GlobalTexture {
    std::string name;
    int id;
  };
  struct GlobalVector {
    std::string name;
    glm::vec4 value;
  };
  using Command = std::variant<GetRT, ReleaseRT, BlitCmd, GlobalTexture, GlobalVector>;

  explicit CommandBuffer(std::string name = "CommandBuffer") : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void GetTemporaryRT(int id, int width, int height) { commands_.push_back(GetRT{id, width, height}); }
  void ReleaseTemporaryRT(int id) { commands_.push_back(ReleaseRT{id}); }
  void Blit(int src, int dst, MaterialPtr material = nullptr) {
    commands_.push_back(BlitCmd{src, dst, std::move(material)});
  }
  void SetGlobalTexture(std::string name, int id) { commands_.push_back(GlobalTexture{std::move(name), id}); }
  void SetGlobalVector(std::string name, glm::vec4 v) { commands_.push_back(GlobalVector{std::move(name), v}); }
  void Clear() { commands_.clear(); }
  const std::vector<Command>& Commands() const { return commands_; }

 private:
  std::string name_;
  std::vector<Command> commands_;
};

// Values command lists publish for later draws of the frame.
class RenderGlobals {
 public:
  static TexturePtr GetTexture(const std::string& name);
  static glm::vec4 GetVector(const std::string& name, glm::vec4 fallback = glm::vec4(0.f));
  static void SetTexture(const std::string& name, TexturePtr t);
  static void SetVector(const std::string& name, glm::vec4 v);
  static void Clear();
};

}  // namespace engine
