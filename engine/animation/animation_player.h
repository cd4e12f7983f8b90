#pragma once
// The animation player: samples clips on layers and writes the local transforms of the bones
// under its object. Layer 0 is the whole body; higher layers may carry a bone mask and blend
// over the layers below by their weight.
//
// When things happen in a frame: the player advances and samples in LateUpdate (after gameplay,
// routines and tweens), so a clip started in Update shows in the same frame. Animation events and
// end-of-clip callbacks run right after that player's pose is written; clips they start take
// effect from the next frame. The IK pass of every player runs after all players sampled (early
// in the render phase), so a player that moves IK targets is done before the body it drives.
// Every clip start is written to the trace as "animation" (object, clip, layer).
//
// A bone property (position, rotation or scale) that no clip keys is never written, so body
// scalers and ragdolls may own it; one that clips stop driving is put back at its rest value once.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/core/inline_function.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class AnimationPlayer;
class GameObject;

enum class FadeMode {
  FixedSpeed,  // a clip that is already playing continues from where it is
  FromStart,   // the clip restarts from its beginning while it fades in
};

// Bone paths (relative to the animated object) that a layer may move.
class BoneMask {
 public:
  BoneMask() = default;
  explicit BoneMask(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  // The bone at `path` under `root` and every bone below it.
  static BoneMask Subtree(const GameObject& root, std::string_view path);

  void Add(std::string path) { paths_.push_back(std::move(path)); }
  bool Contains(std::string_view path) const;
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

// Components on the animated object that take clip events implement this; each checks the name.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // Returns true when the event was handled here (a clip event nobody handles is reported once).
  virtual bool OnAnimationEvent(const AnimationEvent& e) = 0;
};

// Components on the animated object that pose bones after sampling implement this.
class AnimationIKReceiver {
 public:
  virtual ~AnimationIKReceiver() = default;
  virtual void OnAnimatorIK(AnimationPlayer& player, int layer) = 0;  // once per IK-enabled layer a frame
};

// One clip started on one layer. Owned by its player and valid for the player's life; it always
// plays the same clip (a restart that needs a fading copy gets a second state).
// What runs when a clip ends: big enough inline for a handle, a table, a few settings and the
// caller's own std::function, so starting a clip with an end handler allocates nothing.
using AnimationEndCallback = InlineFunction<void(), 192>;

class AnimationState {
 public:
  const AnimationClip& Clip() const { return *clip_; }
  const ClipPtr& SharedClip() const { return clip_; }
  const std::string& Name() const { return clip_->name; }
  int Layer() const { return layer_; }
  float Length() const { return clip_->length; }

  float Speed() const { return speed_; }
  void SetSpeed(float speed);  // negative and non-finite values are refused (0 pauses)
  // Loops completed plus the fraction of the current pass; a non-looping clip stops at 1.
  float NormalizedTime() const;
  // Jumps without firing events or the end callback; works while paused.
  void SetNormalizedTime(float t);
  float Time() const { return time_; }  // seconds into the current pass
  float Weight() const { return weight_; }
  bool IsCurrent() const;  // the clip its layer last started
  bool Finished() const { return !clip_->loop && time_ >= clip_->length; }
  // Replaces the layer's end callback; only the layer's current state can hold one.
  void SetOnEnd(AnimationEndCallback onEnd);

 private:
  friend class AnimationPlayer;
  AnimationPlayer* player_ = nullptr;
  ClipPtr clip_;
  int binding_ = -1;
  int layer_ = 0;
  float time_ = 0.f;
  int loops_ = 0;
  float speed_ = 1.f;
  float weight_ = 0.f;
  float targetWeight_ = 0.f;
  float fadeRate_ = 0.f;  // weight per second; 0 snaps
  // What the last advance crossed, for events and the end callback.
  float passStart_ = 0.f;
  int passesCrossed_ = 0;
  bool endCrossed_ = false;
};

class AnimationPlayer : public Component {
 public:
  static constexpr int kMaxLayers = 4;
  // Rapid restarts of one clip from its start each leave a fading copy; past this many copies of a
  // clip on a layer the faintest is reused.
  static constexpr int kMaxCopiesPerClip = 6;

  AnimationPlayer();
  ~AnimationPlayer() override;

  // Starts `clip` on `layer` at once. Returns nullptr (and logs) for a missing clip or bad layer.
  AnimationState* Play(const ClipPtr& clip, int layer = 0, FadeMode mode = FadeMode::FromStart,
                       AnimationEndCallback onEnd = {});
  // Fades `clip` in over `fadeDuration` while the layer's other clips fade out at the same rate.
  // A layer whose weight is at or fading to 0 fades back to 1 over the same time. `onEnd` replaces
  // the layer's end callback: it runs once when a non-looping clip reaches its end, and at every
  // loop end of a looping one, until the layer starts another clip.
  AnimationState* CrossFade(const ClipPtr& clip, float fadeDuration, int layer = 0,
                            FadeMode mode = FadeMode::FixedSpeed, AnimationEndCallback onEnd = {});
  // Plays on layer 0 and fades every higher layer out, so nothing masks the clip.
  AnimationState* CrossFadeWholeBody(const ClipPtr& clip, float fadeDuration, FadeMode mode = FadeMode::FixedSpeed,
                                     AnimationEndCallback onEnd = {});
  // Fades every clip of the layer out; its end callback is dropped.
  void Stop(int layer, float fadeDuration = 0.f);

  // Binds `clip` (its bones are found and their rest values read now) and builds every state the
  // layer can ever need for it when it is started in `mode`: one for FixedSpeed, a copy per
  // restart for FromStart. Playing it later then takes storage made here and allocates nothing.
  // Call it where the rig is set up, before anything else moves the bones; calling it again for
  // the same clip and layer adds nothing. The states wait apart until first played, so a prepared
  // player blends, finds and traces exactly as one that was not.
  void Prepare(const ClipPtr& clip, int layer = 0, FadeMode mode = FadeMode::FixedSpeed);
  // States a clip start had to build because none was prepared (0 on a rig prepared for its clips).
  int StatesBuiltInPlay() const { return statesBuiltInPlay_; }

  AnimationState* CurrentState(int layer) const;
  // The first state playing `clip` (the current one of a layer first); nullptr when none.
  AnimationState* FindState(const AnimationClip& clip) const;
  AnimationState* FindState(std::string_view clipName) const;

  void SetLayerMask(int layer, BoneMask mask);
  void ClearLayerMask(int layer);
  float LayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  void FadeLayerWeight(int layer, float weight, float duration);

  // Runs the IK receivers of this object for `layer` after each sampling.
  void SetIKPass(int layer, bool on);
  bool IKPass(int layer) const;

  // Multiplies every clip's speed.
  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  // Real time instead of game time: previews and popups animate while the game is paused.
  bool UnscaledTime() const { return unscaledTime_; }
  void SetUnscaledTime(bool on) { unscaledTime_ = on; }

  // Bones found so far (a bone is found when a prepared or played clip or a mask first names it).
  int BoneCount() const { return static_cast<int>(bones_.size()); }

  void LateUpdate() override;  // advances by the frame's game time, samples, fires events
  void OnEnable() override;
  void OnDisable() override;  // the pose holds; time stops until enabled again

  // Engine: one IK pass over every player that asked for it.
  static void RunIKPasses();

 private:
  friend class AnimationState;
  struct Bone {
    std::string path;
    ObjectRef<GameObject> object;
    glm::vec3 restPosition{0.f};
    glm::quat restRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 restScale{1.f};
    bool drivenPosition = false, drivenRotation = false, drivenScale = false;  // written last frame
  };
  struct ClipBinding {
    const AnimationClip* clip = nullptr;
    ClipPtr keepAlive;
    std::vector<int> trackBones;        // bone index per track, -1 when missing
    std::vector<char> eventUnhandled;   // reported once per event
  };
  struct Accum {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    float wPosition, wRotation, wScale;
  };
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    bool hasPosition, hasRotation, hasScale;
  };
  struct LayerData {
    std::vector<std::unique_ptr<AnimationState>> states;  // in the order they were first played
    std::vector<std::unique_ptr<AnimationState>> prepared;  // bound, never played yet
    AnimationState* current = nullptr;
    bool hasMask = false;
    BoneMask mask;
    std::vector<char> boneInMask;
    float weight = 1.f;
    float targetWeight = 1.f;
    float weightRate = 0.f;
    bool ik = false;
    AnimationEndCallback onEnd;
    unsigned generation = 0;
  };

  bool CheckLayer(int layer, std::string_view what, std::string_view clipName = {}) const;
  int Bind(const ClipPtr& clip);
  int FindOrAddBone(const std::string& path);
  AnimationState* StateFor(LayerData& layer, int layerIndex, const ClipPtr& clip, FadeMode mode);
  std::unique_ptr<AnimationState> MakeState(int layerIndex, const ClipPtr& clip);
  void Advance(float dt);
  void Sample();
  void AccumulateLayer(const LayerData& layer);
  void DispatchEvents();
  bool DispatchRange(LayerData& layer, const AnimationState& state, float from, float to, bool includeEnd,
                     unsigned generation);
  bool FireEnd(LayerData& layer, const AnimationState& state, unsigned generation);
  void Deliver(std::size_t bindingIndex, std::size_t eventIndex);
  void RegisterIK();
  void UnregisterIK();

  std::array<LayerData, kMaxLayers> layers_;
  std::vector<Bone> bones_;
  std::vector<ClipBinding> bindings_;
  std::vector<Accum> accum_;
  std::vector<Pose> pose_;
  float speed_ = 1.f;
  bool unscaledTime_ = false;
  bool ikRegistered_ = false;
  int statesBuiltInPlay_ = 0;
};

}  // namespace engine
