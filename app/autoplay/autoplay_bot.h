#pragma once
// Plays the game the way a person does: one finger on the glass that drags the hero to food and
// the right bubble and away from what it cannot pass, taps in the tap finales, and presses the
// buttons of the end screens. Every action is a script command, run now and recorded, so a
// recorded run played back with --script does exactly the same.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autoplay/human_model.h"
#include "app/autoplay/input_record.h"
#include "app/autoplay/level_results.h"

namespace engine {
class GameObject;
}

namespace app::autoplay {

struct BotOptions {
  int levels = 1;               // attempts to play, then quit
  double tapInterval = 0.13;    // seconds between taps in a finale: under 8 a second
  double screenDelay = 0.8;     // a person reads a screen before pressing its button
  double stallSeconds = 150.0;  // an attempt that takes longer than this ends the run
  int maxDragPerFrame = 40;     // reference pixels
  bool spend = true;            // buys gym stations, the body upgrade and wishes as the coins allow
  // A person's limits on top; none: the bot plays with perfect eyes and thumb.
  std::optional<HumanProfile> human;
  std::uint64_t seed = 1;  // of the human model's own draws
};

// The gym station a player buys next with `coins`, or -1: the cheapest that is useful, among
// power (useful while it is below the x-up level, which caps the reach) and x-up (the coin
// multiplier, and the cap). The offline station pays only while the game is closed.
int NextFitUp(int coins, const std::array<int, 3>& levels);

// The gym comes first: an extra (the body upgrade, a wish) of `price` is bought only when the
// wallet holds it on top of the cheapest useful station's price, or the gym has nothing useful
// left; and one of each kind a level. A price below 0 is nothing to buy.
bool AffordsBesideGym(int coins, int price, const std::array<int, 3>& levels);

class AutoplayBot {
 public:
  AutoplayBot(const LevelResults& results, BotOptions options);
  // Before each frame: `frameTime` is the game time the frame reaches, `dt` its game step.
  void Tick(double frameTime, float dt);
  const InputRecord& Record() const { return record_; }
  void RecordFirst(const std::string& command) { record_.Add(0.0, command); }
  // The run ends here (the window closed): the record ends with it.
  void EndRecord(double at) {
    if (!quit_) record_.Add(at, "quit");
  }
  // The bot gave up (stalled); the run should end with an error.
  bool Stalled() const { return stalled_; }

 private:
  void Command(const std::string& verb, const std::vector<std::string>& args);
  // A finger verb at a point of the reference screen.
  void Pointer(const std::string& verb, glm::ivec2 at);
  // Clicks by path and records the click, or `recordAs` in its place.
  bool Click(engine::GameObject* target, const std::string& recordAs = {});
  // A full-screen advert in the window waits for its close button; true while one plays.
  bool CloseAdvert();
  void Lift();
  void Press(glm::ivec2 at);
  void MoveFinger(int dx);
  void Steer(float dt);
  void StartSwipe();
  void Tap();
  void PressScreenButtons();
  bool PressOverlays();
  // Before a run: a wish or the body upgrade from what the gym does not need, else the way to the
  // gym when a station is affordable. True while it is busy buying.
  bool Spend();
  // In the gym: the next station, or back to the run. True while it is busy buying.
  bool BuyInGym(engine::GameObject* room);
  bool PressChests(engine::GameObject* popup);
  // In the heroes popup the bot opened: a locked hero as the target, one wish, then closed.
  void BuyWish(engine::GameObject* popup);
  // Clicks the first of these buttons under root that can be pressed.
  bool PressFirst(engine::GameObject* root, const std::vector<const char*>& order);

  const LevelResults& results_;
  BotOptions options_;
  std::unique_ptr<HumanModel> human_;
  double tapGap_ = 0.0;
  InputRecord record_;
  double now_ = 0.0;
  bool fingerDown_ = false;
  glm::ivec2 finger_{540, 1300};
  double lastTap_ = -1.0;
  double lastClickTry_ = -1.0;
  double lastBuy_ = -10.0;
  int fruitlessGymCoins_ = -1;  // the wallet when a gym visit last bought nothing
  // One extra of each kind a level: the player level of the last wish (or of a shop visit that
  // bought none) and of the last body upgrade.
  int wishLevel_ = -1;
  int bodyLevel_ = -1;
  bool wishing_ = false;        // the heroes popup is up because the bot went to buy a wish
  std::string lastClicked_;
  double lastClickedAt_ = -10.0;
  double overlaySince_ = -1.0;
  double popupSince_ = -1.0;
  static constexpr int kPlanEvery = 2;  // frames between two readings of the road
  int planAge_ = 0;
  float targetX_ = 0.f;
  std::vector<PathStep> path_;
  double advertClosableSince_ = -1.0;
  int screenSeen_ = -2;
  double screenSince_ = 0.0;
  double readySince_ = -1.0;
  double progressAt_ = 0.0;
  std::size_t resultsSeen_ = 0;
  bool revivedThisBout_ = false;  // cleared when a level starts again
  bool quit_ = false;
  bool stalled_ = false;
};

}  // namespace app::autoplay
