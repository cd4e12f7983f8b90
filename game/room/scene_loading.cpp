/*
 * Starts the asynchronous load of the subclass's target scene when the panel first runs, then
 * copies its progress to the optional bar each frame; entering the room also closes the mini
 * video.
 */
#include "game/room/scene_loading.h"

#include "engine/core/trace.h"
#include "game/sdk/channel_sdk.h"

namespace game {

void SceneLoading::Start() {
  // A newer request replaces any load still in flight.
  load_ = engine::SceneManager::Instance().LoadSceneAsync(TargetScene());
  engine::Trace::Emit("scene_load", {{"scene", TargetScene()}});
  OnLoadStarted();
  if (auto* bar = loading.Get()) bar->SetFillAmount(0.f);
}

void SceneLoading::Update() {
  if (!load_) return;
  if (auto* bar = loading.Get()) bar->SetFillAmount(load_->Progress());
}

void LoadingFromMain::OnLoadStarted() { ADManager::Instance().CloseAd("mini_video"); }

}  // namespace game
