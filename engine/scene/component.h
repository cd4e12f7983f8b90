#pragma once
#include <functional>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// A behaviour attached to a GameObject. Hooks run in this order, each with its guarantee:
class Component : public Object {
 public:
  ~Component() override;

  virtual void Awake() {}        // created or instantiated active; every sibling of the build exists
  virtual void OnEnable() {}     // became enabled and active in the hierarchy
  virtual void Start() {}        // once, before the first Update; every component of the scene has woken
  virtual void Update() {}       // once a frame while enabled
  virtual void LateUpdate() {}   // once a frame, after routines and tweens
  virtual void FixedUpdate() {}  // once per fixed physics step, before the step
  virtual void OnDisable() {}    // disabled, deactivated or about to be destroyed; routines stopped
  virtual void OnDestroy() {}    // about to be freed (only if it had woken)

  virtual void OnTriggerEnter(Collider* /*other*/) {}  // another collider entered our trigger (or we its)
  virtual void OnTriggerExit(Collider* /*other*/) {}   // it left
  virtual void OnCollisionEnter(const Collision& /*c*/) {}  // a solid contact began

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  bool Enabled() const { return enabled_; }
  // Runs OnEnable/OnDisable when the effective state changes; does nothing on an equal value.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // startedBy is for the routine listing; the default is the calling function.
  RoutineHandle StartRoutine(Routine routine, const char* startedBy = __builtin_FUNCTION());
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();
  // Calls fn after delay seconds of game time. Survives disabling (not destruction).
  RoutineHandle Invoke(float delay, std::function<void()> fn, const char* startedBy = __builtin_FUNCTION());
  void CancelInvoke(RoutineHandle& handle) { StopRoutine(handle); }

 private:
  friend class GameObject;
  friend class World;
  friend class RoutineScheduler;
  Routine InvokeRoutine(float delay, std::function<void()> fn);
  void RunEnable();
  void RunDisable();

  GameObject* gameObject_ = nullptr;
  // The first and last of this component's running routines; the scheduler links the rest.
  std::uint32_t firstRoutine_ = detail::kNoRoutineSlot;
  std::uint32_t lastRoutine_ = detail::kNoRoutineSlot;
  int liveIndex_ = -1;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
