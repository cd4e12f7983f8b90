#pragma once
// The coin burst that flies awarded coins to the counter, and the main scene's back key.
#include <functional>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/core/scene_singleton.h"

namespace game {

class GemsCollect : public SceneSingleton<GemsCollect> {
 public:
  static constexpr int kCoinsPerBurst = 10;

  // The coin icon to copy, and the interface object the copies live under (the template's place).
  const engine::Prefab* coinTemplateLink = nullptr;
  engine::ObjectRef<engine::GameObject> coinParent;
  engine::ObjectRef<engine::GameObject> coinTemplateFinish;  // where the coins land
  // The game's own exit dialog. Shown directly, over any popup: a queued dialog would wait behind
  // the settings popup the player is backing out of.
  engine::ObjectRef<engine::GameObject> ExitGamePanel;
  bool IsOpenPanel = false;  // the game's own exit dialog is up; its popup clears this on close

  // Ten coins spread from startFrom by up to range canvas units, then fly to the finish one by
  // one; the heavy haptic at 0.8 s and onComplete (may be empty) at 1 s. A new burst brings the
  // timers of one still running to their end at once (its coins fly on).
  void SpawnCoinsFrom(engine::GameObject* startFrom, std::function<void()> onComplete, float range);

  // The back key opens the channel's exit dialog, or ours when the channel has none.
  void Update() override;

  int IdleCoins() const { return static_cast<int>(idleCoins_.size()); }
  int CoinsMade() const { return coinsMade_; }

 private:
  engine::GameObject* TakeCoin();
  void FlyToFinish(engine::ObjectRef<engine::GameObject> coin, int index);
  void OpenExitPanel();

  std::vector<engine::ObjectRef<engine::GameObject>> idleCoins_;
  int coinsMade_ = 0;
};

}  // namespace game
