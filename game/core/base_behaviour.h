#pragma once
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

// Base of most scene components: the component's own transform, looked up once.
class BaseBehaviour : public engine::Component {
 public:
  engine::Transform* CachedTransform() {
    // The transform lives inside its object, so a cached one is valid exactly as long as we are.
    if (!cachedTransform_) cachedTransform_ = transform();
    return cachedTransform_;
  }

 private:
  engine::Transform* cachedTransform_ = nullptr;
};

}  // namespace game
