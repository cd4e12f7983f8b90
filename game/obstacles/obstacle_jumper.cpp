/*
 * Sets up a jump ramp and launches the hero from it. OnCreateObstacle prepares the copy with the
 * fake ramp showing and the arrow visible while the hint is due. The first InteractWithObstacle
 * swaps in the real ramp, plays the effects and hands the jump curve, time and speed to the
 * player. The interacted flag makes later contacts do nothing.
 */
#include "game/obstacles/obstacle_jumper.h"

#include "game/player_data/persisted_keys.h"
#include "engine/scene/game_object.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/obstacles/debris_bursts.h"
#include "game/obstacles/obstacle_trace.h"
#include "game/sdk/trevik.h"
#include "game/services/vibro_controller.h"

namespace game {

namespace {
int JumperHint() { return Trevik::gameConfig().jumperHint; }
}  // namespace

int ObstacleJumper::JumperClicked() { return Get(Keys::JumperClicked); }
void ObstacleJumper::SetJumperClicked(int value) { Set(Keys::JumperClicked, value); }

void ObstacleJumper::ShowRealJumper(bool show) {
  if (jumperRoot) jumperRoot->SetActive(show);
  if (fakeJumperRoot) fakeJumperRoot->SetActive(!show);
}

void ObstacleJumper::OnCreateObstacle() {
  engine::GameObject* placer = gameObject()->Parent();
  engine::GameObject* segment = placer ? placer->Parent() : nullptr;
  if (fenceRoot && segment) {
    // The fence spans the road's centre whatever lane the jumper is on.
    fenceRoot->GetTransform().SetParent(segment->transform(), true);
    // The x is zeroed after the reparenting, because it has to be local to the segment and not to
    // the lane's placer.
    glm::vec3 p = fenceRoot->GetTransform().LocalPosition();
    p.x = 0.f;
    fenceRoot->GetTransform().SetLocalPosition(p);
  }
  ShowRealJumper(false);
  if (jumperArrowRoot) jumperArrowRoot->SetActive(JumperClicked() <= JumperHint());
}

void ObstacleJumper::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  ShowRealJumper(true);
  if (jumperArrowRoot) {
    // The test is inclusive: with a hint of 3 and a stored count of 0, the arrow shows for counts
    // 0 to 3, and the fourth jump stores 4, which ends both hint and counting.
    if (JumperClicked() <= JumperHint()) SetJumperClicked(JumperClicked() + 1);
    jumperArrowRoot->SetActive(false);
  }
  TraceObstacle(type, "jump");
  if (RunContext* run = RunContext::Current()) {
    // The ramp springs under the hero: a light kick on every channel, the sound is the hero's jump.
    if (run->camera) run->camera->Shake(0.06f, Name(type));
    VibroController::PlayVibro(engine::HapticPattern::LightImpact);
    if (DebrisPool* pool = CurrentDebris()) {
      const engine::Transform* t = transform();
      TraceDebris(Name(type), "chips",
                  ChipBurst(*pool, t->Position() + t->Forward() * 3.f + glm::vec3(0.f, 1.2f, 0.f), t->Position().y, t->Forward(),
                            hitColor, 10, 5.f));
    }
    if (run->player) run->player->Jump(jumpCurve, jumpTime, jumpSpeed);
  }
  if (deathTrigger) deathTrigger->SetActive(false);
}

}  // namespace game
