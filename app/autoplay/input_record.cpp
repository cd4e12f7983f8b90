#include "app/autoplay/input_record.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/sdk/channel_sdk.h"

namespace app::autoplay {

void InputRecord::Add(double at, std::string command) { lines_.push_back("at " + FormatTime(at) + " " + command); }

std::string InputRecord::FormatTime(double at) {
  // The player takes a line when its time is within 1e-6 s of the frame's; six decimals round
  // by at most half of that, and frames are far more than that apart.
  return fmt::format("{:.6f}", at < 0.0 ? 0.0 : at);
}

std::string InputRecord::FormatNumber(float v) { return fmt::format("{}", v); }

std::string InputRecord::Text(const std::string& header) const {
  std::string out;
  std::size_t start = 0;
  while (start <= header.size() && !header.empty()) {
    const std::size_t nl = header.find('\n', start);
    out += "# " + header.substr(start, nl == std::string::npos ? std::string::npos : nl - start) + "\n";
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  for (const std::string& l : lines_) out += l + "\n";
  return out;
}

bool InputRecord::Write(const std::string& path, const std::string& header) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f << Text(header);
  if (!f) {
    engine::Log::Error("InputRecord: cannot write " + path + "; check the folder exists and is writable");
    return false;
  }
  return true;
}

void InputRecord::StartWatchingInput() {
  if (hook_) return;
  hook_ = engine::Engine::Instance().AddHook(engine::FramePhase::Input, [this] {
    const double at = engine::Time::GameTime();
    const double prev = lastAt_;
    lastAt_ = at;
    // A full-screen advert takes every touch for its close button; the replay, which has no
    // overlay, is told when the advert closed instead: in the frame before this one.
    const bool advert = game::ADManager::Instance().Current().has_value();
    if (advertPlaying_ && !advert) Add(prev, "advert close");
    advertPlaying_ = advert;
    if (advert) return;
    const glm::vec2 screen = glm::max(engine::Input::ScreenSize(), glm::vec2(1.f));
    const glm::vec2 ref = engine::TouchInput::kReferenceScreen;
    // Script coordinates are top-left pixels of the reference screen.
    auto pos = [&](glm::vec2 p) {
      const glm::vec2 tl{p.x * ref.x / screen.x, (screen.y - p.y) * ref.y / screen.y};
      return FormatNumber(tl.x) + " " + FormatNumber(tl.y);
    };
    // The game plays with one finger; the first touch is the one a replay gives back.
    const engine::Touch* t = engine::Input::TouchCount() > 0 ? &engine::Input::GetTouch(0) : nullptr;
    if (t) {
      switch (t->phase) {
        case engine::TouchPhase::Began:
          Add(at, "down " + pos(t->position));
          fingerDown_ = true;
          break;
        case engine::TouchPhase::Moved: Add(at, "move " + pos(t->position)); break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
          if (t->deltaPosition != glm::vec2(0.f)) Add(at, "move " + pos(t->position));
          Add(at, "up");
          fingerDown_ = false;
          break;
        case engine::TouchPhase::Stationary: break;
      }
    }
    if (engine::Input::BackPressed()) Add(at, "back");
    const glm::vec3 a = engine::Input::Acceleration();
    if (a.x != tilt_[0] || a.y != tilt_[1] || a.z != tilt_[2]) {
      tilt_[0] = a.x;
      tilt_[1] = a.y;
      tilt_[2] = a.z;
      Add(at, "tilt " + FormatNumber(a.x) + " " + FormatNumber(a.y) + " " + FormatNumber(a.z));
    }
  });
}

void InputRecord::StopWatchingInput() {
  if (!hook_) return;
  engine::Engine::Instance().RemoveHook(hook_);
  hook_ = 0;
}

}  // namespace app::autoplay
