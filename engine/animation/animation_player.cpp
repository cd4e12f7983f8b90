/*
 * Plays clips on a fixed set of layers, blends them into one pose for the bones under the object,
 * and reports events and clip ends. CrossFade chooses a state for the clip and sets weight
 * targets. Each LateUpdate then moves times and weights, writes the bones, and dispatches what was
 * crossed, in that order, because dispatch reads the span that Advance recorded. A layer's
 * generation changes whenever it starts or stops a clip, which is how dispatch notices that a
 * callback changed the layer. IK receivers run separately, from one render-phase hook that walks a
 * list shared by all players.
 */
#include "engine/animation/animation_player.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/app/engine.h"
#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// A frame longer than this many loops of a clip fires the events of this many passes only.
constexpr int kMaxPassesPerFrame = 4;

// Holds raw pointers, so a player has to take itself out before it dies. Slots may be null while
// RunIKPasses is walking the list.
std::vector<AnimationPlayer*>& IKPlayers() {
  static std::vector<AnimationPlayer*> players;
  return players;
}
// While this is set, a leaving player only nulls its slot. Erasing then would shift the entries
// under the walking index.
bool g_ikWalking = false;

// A rate of 0 means "no fade" and jumps to the target. Otherwise the step stops at the target:
// with rate 4 and dt 0.1, 0.2 moves to 0.6 towards 1, and 0.9 moves to 1 rather than 1.3.
float MoveTowards(float value, float target, float rate, float dt) {
  if (rate <= 0.f) return target;
  const float step = rate * dt;
  if (value < target) return std::min(target, value + step);
  return std::max(target, value - step);
}

std::string OwnerName(const Component& c) { return c.gameObject() ? c.gameObject()->Path() : std::string("?"); }

// Lists parents before children, with paths relative to the start: from "Hips" it gives "Hips",
// then "Hips/Spine". An empty start path adds no leading slash.
void CollectPaths(const GameObject& g, const std::string& path, std::vector<std::string>& out) {
  out.push_back(path);
  for (const auto& ch : g.Children()) CollectPaths(*ch, path.empty() ? ch->Name() : path + "/" + ch->Name(), out);
}

}  // namespace

// ---- BoneMask -------------------------------------------------------------------------------

BoneMask BoneMask::Subtree(const GameObject& root, std::string_view path) {
  // The mask is a snapshot of names, so children added to the tree later are not in it. An empty
  // mask contains no bone, and a layer that uses it moves nothing.
  BoneMask mask;
  const GameObject* start = path.empty() ? &root : root.Find(path);
  ENGINE_CHECK_RETURN_WARN(
      start, mask,
      fmt::format("BoneMask: no bone \"{}\" under {}; the mask is empty - name a bone of that tree", path, root.Path()));
  CollectPaths(*start, std::string(path), mask.paths_);
  return mask;
}

bool BoneMask::Contains(std::string_view path) const {
  // A linear search over strings. Layers keep the answers per bone in boneInMask, so sampling does
  // not come here.
  return std::find(paths_.begin(), paths_.end(), path) != paths_.end();
}

// ---- AnimationState -------------------------------------------------------------------------

void AnimationState::SetSpeed(float speed) {
  ENGINE_CHECK_SKIP_WARN(std::isfinite(speed),
                         fmt::format("AnimationState {}: speed must be a finite number; it stays {}", Name(), speed_));
  if (speed < 0.f) {
    Log::Warning(fmt::format("AnimationState {}: clips do not play backwards; speed {} is set to 0", Name(), speed));
    speed = 0.f;
  }
  speed_ = speed;
}

// For a looping clip the whole part counts finished passes: 2 loops and 0.5 s into a 2 s clip give
// 2.25. A clip that does not loop stays within 0..1.
float AnimationState::NormalizedTime() const {
  const float n = time_ / clip_->length;
  return clip_->loop ? static_cast<float>(loops_) + n : n;
}

// The inverse of NormalizedTime: on a looping 2 s clip, 2.25 sets 2 loops and 0.5 s. Negative
// input becomes 0, and a clip that does not loop is also held at its end.
void AnimationState::SetNormalizedTime(float t) {
  ENGINE_CHECK_SKIP_WARN(std::isfinite(t),
                         fmt::format("AnimationState {}: normalized time must be a finite number; unchanged", Name()));
  if (clip_->loop) {
    t = std::max(t, 0.f);
    const float whole = std::floor(t);
    // The cap keeps the float within the range of int, since converting a larger value is
    // undefined.
    loops_ = static_cast<int>(std::min(whole, 1e9f));
    time_ = (t - whole) * clip_->length;
  } else {
    loops_ = 0;
    time_ = std::clamp(t, 0.f, 1.f) * clip_->length;
  }
  // Empties the span that dispatch looks at, so events and ends that were jumped over do not fire.
  passStart_ = time_;
  passesCrossed_ = 0;
  endCrossed_ = false;
}

bool AnimationState::IsCurrent() const { return player_ && player_->layers_[layer_].current == this; }

void AnimationState::SetOnEnd(AnimationEndCallback onEnd) {
  // The callback is stored on the layer and not on the state, so a state that is fading out has no
  // slot of its own to set.
  ENGINE_CHECK_SKIP_WARN(
      IsCurrent(),
      fmt::format("AnimationState {}: only the clip a layer last started takes an end callback; ignored", Name()));
  player_->layers_[layer_].onEnd = std::move(onEnd);
}

// ---- AnimationPlayer ------------------------------------------------------------------------

AnimationPlayer::AnimationPlayer() = default;

// The shared IK list holds this pointer and would otherwise outlive the player.
AnimationPlayer::~AnimationPlayer() { UnregisterIK(); }

bool AnimationPlayer::CheckLayer(int layer, std::string_view what, std::string_view clipName) const {
  ENGINE_CHECK_RETURN(layer >= 0 && layer < kMaxLayers, false,
                      fmt::format("AnimationPlayer on {}: {}{}{} asks for layer {}, but layers run 0..{}; skipped",
                                  OwnerName(*this), what, clipName.empty() ? "" : " ", clipName, layer,
                                  kMaxLayers - 1));
  return true;
}

// Returns the bone's index, or -1 when the path leads nowhere. The transform at this first naming
// becomes the rest pose that fades return to, so a bone already moved by other code is recorded as
// it stands then.
int AnimationPlayer::FindOrAddBone(const std::string& path) {
  for (std::size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].path == path) return static_cast<int>(i);
  GameObject* g = path.empty() ? gameObject() : gameObject()->Find(path);
  if (!g) return -1;
  const Transform& t = g->GetTransform();
  bones_.push_back(Bone{path, ObjectRef<GameObject>(g), t.LocalPosition(), t.LocalRotation(), t.LocalScale(),
                        false, false, false});
  // accum_ and pose_ run parallel to bones_, as does the boneInMask list of each masked layer. All
  // must grow together, because sampling uses one index for them all.
  accum_.resize(bones_.size());
  pose_.resize(bones_.size());
  for (auto& layer : layers_)
    if (layer.hasMask) layer.boneInMask.push_back(layer.mask.Contains(path) ? 1 : 0);
  return static_cast<int>(bones_.size()) - 1;
}

// Clips are matched by address. keepAlive holds the clip so that its address cannot be reused by
// another clip while this binding exists.
int AnimationPlayer::Bind(const ClipPtr& clip) {
  for (std::size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].clip == clip.get()) return static_cast<int>(i);
  ClipBinding b;
  b.clip = clip.get();
  b.keepAlive = clip;
  b.eventUnhandled.assign(clip->events.size(), 0);
  for (const auto& track : clip->tracks) {
    const int bone = FindOrAddBone(track.path);
    if (bone < 0) {
      Log::Warning(fmt::format("AnimationPlayer on {}: clip {} moves \"{}\", which is not under the object; that "
                               "track is skipped",
                               OwnerName(*this), clip->name, track.path));
    }
    // A missing bone is stored as -1 rather than left out, so trackBones[i] still belongs to
    // tracks[i].
    b.trackBones.push_back(bone);
  }
  bindings_.push_back(std::move(b));
  return static_cast<int>(bindings_.size()) - 1;
}

// FixedSpeed continues the clip's existing state. FromStart prefers a copy that has faded out,
// then the faintest copy once the limit is reached, then a prepared state, and builds a new one
// last. States are held by unique_ptr, so the pointers returned here survive growth of the list.
AnimationState* AnimationPlayer::StateFor(LayerData& layer, int layerIndex, const ClipPtr& clip, FadeMode mode) {
  AnimationState* sameClip = nullptr;  // the one to continue: current, else the most visible
  AnimationState* idleCopy = nullptr;
  AnimationState* faintest = nullptr;
  int copies = 0;
  for (auto& s : layer.states) {
    if (s->clip_ != clip) continue;
    ++copies;
    const bool isCurrent = s.get() == layer.current;
    // The current state wins outright; among the others the heaviest does. Continuing a faint copy
    // would make the pose jump.
    if (!sameClip || isCurrent || (sameClip != layer.current && s->weight_ > sameClip->weight_)) sameClip = s.get();
    if (!isCurrent && s->weight_ <= 0.f && !idleCopy) idleCopy = s.get();
    if (!faintest || s->weight_ < faintest->weight_) faintest = s.get();
  }
  if (mode == FadeMode::FixedSpeed && sameClip) return sameClip;
  if (idleCopy) return idleCopy;
  // Restarting a visible clip: the old pass fades out on its own copy while the new one starts.
  if (copies >= kMaxCopiesPerClip && faintest) return faintest;
  // A prepared state joins the played ones only now, so the order in which states blend is the
  // order they were first played, as on a player that was never prepared.
  for (auto it = layer.prepared.begin(); it != layer.prepared.end(); ++it) {
    if ((*it)->clip_ != clip) continue;
    layer.states.push_back(std::move(*it));
    layer.prepared.erase(it);
    return layer.states.back().get();
  }
  // Counts states that had to be built at play time because none was prepared.
  ++statesBuiltInPlay_;
  layer.states.push_back(MakeState(layerIndex, clip));
  return layer.states.back().get();
}

// Binding happens here, so bone lookups and warnings about missing bones come with the first state
// made for a clip. Preparing a clip moves that work ahead of its first play.
std::unique_ptr<AnimationState> AnimationPlayer::MakeState(int layerIndex, const ClipPtr& clip) {
  auto s = std::make_unique<AnimationState>();
  s->player_ = this;
  s->clip_ = clip;
  s->binding_ = Bind(clip);
  s->layer_ = layerIndex;
  return s;
}

void AnimationPlayer::Prepare(const ClipPtr& clip, int layerIndex, FadeMode mode) {
  ENGINE_CHECK_SKIP_WARN(clip, fmt::format("AnimationPlayer on {}: no clip to prepare for layer {}; skipped",
                                           OwnerName(*this), layerIndex));
  if (!CheckLayer(layerIndex, "preparing", clip->name)) return;
  LayerData& layer = layers_[static_cast<std::size_t>(layerIndex)];
  // FixedSpeed reuses the clip's one state; FromStart can hold up to the copy limit at once.
  const int wanted = mode == FadeMode::FixedSpeed ? 1 : kMaxCopiesPerClip;
  // Played and prepared states both count towards the wanted number, so preparing the same clip
  // again adds nothing.
  int have = 0;
  for (const auto& s : layer.states) have += s->clip_ == clip ? 1 : 0;
  for (const auto& s : layer.prepared) have += s->clip_ == clip ? 1 : 0;
  for (; have < wanted; ++have) layer.prepared.push_back(MakeState(layerIndex, clip));
  // Room for every prepared state among the played ones, so moving one over never grows the list.
  layer.states.reserve(layer.states.size() + layer.prepared.size());
}

AnimationState* AnimationPlayer::Play(const ClipPtr& clip, int layer, FadeMode mode, AnimationEndCallback onEnd) {
  return CrossFade(clip, 0.f, layer, mode, std::move(onEnd));
}

// Starts a clip on one layer and sends the layer's other states towards zero. A null clip or bad
// layer returns null and changes nothing; a negative or non-finite duration becomes an instant
// switch.
AnimationState* AnimationPlayer::CrossFade(const ClipPtr& clip, float fadeDuration, int layerIndex, FadeMode mode,
                                           AnimationEndCallback onEnd) {
  ENGINE_CHECK_RETURN(clip, nullptr,
                      fmt::format("AnimationPlayer on {}: no clip given for layer {}; the current animation goes on",
                                  OwnerName(*this), layerIndex));
  if (!CheckLayer(layerIndex, "playing", clip->name)) return nullptr;
  if (!std::isfinite(fadeDuration) || fadeDuration < 0.f) fadeDuration = 0.f;
  LayerData& layer = layers_[static_cast<std::size_t>(layerIndex)];

  // Has to be read before the weights change: an instant fade below sets them at once, and the
  // layer would no longer look as it did.
  bool anyVisible = false;
  for (auto& s : layer.states) anyVisible |= s->weight_ > 0.f;

  AnimationState* state = StateFor(layer, layerIndex, clip, mode);
  const bool playing = state->weight_ > 0.f || state == layer.current;
  // With FixedSpeed, a state that is still visible or current keeps its time, so asking again for
  // a running walk does not restart it. One that has finished or faded out begins at 0.
  if (mode == FadeMode::FromStart || !playing || state->Finished()) {
    state->time_ = 0.f;
    state->loops_ = 0;
  }
  // A callback can start a clip while events are being dispatched, and dispatch may still reach
  // this layer in the same frame. Clearing the span keeps a reused state from firing what its
  // earlier pass crossed.
  state->passStart_ = state->time_;
  state->passesCrossed_ = 0;
  state->endCrossed_ = false;

  // Weight per second: a fade of 0.25 s gives 4. A state that starts at 0.5 therefore reaches zero
  // after 0.125 s.
  const float rate = fadeDuration > 0.f ? 1.f / fadeDuration : 0.f;
  for (auto& s : layer.states) {
    s->targetWeight_ = s.get() == state ? 1.f : 0.f;
    s->fadeRate_ = rate;
    if (rate == 0.f) s->weight_ = s->targetWeight_;
  }
  // On an empty layer the clip shows at full weight at once: the layer weight does any fading.
  if (!anyVisible) state->weight_ = 1.f;

  layer.current = state;
  ++layer.generation;
  // The previous clip's end callback is dropped here without being called.
  layer.onEnd = std::move(onEnd);
  // Applies only to a layer that is at zero or heading there. One deliberately set to 0.5 keeps
  // that weight when its clip changes.
  if (layer.targetWeight <= 0.f) FadeLayerWeight(layerIndex, 1.f, fadeDuration);
  if (Trace::Enabled())
    Trace::Emit("animation", {{"object", OwnerName(*this)}, {"clip", clip->name}, {"layer", layerIndex}});
  return state;
}

AnimationState* AnimationPlayer::CrossFadeWholeBody(const ClipPtr& clip, float fadeDuration, FadeMode mode,
                                                    AnimationEndCallback onEnd) {
  // A null clip is passed on before the upper layers are stopped, so a bad call leaves them
  // playing.
  if (!clip) return CrossFade(clip, fadeDuration, 0, mode, std::move(onEnd));
  for (int l = 1; l < kMaxLayers; ++l)
    if (layers_[static_cast<std::size_t>(l)].current) Stop(l, fadeDuration);
  return CrossFade(clip, fadeDuration, 0, mode, std::move(onEnd));
}

// The states fade out, but with no current state the layer sends no more events, and its end
// callback is dropped uncalled. The layer's own weight stays as it is.
void AnimationPlayer::Stop(int layerIndex, float fadeDuration) {
  if (!CheckLayer(layerIndex, "Stop")) return;
  if (!std::isfinite(fadeDuration) || fadeDuration < 0.f) fadeDuration = 0.f;
  LayerData& layer = layers_[static_cast<std::size_t>(layerIndex)];
  const float rate = fadeDuration > 0.f ? 1.f / fadeDuration : 0.f;
  for (auto& s : layer.states) {
    s->targetWeight_ = 0.f;
    s->fadeRate_ = rate;
    if (rate == 0.f) s->weight_ = 0.f;
  }
  layer.current = nullptr;
  ++layer.generation;
  layer.onEnd = nullptr;
}

AnimationState* AnimationPlayer::CurrentState(int layer) const {
  if (layer < 0 || layer >= kMaxLayers) return nullptr;
  return layers_[static_cast<std::size_t>(layer)].current;
}

// Prefers a layer's current state, then a visible one, then an idle one, so a caller gets the copy
// that matters when a clip has several. Lower layers are searched first.
AnimationState* AnimationPlayer::FindState(const AnimationClip& clip) const {
  for (const auto& layer : layers_)
    if (layer.current && &layer.current->Clip() == &clip) return layer.current;
  AnimationState* any = nullptr;
  for (const auto& layer : layers_) {
    for (const auto& s : layer.states) {
      if (&s->Clip() != &clip) continue;
      if (s->weight_ > 0.f) return s.get();
      if (!any) any = s.get();
    }
  }
  return any;
}

// Once a state with the name is found, the clip overload ranks the copies, so a visible one is
// preferred over the first match.
AnimationState* AnimationPlayer::FindState(std::string_view clipName) const {
  for (const auto& layer : layers_)
    if (layer.current && layer.current->Name() == clipName) return layer.current;
  for (const auto& layer : layers_)
    for (const auto& s : layer.states)
      if (s->Name() == clipName) return FindState(s->Clip());
  return nullptr;
}

void AnimationPlayer::SetLayerMask(int layerIndex, BoneMask mask) {
  if (!CheckLayer(layerIndex, "SetLayerMask")) return;
  LayerData& layer = layers_[static_cast<std::size_t>(layerIndex)];
  layer.hasMask = true;
  layer.mask = std::move(mask);
  // Naming a bone in a mask finds it, so a bone the mask names is known before any clip moves it.
  for (const auto& path : layer.mask.Paths()) FindOrAddBone(path);
  // Rebuilt from nothing: FindOrAddBone may just have appended answers to a list that was made for
  // the earlier mask.
  layer.boneInMask.assign(bones_.size(), 0);
  for (std::size_t i = 0; i < bones_.size(); ++i) layer.boneInMask[i] = layer.mask.Contains(bones_[i].path) ? 1 : 0;
}

void AnimationPlayer::ClearLayerMask(int layerIndex) {
  if (!CheckLayer(layerIndex, "ClearLayerMask")) return;
  LayerData& layer = layers_[static_cast<std::size_t>(layerIndex)];
  layer.hasMask = false;
  layer.mask = BoneMask();
  layer.boneInMask.clear();
}

float AnimationPlayer::LayerWeight(int layer) const {
  if (layer < 0 || layer >= kMaxLayers) return 0.f;
  return layers_[static_cast<std::size_t>(layer)].weight;
}

void AnimationPlayer::SetLayerWeight(int layerIndex, float weight) {
  if (!CheckLayer(layerIndex, "SetLayerWeight")) return;
  if (!std::isfinite(weight)) weight = 0.f;
  LayerData& layer = layers_[static_cast<std::size_t>(layerIndex)];
  // The target moves with the weight; otherwise the next Advance would pull the layer back to the
  // old target.
  layer.weight = layer.targetWeight = std::clamp(weight, 0.f, 1.f);
  layer.weightRate = 0.f;
}

void AnimationPlayer::FadeLayerWeight(int layerIndex, float weight, float duration) {
  if (!CheckLayer(layerIndex, "FadeLayerWeight")) return;
  if (!std::isfinite(weight)) weight = 0.f;
  if (!std::isfinite(duration) || duration <= 0.f) {
    SetLayerWeight(layerIndex, weight);
    return;
  }
  // For example, going from 0.25 to 1 in 0.5 s gives a rate of 1.5 per second.
  LayerData& layer = layers_[static_cast<std::size_t>(layerIndex)];
  layer.targetWeight = std::clamp(weight, 0.f, 1.f);
  // Fixed time: the layer arrives after `duration` wherever it starts from.
  layer.weightRate = std::fabs(layer.targetWeight - layer.weight) / duration;
  if (layer.weightRate == 0.f) layer.weight = layer.targetWeight;
}

void AnimationPlayer::SetIKPass(int layerIndex, bool on) {
  if (!CheckLayer(layerIndex, "SetIKPass")) return;
  layers_[static_cast<std::size_t>(layerIndex)].ik = on;
  bool any = false;
  for (const auto& l : layers_) any |= l.ik;
  // A disabled player only stores the flag; OnEnable registers it later.
  if (any && IsActiveAndEnabled()) {
    RegisterIK();
  } else if (!any) {
    UnregisterIK();
  }
}

bool AnimationPlayer::IKPass(int layer) const {
  return layer >= 0 && layer < kMaxLayers && layers_[static_cast<std::size_t>(layer)].ik;
}

void AnimationPlayer::SetSpeed(float speed) {
  // NaN and infinity end up as 0 here, unlike on a single state, which keeps its old speed.
  if (!std::isfinite(speed) || speed < 0.f) {
    Log::Warning(fmt::format("AnimationPlayer on {}: speed {} is not a forward speed; 0 is used", OwnerName(*this),
                             speed));
    speed = 0.f;
  }
  speed_ = speed;
}

void AnimationPlayer::OnEnable() {
  for (const auto& l : layers_)
    if (l.ik) {
      RegisterIK();
      break;
    }
}

void AnimationPlayer::OnDisable() { UnregisterIK(); }

// Bones are written before events go out, so a receiver that reads a bone sees this frame's pose.
void AnimationPlayer::LateUpdate() {
  Advance(unscaledTime_ ? Time::UnscaledDeltaTime() : Time::DeltaTime());
  Sample();
  DispatchEvents();
}

void AnimationPlayer::Advance(float dt) {
  // The negated test also turns a NaN delta into 0.
  if (!(dt > 0.f)) dt = 0.f;
  for (auto& layer : layers_) {
    layer.weight = MoveTowards(layer.weight, layer.targetWeight, layer.weightRate, dt);
    if (layer.weight == layer.targetWeight) layer.weightRate = 0.f;
    for (auto& sp : layer.states) {
      AnimationState& s = *sp;
      // Taken before the weight moves. The current state runs even at weight 0, while a state that
      // has faded out stays at the time where it stopped.
      const bool active = s.weight_ > 0.f || &s == layer.current;
      s.weight_ = MoveTowards(s.weight_, s.targetWeight_, s.fadeRate_, dt);
      s.passStart_ = s.time_;
      s.passesCrossed_ = 0;
      s.endCrossed_ = false;
      if (!active) continue;
      const float step = dt * s.speed_ * speed_;
      if (!(step > 0.f)) continue;
      const float len = s.clip_->length;
      if (s.clip_->loop) {
        const float t = s.time_ + step;
        if (t < len) {
          s.time_ = t;
        } else {
          // With a length of 2, a time of 1.5 and a step of 5, t is 6.5: three passes end, time
          // becomes 0.5, and loops_ and passesCrossed_ both take 3. Only passesCrossed_ is held to
          // kMaxPassesPerFrame; the loop count keeps the larger number.
          const float passes = std::floor(t / len);
          s.time_ = std::fmod(t, len);
          if (s.time_ >= len) s.time_ = 0.f;
          s.loops_ += static_cast<int>(std::min(passes, 1e6f));
          s.passesCrossed_ = static_cast<int>(std::min(passes, static_cast<float>(kMaxPassesPerFrame)));
        }
      } else if (s.time_ < len) {
        s.time_ += step;
        if (s.time_ >= len) {
          // The clip holds its last frame. The outer test then fails on later frames, so
          // endCrossed_ is set once per arrival.
          s.time_ = len;
          s.endCrossed_ = true;
        }
      }
    }
  }
}

// Sums weight times value for each bone of one layer. Position, rotation and scale keep separate
// weight totals, because a track may key only some of them and Sample divides each by its own
// total.
void AnimationPlayer::AccumulateLayer(const LayerData& layer) {
  for (auto& a : accum_) a = Accum{glm::vec3(0.f), glm::quat(0.f, 0.f, 0.f, 0.f), glm::vec3(0.f), 0.f, 0.f, 0.f};
  for (const auto& sp : layer.states) {
    const AnimationState& s = *sp;
    if (s.weight_ <= 0.f) continue;
    const float w = s.weight_;
    const ClipBinding& b = bindings_[static_cast<std::size_t>(s.binding_)];
    const auto& tracks = b.clip->tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const int bone = b.trackBones[i];
      if (bone < 0) continue;
      const auto bi = static_cast<std::size_t>(bone);
      if (layer.hasMask && !layer.boneInMask[bi]) continue;
      const BoneTrack& tr = tracks[i];
      Accum& a = accum_[bi];
      if (!tr.position.Empty()) {
        a.position += tr.position.Evaluate(s.time_) * w;
        a.wPosition += w;
      }
      if (!tr.rotation.Empty()) {
        glm::quat q = tr.rotation.Evaluate(s.time_);
        // q and -q are the same rotation, but adding them would cancel out. Flipping to the side
        // of the running sum keeps the blend on the short way round.
        if (glm::dot(a.rotation, q) < 0.f) q = -q;
        a.rotation += q * w;
        a.wRotation += w;
      }
      if (!tr.scale.Empty()) {
        a.scale += tr.scale.Evaluate(s.time_) * w;
        a.wScale += w;
      }
    }
  }
}

void AnimationPlayer::Sample() {
  if (bones_.empty()) return;
  // Every property a clip of this player keys starts from the bone's rest value, so a clip that
  // fades out blends back to the rest pose rather than freezing half-way.
  for (std::size_t i = 0; i < bones_.size(); ++i)
    pose_[i] = Pose{bones_[i].restPosition, bones_[i].restRotation, bones_[i].restScale, false, false, false};

  // Layers are applied in index order, each blended over the result of those below it, so a higher
  // layer at full cover replaces the lower ones on the bones it keys.
  for (const auto& layer : layers_) {
    if (layer.weight <= 0.f || layer.states.empty()) continue;
    AccumulateLayer(layer);
    for (std::size_t i = 0; i < bones_.size(); ++i) {
      const Accum& a = accum_[i];
      Pose& p = pose_[i];
      if (a.wPosition > 0.f) {
        // Cover is how much of the result this layer takes. State weights totalling 0.4 on a full
        // layer take 0.4 and leave 0.6 to what lies beneath. A total of 1.5 is capped at 1, and
        // the division below still gives a true average.
        const float cover = std::min(a.wPosition, 1.f) * layer.weight;
        const glm::vec3 v = a.position / a.wPosition;
        p.position = cover >= 1.f ? v : glm::mix(p.position, v, cover);
        p.hasPosition = true;
      }
      if (a.wRotation > 0.f) {
        const float len = glm::length(a.rotation);
        // Rotations that nearly cancel leave no direction to normalise, so the rotation from below
        // is kept instead of dividing by almost zero.
        if (len > 1e-6f) {
          const float cover = std::min(a.wRotation, 1.f) * layer.weight;
          const glm::quat q = a.rotation / len;
          p.rotation = cover >= 1.f ? q : glm::slerp(p.rotation, q, cover);
          p.hasRotation = true;
        }
      }
      if (a.wScale > 0.f) {
        const float cover = std::min(a.wScale, 1.f) * layer.weight;
        const glm::vec3 v = a.scale / a.wScale;
        p.scale = cover >= 1.f ? v : glm::mix(p.scale, v, cover);
        p.hasScale = true;
      }
    }
  }

  for (std::size_t i = 0; i < bones_.size(); ++i) {
    Bone& bone = bones_[i];
    const Pose& p = pose_[i];
    // A property nothing drives any more is handed back at its rest value once, then left alone
    // for other code (body scalers, ragdolls) to move.
    const bool writePos = p.hasPosition || bone.drivenPosition;
    const bool writeRot = p.hasRotation || bone.drivenRotation;
    const bool writeScale = p.hasScale || bone.drivenScale;
    bone.drivenPosition = p.hasPosition;
    bone.drivenRotation = p.hasRotation;
    bone.drivenScale = p.hasScale;
    if (!writePos && !writeRot && !writeScale) continue;
    GameObject* g = bone.object.Get();
    // A bone whose object no longer resolves is passed over but keeps its place in bones_, because
    // bindings refer to bones by index.
    if (!g) continue;
    Transform& t = g->GetTransform();
    if (writePos) t.SetLocalPosition(p.position);
    if (writeRot) t.SetLocalRotation(p.rotation);
    if (writeScale) t.SetLocalScale(p.scale);
  }
}

// Only a layer's current state reports events and ends; states that are fading out are silent. The
// generation is read before any callback runs, so a clip started or stopped by one ends this
// layer's dispatch.
void AnimationPlayer::DispatchEvents() {
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    LayerData& layer = layers_[li];
    AnimationState* s = layer.current;
    if (!s) continue;
    const unsigned gen = layer.generation;
    const float len = s->clip_->length;
    if (!s->clip_->loop) {
      if (s->time_ > s->passStart_ && DispatchRange(layer, *s, s->passStart_, s->time_, s->endCrossed_, gen) &&
          s->endCrossed_)
        FireEnd(layer, *s, gen);
    } else if (s->passesCrossed_ == 0) {
      if (s->time_ > s->passStart_) DispatchRange(layer, *s, s->passStart_, s->time_, false, gen);
    } else {
      // The rest of this pass, any whole passes, then the start of the new one.
      bool alive = DispatchRange(layer, *s, s->passStart_, len, true, gen) && FireEnd(layer, *s, gen);
      // Continuing the example of three passes on a 2 s clip: 1.5 to 2 fires first, this loop
      // fires two whole passes, and 0 to 0.5 comes last. Each completed pass ends with its own end
      // callback.
      for (int k = 1; alive && k < s->passesCrossed_; ++k)
        alive = DispatchRange(layer, *s, 0.f, len, true, gen) && FireEnd(layer, *s, gen);
      if (alive) DispatchRange(layer, *s, 0.f, s->time_, false, gen);
    }
    // A callback may have disabled the player, in which case the remaining layers stay silent this
    // frame.
    if (!IsActiveAndEnabled()) return;
  }
}

// Returns false when a receiver changed the layer or disabled the player, which tells the caller
// to drop the rest of the span.
bool AnimationPlayer::DispatchRange(LayerData& layer, const AnimationState& state, float from, float to,
                                    bool includeEnd, unsigned generation) {
  const AnimationClip& clip = *state.clip_;
  if (clip.events.empty()) return true;
  // A layer faded to nothing plays on silently: its feet are not on the ground.
  if (layer.weight <= 0.f || state.weight_ <= 0.f) return true;
  for (std::size_t i = 0; i < clip.events.size(); ++i) {
    const float at = clip.events[i].normalizedTime * clip.length;
    // The span is half open, so an event lying exactly on a frame boundary fires once, in the
    // frame that starts there. The end of the clip is included because no later span of that pass
    // would cover it.
    if (at < from || at > to || (at == to && !includeEnd)) continue;
    Deliver(static_cast<std::size_t>(state.binding_), i);
    if (layer.generation != generation || !IsActiveAndEnabled()) return false;
  }
  return true;
}

bool AnimationPlayer::FireEnd(LayerData& layer, const AnimationState& state, unsigned generation) {
  if (!layer.onEnd) return true;
  // Moved out first: the callback may start another clip, which replaces the slot.
  auto fn = std::move(layer.onEnd);
  layer.onEnd = nullptr;
  fn();
  const bool same = layer.generation == generation;
  // A looping clip gets its callback back for the next pass, unless the callback set another one
  // or changed the layer. For a clip that does not loop it fires once.
  if (same && state.clip_->loop && !layer.onEnd) layer.onEnd = std::move(fn);
  return same && IsActiveAndEnabled();
}

// Every active receiver on the object is offered the event, even after one has handled it.
void AnimationPlayer::Deliver(std::size_t bindingIndex, std::size_t eventIndex) {
  const AnimationClip& clip = *bindings_[bindingIndex].clip;
  const AnimationEvent& e = clip.events[eventIndex];
  bool handled = false;
  GameObject* g = gameObject();
  // By index: a receiver may add components while it runs.
  for (std::size_t i = 0; i < g->Components().size(); ++i) {
    Component* c = g->Components()[i].get();
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) handled |= r->OnAnimationEvent(e);
  }
  // Looked up again after the receivers have run: one of them may have played a new clip, and
  // growing bindings_ would invalidate an earlier reference. The clip itself does not move, so
  // clip and e remain usable.
  ClipBinding& b = bindings_[bindingIndex];
  // The flag limits the warning to once per event for this player, rather than once per loop.
  if (!handled && !b.eventUnhandled[eventIndex]) {
    b.eventUnhandled[eventIndex] = 1;
    Log::Warning(fmt::format("AnimationPlayer on {}: clip {} sends event {} but no component of the object handles "
                             "it; add a receiver for it",
                             OwnerName(*this), clip.name, e.name));
  }
}

void AnimationPlayer::RegisterIK() {
  if (ikRegistered_) return;
  // The static initialiser runs once, so all players share one hook however many register.
  static const int hook = Engine::Instance().AddHook(FramePhase::Render, [] { AnimationPlayer::RunIKPasses(); }, -1000);
  (void)hook;
  IKPlayers().push_back(this);
  ikRegistered_ = true;
}

void AnimationPlayer::UnregisterIK() {
  if (!ikRegistered_) return;
  auto& v = IKPlayers();
  for (auto& p : v)
    if (p == this) p = nullptr;
  // During a walk the null slot stays, and RunIKPasses removes it when it finishes.
  if (!g_ikWalking) std::erase(v, nullptr);
  ikRegistered_ = false;
}

// Calls the IK receivers of each active player, once per layer that has the pass switched on.
// Walking by index allows the list to grow meanwhile; a player added during the walk is reached in
// the same one.
void AnimationPlayer::RunIKPasses() {
  auto& v = IKPlayers();
  g_ikWalking = true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    AnimationPlayer* p = v[i];
    if (!p || !p->IsActiveAndEnabled()) continue;
    GameObject* g = p->gameObject();
    for (int l = 0; l < kMaxLayers; ++l) {
      if (!p->layers_[static_cast<std::size_t>(l)].ik) continue;
      for (std::size_t c = 0; c < g->Components().size(); ++c) {
        Component* comp = g->Components()[c].get();
        if (!comp->IsActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<AnimationIKReceiver*>(comp)) r->OnAnimatorIK(*p, l);
      }
      // Unregistering nulls the slot, so a mismatch means the player's remaining layers must not
      // be visited.
      if (v[i] != p) break;  // the player left during its own pass
    }
  }
  g_ikWalking = false;
  std::erase(v, nullptr);
}

}  // namespace engine
