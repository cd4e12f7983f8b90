#pragma once
// A run's input written as a script that --script plays back to the same result: the bot's own
// commands, or the touches a person made in the window, each at the game time of its frame.
#include <string>
#include <vector>

namespace app::autoplay {

class InputRecord {
 public:
  // `command` is a script command without its time, e.g. "down 540 1300" or "click Canvas/A/B".
  void Add(double at, std::string command);
  const std::vector<std::string>& Lines() const { return lines_; }
  // The script text: the header as comments, then one "at <t> <command>" line per command.
  std::string Text(const std::string& header) const;
  // Logs the reason and returns false when the file cannot be written.
  bool Write(const std::string& path, const std::string& header) const;

  // Listens to the input model after it took each frame's events and records what the fingers
  // did (down, move, up), the back key and the tilt, in the 1080 x 1920 reference screen.
  // For runs where a person plays; the bot records its own commands with Add.
  void StartWatchingInput();
  void StopWatchingInput();

  // Seconds formatted so that the script player applies the line in the very frame it was made.
  static std::string FormatTime(double at);
  // Shortest text that reads back as the same float.
  static std::string FormatNumber(float v);

 private:
  std::vector<std::string> lines_;
  int hook_ = 0;
  bool fingerDown_ = false;
  bool advertPlaying_ = false;
  double lastAt_ = 0.0;
  float tilt_[3] = {0.f, -1.f, 0.f};
};

}  // namespace app::autoplay
