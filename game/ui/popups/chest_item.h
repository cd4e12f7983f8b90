#pragma once
// One chest of the chest room: opened with a key, it shows its prize after the lid animation.
#include <functional>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"
#include "game/progression/chest_rewards.h"

namespace game {

class ChestPopup;

class ChestItem : public BaseBehaviour {
 public:
  static constexpr float kRewardDelay = 1.333f;  // the lid's opening time

  // Scene data: the chest's two looks stand in for its appear / idle / open clips.
  engine::ObjectRef<engine::GameObject> closedRoot;
  engine::ObjectRef<engine::GameObject> openedRoot;
  engine::ObjectRef<engine::GameObject> glowRoot;  // optional: a burst of light behind the lid as it flies open
  engine::ObjectRef<engine::ui::Image> hatImage;
  engine::ObjectRef<engine::GameObject> coinsRoot;
  engine::ObjectRef<engine::ui::Text> coinsCount;
  std::function<void()> OnClickAction;

  bool IsOpened() const { return isOpened_; }
  const ChestReward& CurrentReward() const { return reward_; }
  bool RewardPending() const { return static_cast<bool>(rewardTimer_); }

  // animationDelay is kept for the callers' sake and not used.
  void Init(float animationDelay, ChestReward reward, ChestPopup* popupLink);
  void OnItemClicked();  // the chest's button
  void StopRewardTimer();

 private:
  void ShowReward();
  void PlayIdle();

  bool isOpened_ = false;
  ChestReward reward_;
  engine::ObjectRef<ChestPopup> popupLink_;
  engine::RoutineHandle rewardTimer_;
};

}  // namespace game
