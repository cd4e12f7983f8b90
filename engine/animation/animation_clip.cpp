#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/scene/transform.h"

namespace engine {

BoneTrack& AnimationClip::Track(std::string_view path) {
  for (auto& t : tracks)
    if (t.path == path) return t;
  tracks.push_back(BoneTrack{std::string(path), {}, {}, {}});
  return tracks.back();
}

void AnimationClip::AddEvent(float normalizedTime, std::string eventName, int intParameter) {
  AnimationEvent e{std::clamp(normalizedTime, 0.f, 1.f), std::move(eventName), intParameter};
  auto it = std::upper_bound(events.begin(), events.end(), e.normalizedTime,
                             [](float t, const AnimationEvent& ev) { return t < ev.normalizedTime; });
  events.insert(it, std::move(e));
}

namespace {

using nlohmann::json;

constexpr std::size_t kMaxDocumentBytes = 1 << 20;
constexpr int kMaxDepth = 16;

bool IsFinite(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// One key row: [time, x, y, z].
bool ReadKeyRow(const json& row, float& time, glm::vec3& v) {
  if (!row.is_array() || row.size() != 4) return false;
  for (const auto& n : row)
    if (!IsFinite(n) || std::fabs(n.get<double>()) > 1e6) return false;
  time = row[0].get<float>();
  v = {row[1].get<float>(), row[2].get<float>(), row[3].get<float>()};
  return true;
}

std::optional<KeyInterpolation> InterpolationByName(std::string_view s) {
  if (s == "hermite") return KeyInterpolation::Hermite;
  if (s == "linear") return KeyInterpolation::Linear;
  if (s == "step") return KeyInterpolation::Step;
  return std::nullopt;
}

class ClipReader {
 public:
  explicit ClipReader(std::string_view source) : source_(source) {}

  std::optional<AnimationClip> Read(std::string_view text) {
    if (text.size() > kMaxDocumentBytes) return Fail(fmt::format("is larger than {} bytes", kMaxDocumentBytes));
    json doc;
    try {
      bool tooDeep = false;
      doc = json::parse(
          text,
          [&](int depth, json::parse_event_t ev, json&) {
            if ((ev == json::parse_event_t::object_start || ev == json::parse_event_t::array_start) &&
                depth > kMaxDepth)
              tooDeep = true;
            return !tooDeep;
          },
          true);
      if (tooDeep) return Fail(fmt::format("is nested deeper than {} levels", kMaxDepth));
    } catch (const json::exception& e) {
      return Fail(std::string("is not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) return Fail("must be a JSON object");

    AnimationClip clip;
    if (auto it = doc.find("name"); it != doc.end() && it->is_string() && !it->get<std::string>().empty()) {
      clip.name = it->get<std::string>();
    } else {
      return Fail("needs a non-empty string \"name\"");
    }
    if (auto it = doc.find("length"); it != doc.end() && IsFinite(*it) && it->get<double>() > 0.0 &&
                                      it->get<double>() < 3600.0) {
      clip.length = it->get<float>();
    } else {
      return Fail("needs a \"length\" in seconds above 0");
    }
    if (auto it = doc.find("loop"); it != doc.end()) {
      if (it->is_boolean()) {
        clip.loop = it->get<bool>();
      } else {
        Warn("\"loop\" must be true or false; the clip does not loop");
      }
    }
    KeyInterpolation defaultInterp = KeyInterpolation::Hermite;
    if (auto it = doc.find("interpolation"); it != doc.end()) ReadInterpolation(*it, "interpolation", defaultInterp);

    if (auto it = doc.find("tracks"); it != doc.end()) {
      if (!it->is_array()) {
        Warn("\"tracks\" must be a list; no bone is animated");
      } else {
        for (std::size_t i = 0; i < it->size(); ++i) ReadTrack((*it)[i], i, clip, defaultInterp);
      }
    }
    if (auto it = doc.find("events"); it != doc.end()) {
      if (!it->is_array()) {
        Warn("\"events\" must be a list; the clip has no events");
      } else {
        for (std::size_t i = 0; i < it->size(); ++i) ReadEvent((*it)[i], i, clip);
      }
    }
    if (clip.tracks.empty() && clip.events.empty()) return Fail("has no usable track or event");
    return clip;
  }

 private:
  std::optional<AnimationClip> Fail(const std::string& why) {
    Log::Error(fmt::format("Animation clip {} {}; the clip is not loaded", source_, why));
    return std::nullopt;
  }
  void Warn(const std::string& what) { Log::Warning(fmt::format("Animation clip {}: {}", source_, what)); }

  void ReadInterpolation(const json& j, std::string_view where, KeyInterpolation& out) {
    std::optional<KeyInterpolation> v;
    if (j.is_string()) v = InterpolationByName(j.get<std::string>());
    if (v) {
      out = *v;
    } else {
      Warn(fmt::format("{} must be \"hermite\", \"linear\" or \"step\"; keeping the default", where));
    }
  }

  template <class Curve, class Convert>
  void ReadCurve(const json& track, const char* member, const std::string& where, float length, Curve& curve,
                 Convert convert) {
    auto it = track.find(member);
    if (it == track.end()) return;
    if (!it->is_array()) {
      Warn(fmt::format("{}.{} must be a list of [time, x, y, z]; skipped", where, member));
      return;
    }
    for (std::size_t k = 0; k < it->size(); ++k) {
      float t;
      glm::vec3 v;
      if (!ReadKeyRow((*it)[k], t, v)) {
        Warn(fmt::format("{}.{}[{}] must be [time, x, y, z] of finite numbers; key skipped", where, member, k));
        continue;
      }
      if (t < 0.f || t > length) {
        Warn(fmt::format("{}.{}[{}] time {} lies outside 0..{}; clamped", where, member, k, t, length));
        t = std::clamp(t, 0.f, length);
      }
      curve.AddKey(t, convert(v));
    }
  }

  void ReadTrack(const json& j, std::size_t index, AnimationClip& clip, KeyInterpolation defaultInterp) {
    const std::string where = fmt::format("tracks[{}]", index);
    if (!j.is_object()) {
      Warn(where + " must be an object; skipped");
      return;
    }
    auto p = j.find("path");
    if (p == j.end() || !p->is_string()) {
      Warn(where + " needs a string \"path\" (\"\" for the object itself); skipped");
      return;
    }
    BoneTrack track;
    track.path = p->get<std::string>();
    KeyInterpolation interp = defaultInterp;
    if (auto it = j.find("interpolation"); it != j.end()) ReadInterpolation(*it, where + ".interpolation", interp);
    track.position.SetInterpolation(interp);
    track.rotation.SetInterpolation(interp);
    track.scale.SetInterpolation(interp);
    auto same = [](const glm::vec3& v) { return v; };
    ReadCurve(j, "position", where, clip.length, track.position, same);
    // Rotations are authored as Euler degrees, the way scene tools show them.
    ReadCurve(j, "rotation", where, clip.length, track.rotation, [](const glm::vec3& v) { return QuatFromEuler(v); });
    ReadCurve(j, "scale", where, clip.length, track.scale, same);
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

  void ReadEvent(const json& j, std::size_t index, AnimationClip& clip) {
    const std::string where = fmt::format("events[{}]", index);
    if (!j.is_object()) {
      Warn(where + " must be an object; skipped");
      return;
    }
    auto n = j.find("name");
    auto t = j.find("normalizedTime");
    if (n == j.end() || !n->is_string() || n->get<std::string>().empty() || t == j.end() || !IsFinite(*t)) {
      Warn(where + " needs a \"name\" and a numeric \"normalizedTime\"; skipped");
      return;
    }
    float time = t->get<float>();
    if (time < 0.f || time > 1.f) {
      Warn(fmt::format("{} normalizedTime {} lies outside 0..1; clamped", where, time));
      time = std::clamp(time, 0.f, 1.f);
    }
    int param = 0;
    if (auto p = j.find("int"); p != j.end()) {
      const bool fits = p->is_number_unsigned()  ? p->get<std::uint64_t>() <= INT32_MAX
                        : p->is_number_integer() ? p->get<std::int64_t>() >= INT32_MIN && p->get<std::int64_t>() <= INT32_MAX
                                                 : false;
      if (fits) {
        param = static_cast<int>(p->get<std::int64_t>());
      } else {
        Warn(where + ".int must be a whole number; 0 is used");
      }
    }
    clip.AddEvent(time, n->get<std::string>(), param);
  }

  std::string source_;
};

bool IsPlainClipName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::map<std::string, ClipPtr, std::less<>>& Library() {
  static std::map<std::string, ClipPtr, std::less<>> clips;
  return clips;
}

}  // namespace

std::optional<AnimationClip> ParseAnimationClip(std::string_view json, std::string_view source) {
  return ClipReader(source).Read(json);
}

ClipPtr AnimationClips::Get(std::string_view name) {
  auto& lib = Library();
  if (auto it = lib.find(name); it != lib.end()) return it->second;
  // The name becomes a file name: only plain names may reach the asset folder.
  if (!IsPlainClipName(name)) {
    Log::Error(fmt::format("AnimationClips: \"{}\" is not a clip name (letters, digits, '_' and '-' only)", name));
    return nullptr;
  }
  const std::string rel = fmt::format("animations/{}.json", name);
  ClipPtr result;
  if (auto text = ReadAssetText(rel)) {
    if (auto clip = ParseAnimationClip(*text, rel)) {
      if (clip->name != name) {
        Log::Warning(fmt::format("Animation clip {} calls itself \"{}\"; it is known as \"{}\"", rel, clip->name, name));
        clip->name = std::string(name);
      }
      result = std::make_shared<const AnimationClip>(std::move(*clip));
    }
  }
  lib.emplace(std::string(name), result);
  return result;
}

ClipPtr AnimationClips::Add(AnimationClip clip) {
  auto ptr = std::make_shared<const AnimationClip>(std::move(clip));
  Library()[ptr->name] = ptr;
  return ptr;
}

void AnimationClips::Clear() { Library().clear(); }

}  // namespace engine
