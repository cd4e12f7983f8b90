#pragma once
#include <memory>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

// Owns the object tree of the running scene and walks its components through the frame.
class World {
 public:
  static World& Instance();

  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }

  // Objects built between Begin/EndBuild wake together when the outermost build ends, so that
  // every Awake of a template or scene sees the whole subtree.
  void BeginBuild();
  void EndBuild();
  bool Building() const { return buildDepth_ > 0; }

  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroys();

  // Destroys every root not marked to survive loads, at once (between frames).
  void ClearScene(bool includeSurvivors = false);

  std::size_t LiveComponentCount() const { return live_.size() - liveHoles_; }
  std::size_t ObjectCount() const;

  // Engine internal.
  void AddRoot(std::unique_ptr<GameObject> obj);
  std::unique_ptr<GameObject> DetachRoot(GameObject* obj);
  void MarkLive(Component* c);
  void UnmarkLive(Component* c);
  void QueueStart(Component* c);
  void QueueDestroy(Object* obj, bool isObject);
  void QueueWake(GameObject* root);
  void Activate(GameObject* root);
  void FreeNow(GameObject* obj);

 private:
  template <class F>
  void ForEachLive(F&& f);
  void Compact();
  static void DisableTree(GameObject* g);
  static void DestroyTree(GameObject* g);

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> live_;
  std::size_t liveHoles_ = 0;
  int iterating_ = 0;
  std::vector<ObjectRef<Component>> startQueue_, startSpare_;
  std::vector<ObjectRef<GameObject>> destroyObjects_, destroyObjectsSpare_;
  std::vector<ObjectRef<Component>> destroyComponents_, destroyComponentsSpare_;
  std::vector<ObjectRef<GameObject>> wakeQueue_;
  int buildDepth_ = 0;
};

}  // namespace engine
