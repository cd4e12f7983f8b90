/*
 * Turns JSON clip documents into immutable AnimationClip objects and keeps the shared ones in a
 * library keyed by name. Text is first read as written into plain Doc structs, then ClipReader
 * checks those and builds curves, dropping a bad key, track or event with a warning but refusing
 * the whole clip when its basics are wrong. AnimationClips::Get looks in the library first and
 * goes to the asset folder when the name is not there. Clips put in through Add share that
 * library, so later lookups find them without a file.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include <fmt/format.h>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/json/json_reader.h"
#include "engine/scene/transform.h"

namespace engine {

// The reference points into the tracks vector, so a later call that adds another track can leave
// it dangling. Finish with one track before asking for the next.
BoneTrack& AnimationClip::Track(std::string_view path) {
  for (auto& t : tracks)
    if (t.path == path) return t;
  tracks.push_back(BoneTrack{std::string(path), {}, {}, {}});
  return tracks.back();
}

void AnimationClip::AddEvent(float normalizedTime, std::string eventName, int intParameter) {
  AnimationEvent e{std::clamp(normalizedTime, 0.f, 1.f), std::move(eventName), intParameter};
  // upper_bound finds the place after events of equal time, so events that share a time stay in
  // the order they were added: with A and then B at 0.5, A comes first.
  auto it = std::upper_bound(events.begin(), events.end(), e.normalizedTime,
                             [](float t, const AnimationEvent& ev) { return t < ev.normalizedTime; });
  events.insert(it, std::move(e));
}

namespace {

// The document as written; checked and turned into curves below.
using KeyRows = std::vector<std::vector<float>>;

// A missing path and an empty one mean different things, since "" names the animated object
// itself. That is why hasPath is kept apart from the string.
struct TrackDoc {
  std::string path;
  bool hasPath = false;
  std::string interpolation;
  KeyRows position, rotation, scale;
  void Read(JsonReader& r) {
    hasPath = r.Read("path", path);
    r.Read("interpolation", interpolation);
    r.Read("position", position);
    r.Read("rotation", rotation);
    r.Read("scale", scale);
  }
};

struct EventDoc {
  std::string name;
  float normalizedTime = 0.f;
  bool hasTime = false;
  int intParameter = 0;
  void Read(JsonReader& r) {
    r.Read("name", name);
    hasTime = r.Read("normalizedTime", normalizedTime);
    r.Read("int", intParameter);
  }
};

struct ClipDoc {
  std::string name;
  float length = 0.f;
  bool loop = false;
  std::string interpolation;
  std::vector<TrackDoc> tracks;
  std::vector<EventDoc> events;
  void Read(JsonReader& r) {
    r.Read("name", name);
    r.Read("length", length);
    r.Read("loop", loop);
    r.Read("interpolation", interpolation);
    r.Read("tracks", tracks);
    r.Read("events", events);
  }
};

// The match is exact and case-sensitive. The nullopt for an unknown word lets the caller tell a
// misspelling from a chosen mode and warn about it.
std::optional<KeyInterpolation> InterpolationByName(std::string_view s) {
  if (s == "hermite") return KeyInterpolation::Hermite;
  if (s == "linear") return KeyInterpolation::Linear;
  if (s == "step") return KeyInterpolation::Step;
  return std::nullopt;
}

// Problems have two grades here: Fail logs an error and gives up the clip, Warn reports one member
// and lets reading go on. Both put owner_ in front, so the message names the source.
class ClipReader {
 public:
  explicit ClipReader(std::string_view source) : owner_(fmt::format("Animation clip {}", source)) {}

  std::optional<AnimationClip> Read(std::string_view text) {
    JsonParseResult doc = ParseJson(text, owner_);
    ENGINE_CHECK_RETURN(doc, std::nullopt, doc.error + "; the clip is not loaded");
    if (!doc.value.is_object()) return Fail("must be a JSON object");
    ClipDoc in;
    ReadJsonDocument(doc.value, owner_, in);
    if (in.name.empty()) return Fail("needs a non-empty string \"name\"");
    // Written as a negated range so that NaN fails too. A positive length matters later, because
    // players divide by it.
    if (!(in.length > 0.f && in.length < 3600.f)) return Fail("needs a \"length\" in seconds above 0");

    AnimationClip clip;
    clip.name = in.name;
    clip.length = in.length;
    clip.loop = in.loop;
    // The mode falls back in steps: a track's own word, then the clip's, then hermite.
    const KeyInterpolation defaultInterp = Interpolation(in.interpolation, "interpolation", KeyInterpolation::Hermite);
    for (std::size_t i = 0; i < in.tracks.size(); ++i) ReadTrack(in.tracks[i], i, clip, defaultInterp);
    for (std::size_t i = 0; i < in.events.size(); ++i) ReadEvent(in.events[i], i, clip);
    // Tested last, because tracks and events that were listed may all have been skipped above.
    if (clip.tracks.empty() && clip.events.empty()) return Fail("has no usable track or event");
    return clip;
  }

 private:
  std::optional<AnimationClip> Fail(const std::string& why) {
    Log::Error(fmt::format("{}: {}; the clip is not loaded", owner_, why));
    return std::nullopt;
  }
  void Warn(const std::string& what) { Log::Warning(fmt::format("{}: {}", owner_, what)); }

  KeyInterpolation Interpolation(const std::string& name, std::string_view where, KeyInterpolation fallback) {
    if (name.empty()) return fallback;
    if (auto v = InterpolationByName(name)) return *v;
    Warn(fmt::format("{} must be \"hermite\", \"linear\" or \"step\"; keeping the default", where));
    return fallback;
  }

  // Converts and stores the rows of one curve; convert turns the three authored numbers into the
  // curve's value type. With a length of 2, the row [2.5, 0, 1, 0] is reported and stored at time
  // 2, while a row of three numbers is left out.
  template <class Curve, class Convert>
  void ReadCurve(const KeyRows& rows, const char* member, const std::string& where, float length, Curve& curve,
                 Convert convert) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const auto& row = rows[k];
      // A comparison with NaN is false, so this one bound rejects NaN and infinities along with
      // oversized values.
      const bool sane = row.size() == 4 && std::all_of(row.begin(), row.end(), [](float v) { return std::fabs(v) <= 1e6f; });
      if (!sane) {
        Warn(fmt::format("{}.{}[{}] must be [time, x, y, z] of finite numbers; key skipped", where, member, k));
        continue;
      }
      float t = row[0];
      if (t < 0.f || t > length) {
        Warn(fmt::format("{}.{}[{}] time {} lies outside 0..{}; clamped", where, member, k, t, length));
        t = std::clamp(t, 0.f, length);
      }
      curve.AddKey(t, convert(glm::vec3(row[1], row[2], row[3])));
    }
  }

  void ReadTrack(const TrackDoc& in, std::size_t index, AnimationClip& clip, KeyInterpolation defaultInterp) {
    const std::string where = fmt::format("tracks[{}]", index);
    if (!in.hasPath) {
      Warn(where + " needs a string \"path\" (\"\" for the object itself); skipped");
      return;
    }
    BoneTrack track;
    track.path = in.path;
    const KeyInterpolation interp = Interpolation(in.interpolation, where + ".interpolation", defaultInterp);
    track.position.SetInterpolation(interp);
    track.rotation.SetInterpolation(interp);
    track.scale.SetInterpolation(interp);
    auto same = [](const glm::vec3& v) { return v; };
    ReadCurve(in.position, "position", where, clip.length, track.position, same);
    // Rotations are authored as Euler degrees, the way scene tools show them.
    ReadCurve(in.rotation, "rotation", where, clip.length, track.rotation,
              [](const glm::vec3& v) { return QuatFromEuler(v); });
    ReadCurve(in.scale, "scale", where, clip.length, track.scale, same);
    // This comes before the search for repeats, so a track without usable keys does not claim its
    // path and a later track with the same path still counts.
    if (track.position.Empty() && track.rotation.Empty() && track.scale.Empty()) {
      Warn(where + " (" + track.path + ") has no keys; skipped");
      return;
    }
    for (const auto& t : clip.tracks) {
      if (t.path == track.path) {
        Warn(where + " repeats the path \"" + track.path + "\"; the later track is skipped");
        return;
      }
    }
    clip.tracks.push_back(std::move(track));
  }

  void ReadEvent(const EventDoc& in, std::size_t index, AnimationClip& clip) {
    const std::string where = fmt::format("events[{}]", index);
    if (in.name.empty() || !in.hasTime) {
      Warn(where + " needs a \"name\" and a numeric \"normalizedTime\"; skipped");
      return;
    }
    float time = in.normalizedTime;
    // AddEvent clamps as well, but silently. The check here exists to report the bad time with its
    // place in the document.
    if (time < 0.f || time > 1.f) {
      Warn(fmt::format("{} normalizedTime {} lies outside 0..1; clamped", where, time));
      time = std::clamp(time, 0.f, 1.f);
    }
    clip.AddEvent(time, in.name, in.intParameter);
  }

  std::string owner_;
};

// Slashes and dots are refused, so a name such as "../x" cannot lead out of the animations folder.
bool IsPlainClipName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// A function-local static is built on first use, so static initialisation order does not matter.
// std::less<> lets find take a string_view without building a string.
std::map<std::string, ClipPtr, std::less<>>& Library() {
  static std::map<std::string, ClipPtr, std::less<>> clips;
  return clips;
}

}  // namespace

std::optional<AnimationClip> ParseAnimationClip(std::string_view json, std::string_view source) {
  return ClipReader(source).Read(json);
}

// The lookup precedes the name check, so a clip registered through Add is found even if its name
// could not be a file name.
ClipPtr AnimationClips::Get(std::string_view name) {
  auto& lib = Library();
  if (auto it = lib.find(name); it != lib.end()) return it->second;
  // The name becomes a file name: only plain names may reach the asset folder.
  ENGINE_CHECK_RETURN(
      IsPlainClipName(name), nullptr,
      fmt::format("AnimationClips: \"{}\" is not a clip name (letters, digits, '_' and '-' only)", name));
  const std::string rel = fmt::format("animations/{}.json", name);
  ClipPtr result;
  if (auto text = ReadAssetText(rel)) {
    if (auto clip = ParseAnimationClip(*text, rel)) {
      // The requested name wins, which keeps the clip's own name equal to its key in the library.
      if (clip->name != name) {
        Log::Warning(fmt::format("Animation clip {} calls itself \"{}\"; it is known as \"{}\"", rel, clip->name, name));
        clip->name = std::string(name);
      }
      result = std::make_shared<const AnimationClip>(std::move(*clip));
    }
  }
  // A null result is stored too, and the find above then returns it without reading the file
  // again.
  lib.emplace(std::string(name), result);
  return result;
}

ClipPtr AnimationClips::Add(AnimationClip clip) {
  auto ptr = std::make_shared<const AnimationClip>(std::move(clip));
  // Holders of a replaced clip keep it alive through their own ClipPtr and go on with the old
  // data.
  Library()[ptr->name] = ptr;
  return ptr;
}

void AnimationClips::Clear() { Library().clear(); }

}  // namespace engine
