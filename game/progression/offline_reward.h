#pragma once
// The main screen's panel that pays for the time the game was closed: coins per minute away (up to
// two hours) times the gym's offline-reward level, tripled for a video; taking it leads to the room.
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"

namespace game {

class OfflineReward : public BaseBehaviour {
 public:
  static constexpr int kMaxMinutes = 120;
  static constexpr int kFromPlayerLevel = 4;
  static constexpr const char* kVideoPlacement = "out_mfzs";

  engine::ObjectRef<engine::ui::Text> coins;
  int _rewardNum = 0;
  engine::ObjectRef<engine::GameObject> LoadingPanel;  // activating it loads "Room"
  engine::ObjectRef<engine::GameObject> Button;        // the video button

  // Minutes away from the stored float times, rounded up; <= 0 when the clock went back.
  static int MinutesAway(float login, float exit);
  // level x min(minutes, 120) for minutes > 0, else 0.
  static int RewardFor(int fitUpLevel, int minutes);

  // The main screen's gate: from player level 4, once per run ("Offline_IsShow"). True when it asked.
  bool CheckOfflineReward();
  // Computes the reward; shows the panel when at least one minute has passed.
  void ShowText();
  // The panel's two buttons.
  void ReceiveReward(bool isTriple);
  // Activates the loading panel, which loads the gym room. The main screen's room button too.
  void MainToRoom();

  bool Taken() const { return taken_; }

  void OnEnable() override;  // adverts around the panel, the video button's readiness
  void OnDisable() override;

 private:
  engine::Routine CloseMiniVideoLoop();
  void Pay(int amount, bool tripled);

  engine::RoutineHandle closeLoop_;
  bool taken_ = false;
};

}  // namespace game
