#pragma once
// Tweens: a value of a target animated over time with an ease or a curve, delays, loops and
// callbacks. The tween system advances every running tween once a frame in FramePhase::Tweens;
// callbacks fire only from that step. A tween bound to a target (transform tweens always are, setter
// tweens through SetTarget) stops without touching it once the target is freed.
//
//   Tween::LocalMoveY(bubble->transform(), 10.f, 0.5f).SetEase(Ease::OutCubic);
//   Tween::Float(0.f, 0.3f, 0.15f, [m](float a) { m->SetFloat("_Alpha", a); })
//       .SetTarget(surface).SetEase(Ease::InCubic).OnComplete([this] { RestoreSurface(); });
#include <cstdint>
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/curve.h"
#include "engine/tween/ease.h"

namespace engine {

class Object;
class Transform;

enum class LoopType {
  Restart,  // every cycle starts again from the start value
  Yoyo,     // every other cycle plays backwards (ping-pong)
};

enum class RotateMode {
  Fast,       // the shortest turn to the target orientation
  Beyond360,  // Euler angles interpolated as given, so 0 -> 360 is a full spin
};

// A transform given by pointer or by reference.
struct TweenTransform {
  TweenTransform(Transform* t) : transform(t) {}  // NOLINT: implicit by design
  TweenTransform(Transform& t) : transform(&t) {}  // NOLINT
  Transform* transform;
};

// A handle to one tween. Copies refer to the same tween; a default one is "none". Every setting
// does nothing on a tween that is none or over, so chains never need checks.
class Tween {
 public:
  using Callback = std::function<void()>;
  template <class T>
  using Getter = std::function<T()>;
  template <class T>
  using Setter = std::function<void(T)>;

  Tween() = default;

  // Transform tweens start from the value the transform has when the tween starts (after its
  // delay). Their target is the transform's object.
  static Tween Move(TweenTransform t, const glm::vec3& to, float duration);
  static Tween MoveX(TweenTransform t, float to, float duration);
  static Tween MoveY(TweenTransform t, float to, float duration);
  static Tween MoveZ(TweenTransform t, float to, float duration);
  static Tween LocalMove(TweenTransform t, const glm::vec3& to, float duration);
  static Tween LocalMoveX(TweenTransform t, float to, float duration);
  static Tween LocalMoveY(TweenTransform t, float to, float duration);
  static Tween LocalMoveZ(TweenTransform t, float to, float duration);
  static Tween Rotate(TweenTransform t, const glm::vec3& eulerDegrees, float duration,
                      RotateMode mode = RotateMode::Fast);
  static Tween Rotate(TweenTransform t, const glm::quat& to, float duration);
  static Tween LocalRotate(TweenTransform t, const glm::vec3& eulerDegrees, float duration,
                           RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(TweenTransform t, const glm::quat& to, float duration);
  static Tween Scale(TweenTransform t, const glm::vec3& to, float duration);
  static Tween Scale(TweenTransform t, float uniform, float duration);

  // Punches swing from the current value toward value + punch and settle back exactly on it.
  static Tween PunchPosition(TweenTransform t, const glm::vec3& punch, float duration,
                             int vibrato = kPunchVibrato, float elasticity = kPunchElasticity);  // local
  static Tween PunchRotation(TweenTransform t, const glm::vec3& eulerDegrees, float duration,
                             int vibrato = kPunchVibrato, float elasticity = kPunchElasticity);  // local
  static Tween PunchScale(TweenTransform t, const glm::vec3& punch, float duration,
                          int vibrato = kPunchVibrato, float elasticity = kPunchElasticity);

  // Values through setters (fill amounts, anchored positions, volumes, material values). The
  // getter forms read the start value when the tween starts. Bind them with SetTarget.
  static Tween Float(float from, float to, float duration, Setter<float> set);
  static Tween Float(Getter<float> get, Setter<float> set, float to, float duration);
  static Tween Vector2(const glm::vec2& from, const glm::vec2& to, float duration, Setter<glm::vec2> set);
  static Tween Vector2(Getter<glm::vec2> get, Setter<glm::vec2> set, const glm::vec2& to, float duration);
  static Tween Vector3(const glm::vec3& from, const glm::vec3& to, float duration, Setter<glm::vec3> set);
  static Tween Vector3(Getter<glm::vec3> get, Setter<glm::vec3> set, const glm::vec3& to, float duration);
  // Colours are RGBA in 0..1.
  static Tween Color(const glm::vec4& from, const glm::vec4& to, float duration, Setter<glm::vec4> set);
  static Tween Color(Getter<glm::vec4> get, Setter<glm::vec4> set, const glm::vec4& to, float duration);
  // Only the alpha moves; the colour channels are read fresh every frame.
  static Tween Alpha(Getter<glm::vec4> get, Setter<glm::vec4> set, float to, float duration);
  static Tween Punch(Getter<glm::vec2> get, Setter<glm::vec2> set, const glm::vec2& punch, float duration,
                     int vibrato = kPunchVibrato, float elasticity = kPunchElasticity);
  static Tween Punch(Getter<glm::vec3> get, Setter<glm::vec3> set, const glm::vec3& punch, float duration,
                     int vibrato = kPunchVibrato, float elasticity = kPunchElasticity);

  // The object whose death stops the tween and whose KillTweens cancels it.
  Tween& SetTarget(Object* target);
  // The default ease is OutQuad.
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, float overshoot);  // back eases; the vibrato for Punch
  // The curve's key span is mapped onto the tween's progress; copied, so the caller's may change.
  Tween& SetEase(const Curve& curve);
  Tween& SetDelay(float seconds);
  // loops: the number of cycles, -1 for endless. A Yoyo with an even count ends on the start value.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value (a rotation applied after the start one).
  Tween& SetRelative(bool relative = true);
  // Unscaled time: runs on while the time scale stalls the game.
  Tween& SetRealTime(bool realTime = true);
  Tween& OnStart(Callback fn);     // once, when the delay is over, before the first update
  Tween& OnUpdate(Callback fn);    // after every frame's new value
  Tween& OnComplete(Callback fn);  // once, after the final value

  // Stops the tween where it is. With complete, it jumps to its final value now and its
  // OnComplete runs in the next tween step (never from inside this call).
  void Kill(bool complete = false);
  // Waiting on its delay or running; false once it ended, was killed or its target died.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween&) const = default;

  // Cancels every tween of the target (see Kill); returns how many.
  static int KillTweens(const Object* target, bool complete = false);
  static int KillTweens(const Transform* transform, bool complete = false);
  static bool IsTweening(const Object* target);
  static int KillAll();
  static int ActiveCount();
  // Grows the pool ahead so a burst of new tweens allocates no records.
  static void Reserve(int count);

 private:
  friend class TweenSystem;
  Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;  // 0: none
};

}  // namespace engine
