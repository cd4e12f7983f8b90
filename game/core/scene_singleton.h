#pragma once
// Base of every manager: one registered instance per type, reached as T::Instance() for as long as
// its object lives.
#include <string>
#include <typeinfo>

#include "engine/core/log.h"
#include "game/core/base_behaviour.h"

namespace game {

// "PlayerManager" for game::PlayerManager: the readable name of a type, without namespaces.
std::string ReadableTypeName(const std::type_info& type);

template <class T>
class SceneSingleton : public BaseBehaviour {
 public:
  // None before the object woke and after it was destroyed; callers test for none.
  static T* Instance() { return instance_; }

  // A second registration is refused with an error; the first stays registered.
  static void SetInstance(T* value) {
    if (instance_ != nullptr) {
      engine::Log::Error("One or more instance of " + ReadableTypeName(typeid(T)));
      return;
    }
    instance_ = value;
    registered_ = value;
  }

  // Deriving classes that wake call this first.
  void Awake() override { SetInstance(static_cast<T*>(this)); }

  // Whichever object of T goes, the slot empties: with a duplicate around, nobody is registered.
  // Deriving classes that override it call it too.
  void OnDestroy() override {
    instance_ = nullptr;
    registered_ = nullptr;
  }

  // An object freed without its destroy hook (never woke, or torn down with the world) must not
  // stay registered as a dangling pointer.
  ~SceneSingleton() override {
    if (registered_ == this) {
      instance_ = nullptr;
      registered_ = nullptr;
    }
  }

 private:
  static inline T* instance_ = nullptr;
  // The same object seen as its base, still comparable while the base destructor runs.
  static inline SceneSingleton* registered_ = nullptr;
};

}  // namespace game
