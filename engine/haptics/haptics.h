#pragma once
// The haptics facility: named feedback patterns. Each one played is reported in the trace
// ({"event":"haptic","pattern":"medium"}); on a desktop a game controller rumbles if present.
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

enum class HapticPattern {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact
};

// Trace names: selection, success, warning, failure, light, medium, heavy, rigid, soft.
const char* HapticName(HapticPattern p);
std::optional<HapticPattern> HapticFromName(std::string_view name);

class Haptics {
 public:
  static void Play(HapticPattern p);
  // Off: nothing is played or reported.
  static void SetEnabled(bool on) { enabled_ = on; }
  static bool Enabled() { return enabled_; }
  // Where rumbles go (low and high motor strength 0..1, milliseconds); nullptr: nowhere.
  using Device = std::function<void(float low, float high, int milliseconds)>;
  static void SetDevice(Device device);
  static int PlayedCount() { return played_; }

 private:
  static inline bool enabled_ = true;
  static inline int played_ = 0;
};

}  // namespace engine
