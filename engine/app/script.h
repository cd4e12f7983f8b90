#pragma once
// Scripted input for headless runs: one command per line, times in seconds of game time.
//   # comment
//   at 1.5 down 540 1400     finger down (screen pixels, origin top-left)
//   at 1.6 move 600 1400
//   at 1.7 up
//   at 2 drag -120 0 over 0.3
//   at 3 tap 540 960
//   at 4 back
//   at 4 tilt 0.2 0 0
//   at 9 quit
//   at 9 dump ui            one subject's state to the trace
// Later systems add their own verbs with ScriptCommands::Register, before any script is checked.
// "dump" is one verb shared by every system: each subject is declared up front with DeclareDump,
// so a script naming it passes the check, and its handler is bound whenever the system that
// serves it comes to exist (a scene built later, say).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct ScriptLine {
  double at = 0.0;
  std::string verb;
  std::vector<std::string> args;
  int line = 0;
};

struct ScriptParseResult {
  std::vector<ScriptLine> lines;
  std::string error;  // "file:line: reason" when parsing failed
  bool Ok() const { return error.empty(); }
};

class ScriptCommands {
 public:
  // Returns an error text for bad arguments, or nullopt when they are fine.
  using Validate = std::function<std::optional<std::string>(const std::vector<std::string>& args)>;
  using Run = std::function<void(const std::vector<std::string>& args)>;
  struct Command {
    std::string usage;
    Validate validate;
    Run run;
  };
  static void Register(const std::string& verb, std::string usage, Validate validate, Run run);
  static const Command* Find(const std::string& verb);
  static std::vector<std::string> Verbs();

  // The subjects of "dump <subject> [args...]". Declaring again keeps the first usage.
  using Dump = std::function<void(const std::vector<std::string>& args)>;  // args after the subject
  static void DeclareDump(const std::string& subject, std::string usage = {});
  // Binding replaces the handler; a subject bound but never declared is declared with it. A dump
  // whose subject has no handler when it runs logs a warning and does nothing.
  static void BindDump(const std::string& subject, Dump dump);
  static std::vector<std::string> DumpSubjects();

  // Argument helpers for validators.
  static std::optional<std::string> ExpectNumbers(const std::vector<std::string>& args, std::size_t count,
                                                  std::string_view usage);
  static std::optional<double> Number(const std::string& text);
};

ScriptParseResult ParseScript(std::string_view text, const std::string& fileName);

// Plays a parsed script into the input model, frame by frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptLine> lines);
  // Call before each frame with the game time that frame will reach.
  void Tick(double frameTime);
  bool Finished() const { return next_ >= lines_.size() && !drag_; }

  // The pointer of the built-in gestures, in top-left screen pixels.
  static glm::vec2 ToInput(glm::vec2 topLeft);

 private:
  struct Drag {
    glm::vec2 from;
    glm::vec2 delta;
    double start;
    double duration;
    bool pressed;
  };
  std::vector<ScriptLine> lines_;
  std::size_t next_ = 0;
  std::optional<Drag> drag_;
};

// Installs the built-in verbs once.
void RegisterBuiltInScriptCommands();

}  // namespace engine
