#pragma once
// Clips: named keyframe data for the bones under an animated object, plus timed events.
// Clips ship as JSON under assets/animations/ and are shared, immutable, between players.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/keyframe_curve.h"

namespace engine {

// Delivered to the components of the animated object that handle `name`.
struct AnimationEvent {
  float normalizedTime = 0.f;  // 0..1 of the clip's length
  std::string name;
  int intParameter = 0;
};

// Curves of one bone, by path from the animated object ("Hips/Spine"); "" is the object itself.
// An empty curve leaves that part of the bone to whoever else moves it.
struct BoneTrack {
  std::string path;
  Vec3Curve position;
  RotationCurve rotation;
  Vec3Curve scale;
};

struct AnimationClip {
  std::string name;
  float length = 1.f;  // seconds, > 0
  bool loop = false;
  std::vector<BoneTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time

  BoneTrack& Track(std::string_view path);  // finds or adds
  void AddEvent(float normalizedTime, std::string eventName, int intParameter = 0);
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

// Reads one clip document. Bad members are reported (with `source` and the member) and skipped;
// a document without a usable name, length or any track or event gives nullopt.
std::optional<AnimationClip> ParseAnimationClip(std::string_view json, std::string_view source);

// The shared clip set: clips load once from assets/animations/<name>.json on first use.
class AnimationClips {
 public:
  // nullptr (and a logged error) when the clip is missing or unreadable; a failure is not retried.
  static ClipPtr Get(std::string_view name);
  // Procedural clips and tests; replaces a clip of the same name for later lookups.
  static ClipPtr Add(AnimationClip clip);
  static void Clear();
};

}  // namespace engine
