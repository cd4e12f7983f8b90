/*
 * Looks up rumble patterns in one table of trace names, motor strengths and lengths. Play counts a
 * pattern, reports it to the trace and then passes its table row to the installed device, in that
 * order.
 */
#include "engine/haptics/haptics.h"

#include <string>

#include "engine/core/trace_fields.h"

namespace engine {
namespace {
struct Shape {
  HapticPattern pattern;
  const char* name;
  float low, high;
  int ms;
};
// Rumble stand-ins for the phone patterns: impacts by weight, notifications as short buzzes.
constexpr Shape kShapes[] = {
    {HapticPattern::Selection, "selection", 0.0f, 0.25f, 15}, {HapticPattern::Success, "success", 0.3f, 0.5f, 60},
    {HapticPattern::Warning, "warning", 0.5f, 0.5f, 90},      {HapticPattern::Failure, "failure", 0.8f, 0.6f, 140},
    {HapticPattern::LightImpact, "light", 0.1f, 0.35f, 20},   {HapticPattern::MediumImpact, "medium", 0.4f, 0.5f, 35},
    {HapticPattern::HeavyImpact, "heavy", 0.9f, 0.6f, 50},    {HapticPattern::RigidImpact, "rigid", 0.2f, 0.9f, 25},
    {HapticPattern::SoftImpact, "soft", 0.5f, 0.1f, 45},
};
// Built on first use, so it is ready even if a device is set during static initialisation.
Haptics::Device& DeviceSlot() {
  static Haptics::Device d;
  return d;
}
}  // namespace

const char* HapticName(HapticPattern p) {
  for (const Shape& s : kShapes)
    if (s.pattern == p) return s.name;
  return "unknown";
}

std::optional<HapticPattern> HapticFromName(std::string_view name) {
  // The match is exact, case included: "light" is found, "Light" gives nullopt.
  for (const Shape& s : kShapes)
    if (name == s.name) return s.pattern;
  return std::nullopt;
}

void Haptics::SetDevice(Device device) { DeviceSlot() = std::move(device); }

void Haptics::Play(HapticPattern p) {
  if (!enabled_) return;
  ++played_;
  EmitTraced("haptic", [&] { return nlohmann::json{{"pattern", HapticName(p)}}; });
  // Tested only after counting and tracing, so a run without a device still reports the same
  // patterns.
  if (!DeviceSlot()) return;
  for (const Shape& s : kShapes)
    if (s.pattern == p) DeviceSlot()(s.low, s.high, s.ms);
}

}  // namespace engine
