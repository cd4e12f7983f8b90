/*
 * Turns preset JSON into checked colours and puts one preset at a time on the sky camera, the
 * scene fog and the decor. Both readers pass through RawPreset and ToColor, so they accept the
 * same colours. SetPreset picks an index, stores it with a copy of its colours, then calls
 * NewColors, which works from that copy alone; editing _presetColors therefore shows nothing until
 * the next pick.
 */
#include "game/progression/preset_manager.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "game/level/level_manager.h"
#include "game/progression/decor_manager.h"

namespace game {
namespace {

// Channels stay plain lists here so that their count and range can be checked before a Color is
// built; a list left empty fails that check.
struct RawPreset {
  std::vector<float> top, bottom, fogColor;
  void Read(engine::JsonReader& r) {
    r.Read("top", top);
    r.Read("bottom", bottom);
    r.Read("fogColor", fogColor);
  }
};

std::optional<engine::Color> ToColor(const std::vector<float>& v) {
  if (v.size() != 3 && v.size() != 4) return std::nullopt;
  // The range test is negated so that NaN, which fails every comparison, is rejected as well.
  for (float c : v)
    if (!(c >= 0.f && c <= 1.f)) return std::nullopt;
  return engine::Color(v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.f);
}

// Three decimals: enough to tell presets apart, and the trace stays readable.
double Round3(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }
nlohmann::json ColorJson(const engine::Color& c) { return {Round3(c.r), Round3(c.g), Round3(c.b), Round3(c.a)}; }

}  // namespace

// Each colour is taken on its own: a bad one leaves that member as it was and the other two still
// load, whereas ParsePresetColors drops the whole preset.
void TwoColors::Read(engine::JsonReader& r) {
  RawPreset raw;
  raw.Read(r);
  if (auto c = ToColor(raw.top)) top = *c;
  if (auto c = ToColor(raw.bottom)) bottom = *c;
  if (auto c = ToColor(raw.fogColor)) fogColor = *c;
}

std::vector<TwoColors> ParsePresetColors(std::string_view text, std::string_view owner) {
  std::vector<RawPreset> raw;
  if (!engine::ReadJsonText(text, owner, raw)) return {};
  std::vector<TwoColors> out;
  // The warning's number is the position in the source text, which differs from the result's index
  // once an entry is dropped: if entry 1 of three is bad, entry 2 ends up at index 1.
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto top = ToColor(raw[i].top);
    const auto bottom = ToColor(raw[i].bottom);
    const auto fog = ToColor(raw[i].fogColor);
    if (!top || !bottom || !fog) {
      engine::Log::Warning(std::string(owner) + ": preset " + std::to_string(i) +
                           " needs top, bottom and fogColor as three or four numbers in 0..1; leaving it out");
      continue;
    }
    out.push_back({*top, *bottom, *fog});
  }
  return out;
}

void PresetManager::SetPreset() {
  std::vector<int> candidates;
  // currentIndex_ starts at -1, so the first call can pick any preset; with a single preset, later
  // calls find no candidate.
  for (int i = 0; i < static_cast<int>(_presetColors.size()); ++i)
    if (i != currentIndex_) candidates.push_back(i);
  if (candidates.empty()) {
    // The colours stay, but a decor set that changed since the last level must still show.
    if (auto* decor = DecorManager::Instance()) {
      if (currentColors_)
        decor->UpdatePreset(*currentColors_);
      else
        decor->UpdateDecor();
    }
    return;
  }
  // The draw is a position in candidates and has to be mapped back: with four presets and 2
  // current, the candidates are 0, 1, 3, and drawing position 2 gives preset 3.
  currentIndex_ = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  currentColors_ = _presetColors[static_cast<std::size_t>(currentIndex_)];
  NewColors();
}

void PresetManager::NewColors() {
  if (!currentColors_) return;
  const TwoColors& c = *currentColors_;
  engine::Camera* sky = skyboxCamera.Get();
  if (!sky) sky = engine::Camera::Main();
  // Without any camera the fog and the decor still change.
  if (sky) {
    sky->skyTopColor = c.top;
    sky->skyBottomColor = c.bottom;
  }
  engine::RenderSettings::Current().fogColor = c.fogColor;
  if (auto* decor = DecorManager::Instance()) decor->UpdatePreset(c);
  engine::Trace::Emit("preset", {{"index", currentIndex_},
                                 {"top", ColorJson(c.top)},
                                 {"bottom", ColorJson(c.bottom)},
                                 {"fog", ColorJson(c.fogColor)}});
}


}  // namespace game
