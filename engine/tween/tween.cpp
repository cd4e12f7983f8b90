/*
 * Animates transform properties and getter/setter values over time. The static Tween factories
 * check their input, take a Record from the TweenSystem singleton and return a handle made of
 * index and generation; the chained setters look the record up again and do nothing once it is no
 * longer active. In the Tweens frame phase, Advance takes the listed records through delay, start
 * capture, easing, Apply and callbacks, and Sweep then recycles the dead ones. Killing a tween
 * only marks its record, so the active list never shrinks while callbacks run.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// Decides which end points of a Record are in use: from and to for vectors and Euler angles, qFrom
// and qTo for quaternions. LocalRotationPunch mixes them, with the start in qFrom and the Euler
// offset in to.
enum class Prop : std::uint8_t {
  Position,
  LocalPosition,
  LocalScale,
  Rotation,            // quaternions
  LocalRotation,
  RotationEuler,       // Euler angles interpolated (Beyond360)
  LocalRotationEuler,
  LocalRotationPunch,  // start rotation times an Euler offset
  Value,               // through a getter/setter
};

// Free records wait in free_ and Active ones advance. Completing has its end value applied but
// still owes onComplete, and Dead waits for Sweep.
enum class State : std::uint8_t { Free, Active, Completing, Dead };

template <class T>
struct Io {
  Tween::Getter<T> get;
  Tween::Setter<T> set;
};
using ValueIo = std::variant<std::monostate, Io<float>, Io<glm::vec2>, Io<glm::vec3>, Io<glm::vec4>>;

// One tween's settings and progress, reused for later tweens. Recycle resets it by assigning a
// default Record, so a new field needs a default that means unset.
struct Record {
  // Starts at 1 because Find treats generation 0 as an empty handle.
  std::uint32_t generation = 1;
  State state = State::Free;
  Prop prop = Prop::Value;
  std::int8_t axis = -1;  // a single animated component of a vector, or -1 for all
  bool hasTarget = false;
  bool realTime = false;
  bool relative = false;
  bool started = false;
  bool fromGiven = false;
  bool alphaOnly = false;
  bool useCurve = false;
  LoopType loopType = LoopType::Restart;
  int loops = 1;
  std::int64_t cycle = 0;
  Ease ease = Ease::OutQuad;
  float easeParam = kBackOvershoot;
  float easeParam2 = kPunchElasticity;
  float duration = 0.f;
  float delayLeft = 0.f;
  double elapsed = 0.0;  // inside the current cycle; double so endless loops keep their phase
  glm::vec4 from{0.f}, to{0.f};
  glm::quat qFrom{1.f, 0.f, 0.f, 0.f}, qTo{1.f, 0.f, 0.f, 0.f};
  ObjectRef<Object> target;
  Transform* transform = nullptr;  // valid while target (its object) lives
  ValueIo io;
  Curve curve;
  Tween::Callback onStart, onUpdate, onComplete;
};

// Values of all four types travel as a vec4 padded with zeros, so capture and mixing need one
// path. A float 5 becomes (5, 0, 0, 0), and FromVec4 reads x back.
glm::vec4 ToVec4(float v) { return {v, 0.f, 0.f, 0.f}; }
glm::vec4 ToVec4(const glm::vec2& v) { return {v, 0.f, 0.f}; }
glm::vec4 ToVec4(const glm::vec3& v) { return {v, 0.f}; }
glm::vec4 ToVec4(const glm::vec4& v) { return v; }

template <class T>
T FromVec4(const glm::vec4& v) {
  if constexpr (std::is_same_v<T, float>)
    return v.x;
  else
    return T(v);
}

// Exact at p = 0 and p = 1, so a finished tween lands bit for bit on its end value.
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float p) { return a * (1.f - p) + b * p; }

// glm::slerp takes the shorter arc and may negate one end to do so; the early returns hand back
// the given quaternions unchanged at the ends. Back and elastic eases can pass p outside 0..1,
// which turns beyond them.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float p) {
  if (p == 0.f) return a;
  if (p == 1.f) return b;
  return glm::normalize(glm::slerp(a, b, p));
}

// Takes the duration by reference to clamp it: -2 becomes 0, which finishes on the first step.
bool ValidDuration(float& duration, const char* op) {
  ENGINE_CHECK_RETURN(std::isfinite(duration), false,
                      std::string("Tween::") + op + ": the duration is not a finite number; pass seconds >= 0");
  if (duration < 0.f) duration = 0.f;
  return true;
}

}  // namespace

// Owns all records and hands them out by index. An index sits in active_ from New until Sweep and
// in free_ the rest of the time, never in both.
class TweenSystem {
 public:
  static TweenSystem& Instance() {
    static TweenSystem s;
    return s;
  }

  Tween New(Record*& out) {
    // Leftovers from before a rewind must be marked dead before the new tween joins the list.
    // Otherwise the next Advance would notice the rewind and mark the new one dead with them.
    ForgetIfRewound();
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(records_.size());
      records_.emplace_back();
    }
    Record& r = records_[index];
    r.state = State::Active;
    active_.push_back(index);
    out = &r;
    return Tween(index, r.generation);
  }

  // A handle goes stale when its record is recycled: index 5 with generation 3 no longer matches
  // once record 5 has moved on to generation 4. Dead records are still found until Sweep, which is
  // why the setters use FindActive.
  Record* Find(const Tween& t) {
    if (t.generation_ == 0 || t.index_ >= records_.size()) return nullptr;
    Record& r = records_[t.index_];
    return r.generation == t.generation_ ? &r : nullptr;
  }
  Record* FindActive(const Tween& t) {
    Record* r = Find(t);
    return r && r->state == State::Active ? r : nullptr;
  }

  // Without complete, or with the target gone, the tween just stops, with no end value and no
  // onComplete. With complete, a tween that has not started is captured first, because its start
  // and any relative end are not known yet. The end value is applied at once, while onComplete
  // waits in Completing for Advance; onStart and onUpdate are not called.
  void Kill(Record& r, bool complete) {
    if (r.state != State::Active) return;
    if (!complete || !TargetAlive(r)) {
      r.state = State::Dead;
      return;
    }
    if (!r.started) {
      Capture(r);
      r.started = true;
    }
    // The end goes through the ease as well: Punch gives 0 at progress 1, so a completed punch
    // lands back on its start.
    Apply(r, Eased(r, FinalProgress(r)));
    r.state = r.onComplete ? State::Completing : State::Dead;
  }

  template <class Match>
  int KillWhere(Match match, bool complete) {
    int n = 0;
    for (std::uint32_t id : active_) {
      Record& r = records_[id];
      if (r.state == State::Active && match(r)) {
        Kill(r, complete);
        ++n;
      }
    }
    return n;
  }

  template <class Match>
  bool Any(Match match) const {
    for (std::uint32_t id : active_)
      if (records_[id].state == State::Active && match(records_[id])) return true;
    return false;
  }

  int CountActive() const {
    int n = 0;
    for (std::uint32_t id : active_)
      if (records_[id].state == State::Active && TargetAlive(records_[id])) ++n;
    return n;
  }

  // count is the total number of records, busy ones included, not an extra amount, and the pool
  // never shrinks.
  void Reserve(int count) {
    const std::size_t want = static_cast<std::size_t>(std::max(count, 0));
    if (records_.size() >= want) return;
    active_.reserve(want);
    free_.reserve(want);
    // The lowest new record first off the back, the order in which New would have made them.
    const std::size_t first = records_.size();
    records_.resize(want);
    // Growing from 0 to 3 pushes 2, 1, 0, and New pops 0 first.
    for (std::size_t i = want; i-- > first;) {
      records_[i].curve.Reserve(kReservedCurveKeys);
      free_.push_back(static_cast<std::uint32_t>(i));
    }
  }

  // A tween without a target counts as alive. For transform tweens this check must precede each
  // use of the raw transform pointer, which dies with the object.
  static bool TargetAlive(const Record& r) { return !r.hasTarget || r.target.Get() != nullptr; }

 private:
  // Enough records for the busiest screens and runs, made at once, so tweens started in play
  // reuse them; curve eases up to this many keys are copied into storage the record keeps.
  static constexpr int kWarmRecords = 256;
  static constexpr std::size_t kReservedCurveKeys = 8;

  TweenSystem() {
    Engine::Instance().AddHook(FramePhase::Tweens, [this] { Advance(); });
    Reserve(kWarmRecords);
  }

  // Setters and callbacks may kill their own tween or destroy its target, so this is asked again
  // after each of them. The generation confirms that the record still belongs to the same tween.
  bool StillRunning(const Record& r, std::uint32_t generation) const {
    return r.generation == generation && r.state == State::Active && TargetAlive(r);
  }

  // A yoyo of 2 loops runs out and back and ends on progress 0, one of 3 loops ends on 1. Endless
  // loops also give 1, which matters when they are killed with complete.
  static float FinalProgress(const Record& r) {
    return r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0 ? 0.f : 1.f;
  }

  // Stretches the curve's own time range over the progress: with keys from 2 to 6, p = 0.5 is read
  // at 2 + 0.5 * 4 = 4. The curve's last value decides where the tween lands, so one that ends at
  // 0.8 stops short of the end value.
  static float Eased(const Record& r, float p) {
    if (r.useCurve && !r.curve.Empty()) {
      const float span = r.curve.EndTime() - r.curve.StartTime();
      return r.curve.Evaluate(r.curve.StartTime() + p * span);
    }
    return EaseValue(r.ease, p, r.easeParam, r.easeParam2);
  }

  // Reads the start when the tween begins to move, not when it is made, so a delayed tween sets
  // off from wherever the value is by then. It may run only once per tween: a second pass would
  // add the start to a relative end again.
  static void Capture(Record& r) {
    Transform* t = r.transform;
    switch (r.prop) {
      case Prop::Position: r.from = ToVec4(t->Position()); break;
      case Prop::LocalPosition: r.from = ToVec4(t->LocalPosition()); break;
      case Prop::LocalScale: r.from = ToVec4(t->LocalScale()); break;
      case Prop::Rotation: r.qFrom = t->Rotation(); break;
      case Prop::LocalRotation:
      case Prop::LocalRotationPunch: r.qFrom = t->LocalRotation(); break;
      case Prop::RotationEuler: r.from = ToVec4(t->EulerAngles()); break;
      case Prop::LocalRotationEuler: r.from = ToVec4(t->LocalEulerAngles()); break;
      case Prop::Value:
        if (!r.fromGiven)
          std::visit(
              [&r](auto& io) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(io)>, std::monostate>)
                  if (io.get) r.from = ToVec4(io.get());
              },
              r.io);
        break;
    }
    if (r.axis >= 0) {
      // Only one component moves; the others of `to` follow the start so Mix leaves them alone.
      const float target = r.to[r.axis];
      // A start of (1, 2, 3) with axis 1 and target 9 gives (1, 9, 3); if the tween is relative,
      // the step below makes y 9 + 2 = 11.
      r.to = r.from;
      r.to[r.axis] = target;
    }
    if (r.relative) {
      // Multiplying on the right applies the offset in the axes of the start rotation. The punch
      // offset is left alone below, because Apply multiplies it onto qFrom itself.
      if (r.prop == Prop::Rotation || r.prop == Prop::LocalRotation)
        r.qTo = r.qFrom * r.qTo;
      else if (r.axis >= 0)
        r.to[r.axis] += r.from[r.axis];
      else if (r.prop != Prop::LocalRotationPunch)
        r.to += r.from;
    }
  }

  // p is already eased and may leave 0..1: from 0 to 10 with p = 1.1 writes 11.
  static void Apply(Record& r, float p) {
    Transform* t = r.transform;
    switch (r.prop) {
      case Prop::Position:
      case Prop::LocalPosition:
      case Prop::LocalScale: {
        glm::vec3 v = glm::vec3(Mix(r.from, r.to, p));
        if (r.axis >= 0) {
          // Read the other axes live: something else may drive them meanwhile.
          glm::vec3 cur = r.prop == Prop::Position        ? t->Position()
                          : r.prop == Prop::LocalPosition ? t->LocalPosition()
                                                          : t->LocalScale();
          cur[r.axis] = v[r.axis];
          v = cur;
        }
        if (r.prop == Prop::Position)
          t->SetPosition(v);
        else if (r.prop == Prop::LocalPosition)
          t->SetLocalPosition(v);
        else
          t->SetLocalScale(v);
        break;
      }
      case Prop::Rotation: t->SetRotation(Slerp(r.qFrom, r.qTo, p)); break;
      case Prop::LocalRotation: t->SetLocalRotation(Slerp(r.qFrom, r.qTo, p)); break;
      case Prop::RotationEuler: t->SetEulerAngles(glm::vec3(Mix(r.from, r.to, p))); break;
      case Prop::LocalRotationEuler: t->SetLocalEulerAngles(glm::vec3(Mix(r.from, r.to, p))); break;
      case Prop::LocalRotationPunch:
        // Scaling the angles before building the quaternion makes the swing follow p directly: an
        // offset of 40 at p = 0.5 turns by 20, and a negative p turns the other way.
        t->SetLocalRotation(r.qFrom * QuatFromEuler(glm::vec3(r.to) * p));
        break;
      case Prop::Value: {
        const glm::vec4 v = Mix(r.from, r.to, p);
        std::visit(
            [&r, &v](auto& io) {
              using IoT = std::decay_t<decltype(io)>;
              if constexpr (std::is_same_v<IoT, Io<glm::vec4>>) {
                // Takes the current colour and replaces only its alpha, so colour changes made
                // elsewhere during the tween survive.
                if (r.alphaOnly) {
                  glm::vec4 c = io.get ? io.get() : v;
                  c.a = v.a;
                  io.set(c);
                  return;
                }
              }
              if constexpr (!std::is_same_v<IoT, std::monostate>) {
                using T = std::decay_t<decltype(io.get())>;
                io.set(FromVec4<T>(v));
              }
            },
            r.io);
        break;
      }
    }
  }

  // Only a reset of the engine rewinds the frame count; tweens from before it belong to a world
  // that is gone, and their setters may point into it.
  void ForgetIfRewound() {
    const std::int64_t frame = Time::FrameCount();
    // Going from frame 500 to frame 3 marks the listed tweens dead without calling their
    // callbacks.
    if (frame < lastFrame_)
      for (std::uint32_t id : active_) records_[id].state = State::Dead;
    lastFrame_ = frame;
  }

  // Walks by index, not by iterator, because a callback may start tweens and make active_
  // reallocate. Dead records keep their place until Sweep, so positions do not shift during the
  // loop. The order of the checks matters: a vanished target ends the tween before its callbacks,
  // getter or setter can run.
  void Advance() {
    ForgetIfRewound();
    const float gameDt = Time::DeltaTime();
    const float realDt = Time::UnscaledDeltaTime();
    // Tweens made by callbacks below join the list but first move in the next frame.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Record& r = records_[active_[i]];
      const std::uint32_t gen = r.generation;
      if (r.state == State::Dead) continue;
      if (!TargetAlive(r)) {
        r.state = State::Dead;
        continue;
      }
      if (r.state == State::Completing) {
        r.state = State::Dead;
        r.onComplete();
        continue;
      }
      float dt = r.realTime ? realDt : gameDt;
      if (r.delayLeft > 0.f) {
        r.delayLeft -= dt;
        if (r.delayLeft > 0.f) continue;
        // With 0.25 s of delay left and a frame of 0.5 s, delayLeft becomes -0.25 and the
        // remaining 0.25 s plays now.
        dt = -r.delayLeft;  // the part of the frame past the delay already plays
        r.delayLeft = 0.f;
      }
      if (!r.started) {
        Capture(r);
        r.started = true;
        if (r.onStart) {
          r.onStart();
          if (!StillRunning(r, gen)) continue;
        }
      }
      Step(r, gen, dt);
    }
    Sweep();
  }

  // Moves the clock, folds whole cycles away, applies one value and then calls onUpdate and, on
  // the last step, onComplete. A long frame may cover several cycles but still writes a single
  // value.
  void Step(Record& r, std::uint32_t gen, float dt) {
    r.elapsed += dt;
    bool finished = false;
    // Handled first because the branches below divide by the duration. It finishes at once even
    // with endless loops.
    if (r.duration <= 0.f) {
      finished = true;
    } else if (r.elapsed >= r.duration) {
      const double cycles = std::floor(r.elapsed / r.duration);
      // With a duration of 0.5 and 3 loops, cycle 2 at elapsed 0.5 gives 2 + 1 >= 3 and finishes.
      // Endless loops are stored as -1 and never pass the first test.
      if (r.loops >= 0 && static_cast<double>(r.cycle) + cycles >= static_cast<double>(r.loops)) {
        finished = true;
      } else {
        r.cycle += static_cast<std::int64_t>(cycles);
        // Keeps the remainder so looping does not drift: at duration 1, elapsed 2.25 adds 2 to
        // cycle and leaves 0.25.
        r.elapsed -= cycles * r.duration;
      }
    }
    float p;
    if (finished) {
      p = FinalProgress(r);
    } else {
      p = static_cast<float>(r.elapsed / r.duration);
      // Odd cycles run backwards: 0.25 into cycle 1 becomes 0.75. Mirroring before the ease makes
      // the way back retrace the same curve.
      if (r.loopType == LoopType::Yoyo && (r.cycle & 1)) p = 1.f - p;
    }
    Apply(r, Eased(r, p));
    if (!StillRunning(r, gen)) return;  // a setter may kill its own tween or destroy the target
    if (r.onUpdate) {
      r.onUpdate();
      if (!StillRunning(r, gen)) return;
    }
    if (finished) {
      // Marked before the callback, so inside onComplete the handle already reads as inactive and
      // another kill does nothing.
      r.state = State::Dead;
      if (r.onComplete) r.onComplete();
    }
  }

  // Frees dead records here, where no callback of theirs can still be running.
  void Sweep() {
    // keep never passes i, so survivors are packed in place and keep their order.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
      const std::uint32_t id = active_[i];
      Record& r = records_[id];
      if (r.state == State::Dead) {
        Recycle(r);
        free_.push_back(id);
      } else {
        active_[keep++] = id;
      }
    }
    active_.resize(keep);
  }

  // The reset drops the callbacks, getter and setter along with whatever they captured. Raising
  // the generation makes old handles fail in Find; on wrap-around it skips 0, the mark of an empty
  // handle.
  static void Recycle(Record& r) {
    Curve curve = std::move(r.curve);  // keeps its storage for the next curve ease
    const std::uint32_t gen = r.generation + 1;
    r = Record{};
    r.generation = gen == 0 ? 1 : gen;
    r.curve = std::move(curve);
  }

  std::deque<Record> records_;  // a deque: growing it from a callback leaves references valid
  std::vector<std::uint32_t> active_;
  std::vector<std::uint32_t> free_;
  std::int64_t lastFrame_ = 0;
};

namespace {

// Returns null and leaves out untouched if the transform or duration is refused, so callers return
// an empty handle. Binding to the game object ends the tween when that object goes. The record is
// already Active, and the caller must fill in its end value before the next Advance.
Record* NewTransformTween(Tween& out, TweenTransform tt, Prop prop, const char* op, float duration) {
  ENGINE_CHECK_RETURN(tt.transform, nullptr,
                      std::string("Tween::") + op + ": no transform; pass the transform of a live object");
  if (!ValidDuration(duration, op)) return nullptr;
  Record* r = nullptr;
  out = TweenSystem::Instance().New(r);
  r->prop = prop;
  r->duration = duration;
  r->transform = tt.transform;
  r->target = tt.transform->gameObject();
  r->hasTarget = true;
  return r;
}

// Sets no target, so the tween runs until it finishes or is killed unless SetTarget binds it.
// ValueFrom passes a null getter and sets fromGiven, which keeps Capture from looking for a start;
// ValueTo leaves the start to the getter.
template <class T>
Record* NewValueTween(Tween& out, Tween::Getter<T> get, Tween::Setter<T> set, const char* op, float duration) {
  ENGINE_CHECK_RETURN(set, nullptr,
                      std::string("Tween::") + op + ": no setter; pass a function that applies the value");
  if (!ValidDuration(duration, op)) return nullptr;
  Record* r = nullptr;
  out = TweenSystem::Instance().New(r);
  r->prop = Prop::Value;
  r->duration = duration;
  r->io = Io<T>{std::move(get), std::move(set)};
  return r;
}

template <class T>
Tween ValueFrom(const T& from, const T& to, float duration, Tween::Setter<T> set, const char* op) {
  Tween t;
  if (Record* r = NewValueTween<T>(t, nullptr, std::move(set), op, duration)) {
    r->from = ToVec4(from);
    r->to = ToVec4(to);
    r->fromGiven = true;
  }
  return t;
}

template <class T>
Tween ValueTo(Tween::Getter<T> get, Tween::Setter<T> set, const T& to, float duration, const char* op) {
  ENGINE_CHECK_RETURN(get, Tween{},
                      std::string("Tween::") + op + ": no getter; pass one, or use the form with a start value");
  Tween t;
  if (Record* r = NewValueTween<T>(t, std::move(get), std::move(set), op, duration)) r->to = ToVec4(to);
  return t;
}

// Being relative, the end is start plus punch, so Mix yields start + punch * p: start 10, punch 4
// and p = -0.5 give 8. The return to the start comes from the Punch ease alone; a later SetEase to
// OutQuad would leave the value at the offset.
void MakePunch(Record* r, const glm::vec4& punch, int vibrato, float elasticity) {
  r->to = punch;
  r->relative = true;
  r->ease = Ease::Punch;
  r->easeParam = static_cast<float>(vibrato);
  r->easeParam2 = elasticity;
}

Tween MoveAll(TweenTransform t, Prop prop, const glm::vec3& to, float d, const char* op) {
  Tween h;
  if (Record* r = NewTransformTween(h, t, prop, op, d)) r->to = ToVec4(to);
  return h;
}

Tween MoveAxis(TweenTransform t, Prop prop, int axis, float to, float d, const char* op) {
  Tween h;
  if (Record* r = NewTransformTween(h, t, prop, op, d)) {
    r->axis = static_cast<std::int8_t>(axis);
    r->to[axis] = to;
  }
  return h;
}

// Beyond360 mixes the angles as plain numbers, so two full turns are really travelled. A
// quaternion cannot tell full turns from none, and the other branch takes the shorter arc.
Tween RotateEuler(TweenTransform t, bool local, const glm::vec3& euler, float d, RotateMode mode, const char* op) {
  Tween h;
  if (mode == RotateMode::Beyond360) {
    if (Record* r = NewTransformTween(h, t, local ? Prop::LocalRotationEuler : Prop::RotationEuler, op, d))
      r->to = ToVec4(euler);
  } else if (Record* r = NewTransformTween(h, t, local ? Prop::LocalRotation : Prop::Rotation, op, d)) {
    r->qTo = QuatFromEuler(euler);
  }
  return h;
}

// Normalised because slerp expects unit quaternions.
Tween RotateQuat(TweenTransform t, bool local, const glm::quat& q, float d, const char* op) {
  Tween h;
  if (Record* r = NewTransformTween(h, t, local ? Prop::LocalRotation : Prop::Rotation, op, d))
    r->qTo = glm::normalize(q);
  return h;
}

}  // namespace

Tween Tween::Move(TweenTransform t, const glm::vec3& to, float d) { return MoveAll(t, Prop::Position, to, d, "Move"); }
Tween Tween::MoveX(TweenTransform t, float to, float d) { return MoveAxis(t, Prop::Position, 0, to, d, "MoveX"); }
Tween Tween::MoveY(TweenTransform t, float to, float d) { return MoveAxis(t, Prop::Position, 1, to, d, "MoveY"); }
Tween Tween::MoveZ(TweenTransform t, float to, float d) { return MoveAxis(t, Prop::Position, 2, to, d, "MoveZ"); }
Tween Tween::LocalMove(TweenTransform t, const glm::vec3& to, float d) {
  return MoveAll(t, Prop::LocalPosition, to, d, "LocalMove");
}
Tween Tween::LocalMoveX(TweenTransform t, float to, float d) {
  return MoveAxis(t, Prop::LocalPosition, 0, to, d, "LocalMoveX");
}
Tween Tween::LocalMoveY(TweenTransform t, float to, float d) {
  return MoveAxis(t, Prop::LocalPosition, 1, to, d, "LocalMoveY");
}
Tween Tween::LocalMoveZ(TweenTransform t, float to, float d) {
  return MoveAxis(t, Prop::LocalPosition, 2, to, d, "LocalMoveZ");
}
Tween Tween::Rotate(TweenTransform t, const glm::vec3& euler, float d, RotateMode mode) {
  return RotateEuler(t, false, euler, d, mode, "Rotate");
}
Tween Tween::Rotate(TweenTransform t, const glm::quat& to, float d) { return RotateQuat(t, false, to, d, "Rotate"); }
Tween Tween::LocalRotate(TweenTransform t, const glm::vec3& euler, float d, RotateMode mode) {
  return RotateEuler(t, true, euler, d, mode, "LocalRotate");
}
Tween Tween::LocalRotate(TweenTransform t, const glm::quat& to, float d) {
  return RotateQuat(t, true, to, d, "LocalRotate");
}
Tween Tween::Scale(TweenTransform t, const glm::vec3& to, float d) {
  return MoveAll(t, Prop::LocalScale, to, d, "Scale");
}
Tween Tween::Scale(TweenTransform t, float uniform, float d) {
  return MoveAll(t, Prop::LocalScale, glm::vec3(uniform), d, "Scale");
}

Tween Tween::PunchPosition(TweenTransform t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
  Tween h;
  if (Record* r = NewTransformTween(h, t, Prop::LocalPosition, "PunchPosition", d))
    MakePunch(r, ToVec4(punch), vibrato, elasticity);
  return h;
}
Tween Tween::PunchRotation(TweenTransform t, const glm::vec3& euler, float d, int vibrato, float elasticity) {
  Tween h;
  if (Record* r = NewTransformTween(h, t, Prop::LocalRotationPunch, "PunchRotation", d))
    MakePunch(r, ToVec4(euler), vibrato, elasticity);
  return h;
}
Tween Tween::PunchScale(TweenTransform t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
  Tween h;
  if (Record* r = NewTransformTween(h, t, Prop::LocalScale, "PunchScale", d))
    MakePunch(r, ToVec4(punch), vibrato, elasticity);
  return h;
}

Tween Tween::Float(float from, float to, float d, Setter<float> set) {
  return ValueFrom<float>(from, to, d, std::move(set), "Float");
}
Tween Tween::Float(Getter<float> get, Setter<float> set, float to, float d) {
  return ValueTo<float>(std::move(get), std::move(set), to, d, "Float");
}
Tween Tween::Vector2(const glm::vec2& from, const glm::vec2& to, float d, Setter<glm::vec2> set) {
  return ValueFrom<glm::vec2>(from, to, d, std::move(set), "Vector2");
}
Tween Tween::Vector2(Getter<glm::vec2> get, Setter<glm::vec2> set, const glm::vec2& to, float d) {
  return ValueTo<glm::vec2>(std::move(get), std::move(set), to, d, "Vector2");
}
Tween Tween::Vector3(const glm::vec3& from, const glm::vec3& to, float d, Setter<glm::vec3> set) {
  return ValueFrom<glm::vec3>(from, to, d, std::move(set), "Vector3");
}
Tween Tween::Vector3(Getter<glm::vec3> get, Setter<glm::vec3> set, const glm::vec3& to, float d) {
  return ValueTo<glm::vec3>(std::move(get), std::move(set), to, d, "Vector3");
}
Tween Tween::Color(const glm::vec4& from, const glm::vec4& to, float d, Setter<glm::vec4> set) {
  return ValueFrom<glm::vec4>(from, to, d, std::move(set), "Color");
}
Tween Tween::Color(Getter<glm::vec4> get, Setter<glm::vec4> set, const glm::vec4& to, float d) {
  return ValueTo<glm::vec4>(std::move(get), std::move(set), to, d, "Color");
}
Tween Tween::Alpha(Getter<glm::vec4> get, Setter<glm::vec4> set, float to, float d) {
  Tween h = ValueTo<glm::vec4>(std::move(get), std::move(set), glm::vec4(0.f, 0.f, 0.f, to), d, "Alpha");
  // A refused tween leaves h empty, and Find then returns null. The flag is set before the first
  // Advance, so the zeros passed as red, green and blue are never written.
  if (Record* r = TweenSystem::Instance().Find(h)) r->alphaOnly = true;
  return h;
}
Tween Tween::Punch(Getter<glm::vec2> get, Setter<glm::vec2> set, const glm::vec2& punch, float d, int vibrato,
                   float elasticity) {
  Tween h = ValueTo<glm::vec2>(std::move(get), std::move(set), punch, d, "Punch");
  if (Record* r = TweenSystem::Instance().Find(h)) MakePunch(r, ToVec4(punch), vibrato, elasticity);
  return h;
}
Tween Tween::Punch(Getter<glm::vec3> get, Setter<glm::vec3> set, const glm::vec3& punch, float d, int vibrato,
                   float elasticity) {
  Tween h = ValueTo<glm::vec3>(std::move(get), std::move(set), punch, d, "Punch");
  if (Record* r = TweenSystem::Instance().Find(h)) MakePunch(r, ToVec4(punch), vibrato, elasticity);
  return h;
}

Tween& Tween::SetTarget(Object* target) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) {
    ENGINE_CHECK_RETURN_WARN(r->prop == Prop::Value, *this,
                             "Tween::SetTarget: a transform tween is bound to its transform's object; ignored - "
                             "destroy that object to end it, or bind a value tween");
    // Once bound, the tween ends with the object and KillTweens and IsTweening can find it; null
    // undoes the binding.
    r->target = target;
    r->hasTarget = target != nullptr;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) {
    r->useCurve = false;
    r->ease = ease;
    // Both parameters are reset because their meaning depends on the ease: a swing count left over
    // from Punch would be read as overshoot by a back ease.
    r->easeParam = ease == Ease::Punch ? static_cast<float>(kPunchVibrato) : kBackOvershoot;
    r->easeParam2 = kPunchElasticity;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) {
    r->useCurve = false;
    r->ease = ease;
    r->easeParam = std::isfinite(overshoot) ? overshoot : kBackOvershoot;
  }
  return *this;
}

Tween& Tween::SetEase(const Curve& curve) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) {
    ENGINE_CHECK_RETURN_WARN(!curve.Empty(), *this,
                             "Tween::SetEase: the curve has no keys; the tween keeps its ease - give the curve keys");
    r->curve = curve;
    r->useCurve = true;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) {
    // The delay is counted down before the start is captured, so once the tween has started there
    // is nothing left to postpone.
    if (r->started) return *this;
    r->delayLeft = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) {
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // After the start, Capture has already turned the end into its final value, and changing the
  // flag would have no effect.
  if (Record* r = TweenSystem::Instance().FindActive(*this); r && !r->started) r->relative = relative;
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  // Chooses the unscaled frame time for the delay as well as for the movement.
  if (Record* r = TweenSystem::Instance().FindActive(*this)) r->realTime = realTime;
  return *this;
}

Tween& Tween::OnStart(Callback fn) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) r->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(Callback fn) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) r->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(Callback fn) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) r->onComplete = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  if (Record* r = TweenSystem::Instance().FindActive(*this)) TweenSystem::Instance().Kill(*r, complete);
}

bool Tween::IsActive() const {
  const Record* r = TweenSystem::Instance().FindActive(*this);
  // The record stays Active until the next Advance notices that its target is gone, so the target
  // is checked here too.
  return r && TweenSystem::TargetAlive(*r);
}

int Tween::KillTweens(const Object* target, bool complete) {
  if (!target) return 0;
  const auto ofTarget = [target](const Record& r) { return r.hasTarget && r.target.Get() == target; };
  return TweenSystem::Instance().KillWhere(ofTarget, complete);
}

// Goes through the game object because that is what transform tweens are bound to; value tweens
// bound to the same object by SetTarget are killed as well.
int Tween::KillTweens(const Transform* transform, bool complete) {
  return transform ? KillTweens(static_cast<const Object*>(transform->gameObject()), complete) : 0;
}

bool Tween::IsTweening(const Object* target) {
  if (!target) return false;
  return TweenSystem::Instance().Any([target](const Record& r) { return r.hasTarget && r.target.Get() == target; });
}

// Values stay where they are and no onComplete is owed for the tweens killed here. Those already
// in Completing are not matched and still deliver theirs.
int Tween::KillAll() {
  return TweenSystem::Instance().KillWhere([](const Record&) { return true; }, false);
}

int Tween::ActiveCount() { return TweenSystem::Instance().CountActive(); }

void Tween::Reserve(int count) { TweenSystem::Instance().Reserve(count); }

}  // namespace engine
