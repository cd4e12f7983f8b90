/*
 * Obstacles passed by picking a tool bubble. Creating one draws a list of tools that starts with a
 * right one, and PlaceBubbles hangs their bubbles on the sockets in random order. The first pick
 * is latched as the looted tool, so later picks change nothing. The brick wall reads that latch
 * when it is hit and either bursts or fails the run, while the doors open at the moment of the
 * pick. Creation has to come before a pick: it fills the bubble list that the pick walks and, for
 * doors, selects the door that decides what is right.
 */
#include "game/obstacles/obstacle_choose.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/tween/tween.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_data.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/debris_bursts.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_trace.h"
#include "game/obstacles/particles_pool_object.h"
#include "game/obstacles/tool_bubble.h"
#include "game/obstacles/tools_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {

namespace {

void PlaySound(std::string_view key) {
  if (RunContext* run = RunContext::Current(); run && run->sound) run->sound->PlaySound(key, true, false);
}

// Removes and returns one element, keeping the order of the rest. The list must not be empty, and
// the index relies on Range leaving out its upper bound. The value is copied out before erase
// shifts the elements behind it.
template <class T>
T TakeRandom(std::vector<T>& list) {
  const auto i = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())));
  T v = list[i];
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  return v;
}

// Falls back to the default amounts when no manager exists, so a right pick still has a value to
// add.
float ChooseObstaclePower() {
  if (ObstacleManager* m = ObstacleManager::Instance()) return m->AddPowerData().chooseObstacle;
  return PowerAddData{}.chooseObstacle;
}

void SetupError(const ObstacleBase& o, const std::string& what) {
  engine::Log::Error(std::string(Name(o.CurrentType())) + " '" + o.gameObject()->Name() + "': " + what +
                     "; fix the template. No bubbles are placed.");
}

}  // namespace

namespace choose_detail {

// The list of kinds is taken by value because it is used up here: each socket draws one, so no
// entry is placed twice. The loop ends when the kinds run out or at a null socket.
void PlaceBubbles(ObstacleBase& owner, std::vector<ToolType> chosen, const std::vector<engine::GameObject*>& sockets,
                  std::vector<engine::ObjectRef<ToolBubbleBase>>& out, std::optional<ToolType> rightKind) {
  ToolsManager* tools = ToolsManager::Instance();
  if (!tools) {
    engine::Log::Error(std::string(Name(owner.CurrentType())) + ": no ToolsManager in the scene; no bubbles are placed");
    return;
  }
  for (engine::GameObject* socket : sockets) {
    if (chosen.empty() || !socket) break;
    const ToolType kind = TakeRandom(chosen);
    const engine::Prefab* link = tools->GetToolBubbleForType(kind);
    // The kind is already drawn, so this socket stays empty and the next one gets another kind.
    // With kinds A and B on two sockets, and no bubble for A, a first draw of A leaves the first
    // socket bare and puts B on the second.
    if (!link) continue;
    engine::GameObject* obj = engine::Instantiate(*link, socket);
    if (!obj) continue;
    obj->GetTransform().SetLocalPosition(glm::vec3(0.f));
    obj->GetTransform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    auto* bubble = obj->GetComponent<ToolBubbleBase>();
    if (!bubble) {
      engine::Log::Error("ToolsManager: the bubble of " + std::string(Name(kind)) + " has no ToolBubbleBase");
      // Without the component it would never enter the list, and a later pick could neither hide
      // it nor move it away.
      engine::Destroy(obj);
      continue;
    }
    bubble->SetLinkedObstacle(&owner);
    // The tool-choice obstacles pass no right kind, so their bubbles do not get this call; the
    // doors pass the selected door's kind.
    if (rightKind) bubble->OnCreateBubble(kind == *rightKind);
    out.emplace_back(bubble);
  }
}

// Matches by kind, not by object: every live bubble of the taken kind is hidden and, when right,
// pays power. References that no longer resolve are skipped.
void TakeBubble(const std::vector<engine::ObjectRef<ToolBubbleBase>>& bubbles, ToolType taken, bool right) {
  ToolsManager* tools = ToolsManager::Instance();
  for (const auto& ref : bubbles) {
    ToolBubbleBase* b = ref.Get();
    if (!b) continue;
    if (b->Type() == taken) {
      b->gameObject()->SetActive(false);
      if (tools) {
        const engine::Prefab& fx = right ? tools->FxPickLink() : tools->FxPickUpWrongLink();
        // Given the bubble's parent, because the bubble itself has just been switched off.
        if (fx.Valid()) ParticlesPoolObject::Spawn(fx, b->gameObject()->Parent());
      }
      if (RunContext* run = RunContext::Current(); right && run)
        if (LevelData* level = run->Level()) AddPowerTraced(*level, ChooseObstaclePower());
    } else {
      engine::Tween::LocalMoveY(b->transform(), 10.f, 0.5f).SetEase(engine::Ease::OutCubic);
    }
  }
}

}  // namespace choose_detail

// Socket index 0 takes a random right tool, so the list holds at least one. The others draw from
// what remains of the available tools. With A, B, C available, B right and two sockets, the list
// is B, then A or C. PlaceBubbles shuffles it, so the right tool is not tied to the first socket.
void ObstacleChoose::OnCreateObstacle() {
  DestroyGeneratedTools();
  if (_rightTools.empty() || _toolsSockets.empty()) {
    SetupError(*this, "a tool-choice obstacle needs right tools and sockets");
    return;
  }
  std::vector<ToolType> working = _availableTools;
  std::vector<ToolType> chosen;
  for (std::size_t i = 0; i < _toolsSockets.size(); ++i) {
    ToolType kind;
    if (i == 0) {
      kind = _rightTools[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(_rightTools.size())))];
    } else {
      if (working.empty()) break;  // fewer distinct tools than sockets: the rest stay empty
      kind = working[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(working.size())))];
    }
    // A right tool need not be listed among the available ones, and erasing end() would be
    // undefined, hence the check. Removing the kind keeps it from being drawn again.
    if (auto it = std::find(working.begin(), working.end(), kind); it != working.end()) working.erase(it);
    chosen.push_back(kind);
  }
  choose_detail::PlaceBubbles(*this, std::move(chosen), _toolsSockets, _generatedTools, std::nullopt);
}

bool ObstacleChoose::IsRightTool(ToolType t) const {
  return std::find(_rightTools.begin(), _rightTools.end(), t) != _rightTools.end();
}

// The first pick wins. The kind and the flag are both stored before the bubbles react.
void ObstacleChoose::ToolLooted(ToolType t) {
  if (IsToolAllreadyLooted()) return;
  SetLootedToolType(t);
  SetIsToolAllreadyLooted(true);
  choose_detail::TakeBubble(_generatedTools, t, IsRightTool(t));
}

// The triggers follow the latched tool, not the argument, so a second pick with another tool sets
// them to the same state again.
void ObstacleBrickWall::ToolLooted(ToolType t) {
  ObstacleChoose::ToolLooted(t);
  const bool right = IsRightToolLooted();
  if (rightTrigger) rightTrigger->SetActive(right);
  if (deathTrigger) deathTrigger->SetActive(!right);
}

// The outcome hangs on the latched tool alone. The physical burst reaches the bricks near the
// punch, while the debris call at the end is handed the whole wall.
void ObstacleBrickWall::InteractWithObstacle() {
  if (!IsRightToolLooted()) {
    PlaySound("PM_Punch");
    TraceObstacle(type, "fail", FailState::WrongChoose);
    FailLevel(FailState::WrongChoose, true, true);
    return;
  }
  RunContext* run = RunContext::Current();
  if (run && run->camera) run->camera->Shake(0.25f, Name(type));
  PlayerController* hero = run ? run->player : nullptr;
  if (hero) {
    // A bare pointer fits the callback without a heap block; it is only followed while it is
    // still the running hero, and compared, never read, otherwise.
    hero->PlayAnimationState(AnimatorState::TwoHandHit, [hero] {
      RunContext* now = RunContext::Current();
      if (now && now->player == hero) hero->CleanTool();
    });
  }
  // Centre of the burst: 4 units along the wall's forward axis from the hero's interact point, or
  // from the world origin when there is no hero.
  const glm::vec3 p = (hero ? hero->InteractPosition() : glm::vec3(0.f)) + 4.f * transform()->Forward();
  std::vector<engine::Collider*>& hits = BurstHits();
  std::vector<Brick*>& punched = BurstBricksHit();
  // The list is a shared buffer that keeps its contents between bursts; bricks of an earlier wall
  // would otherwise count as punched here.
  punched.clear();
  engine::Physics::OverlapSphere(p, 2.f, hits, engine::Layers::Mask({"DropToFloor"}));
  for (engine::Collider* c : hits) {
    Brick* brick = c->gameObject()->GetComponent<Brick>();
    if (!brick) continue;
    punched.push_back(brick);
    c->SetEnabled(true);
    engine::Rigidbody* body = brick->BrickBody();
    if (body) {
      body->SetUseGravity(true);
      // Has to come before the impulses, since a kinematic body does not respond to forces.
      body->SetIsKinematic(false);
      glm::vec3 d = brick->transform()->Position() - p;
      // Away from the centre with strength 10. A brick right at the centre has no direction to
      // normalize and goes straight up. The height is then made positive, so bricks below the
      // centre rise too: an offset of (0, -3, 4) becomes (0, -6, 8) and the push (0, 6, 8).
      d = (glm::length(d) > 1e-5f ? glm::normalize(d) : glm::vec3(0.f, 1.f, 0.f)) * 10.f;
      const glm::vec3 push(d.x, std::fabs(d.y), d.z);
      body->AddForce(push, engine::ForceMode::Impulse);
      body->AddTorque(push, engine::ForceMode::Impulse);
    }
    brick->SetIsDroped(true);
  }
  TraceObstacle(type, "burst");
  PlaySound("PM_WallBrick");
  if (run) VibroController::PlayVibro(engine::HapticPattern::SoftImpact);
  // The bodies above fly as they always did; the player sees the whole wall come down as debris.
  if (DebrisPool* pool = CurrentDebris()) {
    const engine::Transform* t = transform();
    const WallFace face{t->Position(), t->Right(), t->Up(), t->Forward(), 10.f, 5.f};
    TraceDebris(Name(type), "bricks", CrumbleBricks(*pool, _allBricks, punched, face, p));
  }
}

// Null until a door has been selected, as the index starts at -1. The pointer leads into the door
// list and lasts only as long as that list is unchanged.
const ObstacleOneDoorBase::DoorSet* ObstacleOneDoorBase::SelectedDoor() const {
  if (selectedDoor_ < 0 || selectedDoor_ >= static_cast<int>(_doorSets.size())) return nullptr;
  return &_doorSets[static_cast<std::size_t>(selectedDoor_)];
}

// Selects one door, then offers its tool along with tools of the other doors. With doors A, B, C,
// two sockets and B selected, the list is B, then A or C.
void ObstacleOneDoorBase::OnCreateObstacle() {
  DestroyGeneratedTools();
  if (_doorSets.empty()) {
    SetupError(*this, "a door wall needs door sets");
    return;
  }
  selectedDoor_ = engine::Random::Range(0, static_cast<int>(_doorSets.size()));
  const ToolType selected = _doorSets[static_cast<std::size_t>(selectedDoor_)].type;
  std::vector<ToolType> working;
  for (const DoorSet& door : _doorSets) {
    // Compared by tool, not by index: door sets sharing the selected tool are all shown, and none
    // of them supplies a wrong bubble.
    if (door.doorRoot) door.doorRoot->SetActive(door.type == selected);
    if (door.type != selected) working.push_back(door.type);
  }
  std::vector<ToolType> chosen;
  for (std::size_t i = 0; i < _toolsSockets.size(); ++i) {
    if (i == 0) {
      chosen.push_back(selected);
    } else {
      if (working.empty()) break;
      chosen.push_back(TakeRandom(working));
    }
  }
  choose_detail::PlaceBubbles(*this, std::move(chosen), _toolsSockets, _generatedTools, selected);
}

// False for any tool while no door is selected.
bool ObstacleOneDoorBase::IsRightTool(ToolType t) const {
  const DoorSet* door = SelectedDoor();
  return door && door->type == t;
}

bool ObstacleOneDoorBase::IsRightToolLooted() const { return IsRightTool(LootedToolType()); }

// A right pick switches off the trigger and swings the door by -90 degrees in 0.3 seconds; a wrong
// one leaves both as they are.
void ObstacleOneDoorBase::ToolLooted(ToolType t) {
  if (IsToolAllreadyLooted()) return;
  SetLootedToolType(t);
  SetIsToolAllreadyLooted(true);
  const bool right = IsRightTool(t);
  choose_detail::TakeBubble(_generatedTools, t, right);
  if (right) {
    if (doorTriggerRoot) doorTriggerRoot->SetActive(false);
    if (const DoorSet* door = SelectedDoor(); door && door->rotateRoot)
      engine::Tween::LocalRotate(door->rotateRoot->transform(), glm::vec3(0.f, -90.f, 0.f), 0.3f)
          .SetEase(engine::Ease::OutCubic);
  }
  // Called after right and wrong picks alike, so an override has to check the result itself.
  CheckAfterToolLooted();
}

// Fails the run without asking which tool was looted; it is the right pick that switches off
// doorTriggerRoot beforehand.
void ObstacleOneDoorBase::InteractWithObstacle() {
  PlaySound("PM_Punch");
  TraceObstacle(type, "fail", FailState::WrongChoose);
  FailLevel(FailState::WrongChoose, true, true);
}

// Works on a clone of the material, so fading this wall leaves others that share the material
// alone. The surface starts at alpha 0.
void ObstacleOneDoorWall::OnCreateObstacle() {
  ObstacleOneDoorBase::OnCreateObstacle();
  if (!_materialLink || !_changeInRender) return;
  matInstance = _materialLink->Clone();
  matInstance->SetFloat("_Alpha", 0.f);
  _changeInRender->SetSharedMaterial(matInstance);
}

// Fades the surface from alpha 0 to 0.3 in 0.15 seconds, then hands it back the shared material
// and drops the clone. With the clone gone, a further call returns at once.
void ObstacleOneDoorWall::CheckAfterToolLooted() {
  if (!matInstance || !_changeInRender || !IsRightToolLooted()) return;
  engine::MeshRenderer* surface = _changeInRender;
  engine::Tween::KillTweens(surface);
  // Captures only the wall, so the fade needs no heap for its callback.
  engine::Tween::Float(0.f, 0.3f, 0.15f, [this](float a) {
    if (matInstance) matInstance->SetFloat("_Alpha", a);
  })
      .SetTarget(surface)
      .SetEase(engine::Ease::InCubic)
      .OnComplete([this, surface] {
        surface->SetSharedMaterial(_materialLink);
        matInstance.reset();
        engine::Tween::KillTweens(surface);
      });
}

// The fade's callbacks hold a bare pointer to this wall, so they must be stopped before it goes
// away.
void ObstacleOneDoorWall::OnDestroyObstacle() {
  if (_changeInRender) engine::Tween::KillTweens(_changeInRender);
  matInstance.reset();
}

// Replaces the base handling completely: no TakeBubble, so no power is added here, and no
// CheckAfterToolLooted. Each bubble is told whether it was the one taken, which is separate from
// being right. A right pick then slides the gate to local height -3 instead of turning it.
void ObstacleOneDoorWallSingle::ToolLooted(ToolType t) {
  if (IsToolAllreadyLooted()) return;
  SetIsToolAllreadyLooted(true);
  SetLootedToolType(t);
  for (const auto& ref : _generatedTools)
    if (ToolBubbleBase* b = ref.Get()) b->OnInteractWithBubble(b->Type() == t);
  if (!IsRightTool(t)) return;
  if (doorTriggerRoot) doorTriggerRoot->SetActive(false);
  PlaySound("PM_Button");
  PlaySound("PM_Gate");
  if (const DoorSet* door = SelectedDoor(); door && door->rotateRoot)
    engine::Tween::LocalMoveY(door->rotateRoot->transform(), -3.f, 0.3f).SetEase(engine::Ease::OutCubic);
}

}  // namespace game
