/*
 * Empties the scene and engine first, then audio and rendering.
 */
#include "app/teardown.h"

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/haptics/haptics.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"

namespace app {

void TearDownDrawnSession() {
  engine::World::Instance().ClearScene(true);
  engine::Engine::Instance().Shutdown();
  // The device callback captures a raw window pointer, which the caller may soon free.
  engine::Haptics::SetDevice(nullptr);
  engine::Renderer::overlayExtras = nullptr;
  engine::Audio::Shutdown();
  engine::Renderer::Shutdown();
}

}  // namespace app
