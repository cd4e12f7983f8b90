/*
 * Turns a text script into timed lines and plays them into Input. ParseScript checks a line's
 * time, verb and arguments against the verb table and gives up at the first error;
 * ScriptPlayer::Tick then runs the lines that have come due and moves a drag along between frames.
 * The verb table, the dump subjects and the finger position are statics shared by all players. A
 * verb or dump subject must be registered before ParseScript meets it, or the whole script is
 * refused.
 */
#include "engine/app/script.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <map>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// Built on first use, so registering from another file's static initialiser works. Map nodes stay
// put, so a pointer from Find survives later registrations.
std::map<std::string, ScriptCommands::Command>& Registry() {
  static std::map<std::string, ScriptCommands::Command> r;
  return r;
}

// The built-in gestures share one pointer so a drag starts where the finger last was.
struct Pointer {
  // A negative x means the finger has not been anywhere yet; PointerOrCentre tests x alone.
  glm::vec2 pos{-1.f};
  bool down = false;
};
Pointer& TheFinger() {
  static Pointer p;
  return p;
}

// Splits on whitespace, so tabs, repeated blanks and the '\r' of a CRLF file never reach a word.
std::vector<std::string> Split(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream ss{std::string(line)};
  std::string w;
  while (ss >> w) out.push_back(w);
  return out;
}

// Dereferences without a check: a must hold numbers at i and i + 1, which the verbs' validators
// have established by the time a line runs.
glm::vec2 Arg2(const std::vector<std::string>& a, std::size_t i) {
  return {static_cast<float>(*ScriptCommands::Number(a[i])), static_cast<float>(*ScriptCommands::Number(a[i + 1]))};
}

// Lifting the finger keeps its position, so after "down 540 1400" and "up" a drag still starts at
// 540, 1400.
glm::vec2 PointerOrCentre() {
  auto& p = TheFinger();
  if (p.pos.x < 0.f) return Input::ScreenSize() * 0.5f;
  return p.pos;
}

}  // namespace

// A verb registered again takes over the earlier entry.
void ScriptCommands::Register(const std::string& verb, std::string usage, Validate validate, Run run) {
  Registry()[verb] = Command{std::move(usage), std::move(validate), std::move(run)};
}

const ScriptCommands::Command* ScriptCommands::Find(const std::string& verb) {
  auto it = Registry().find(verb);
  return it == Registry().end() ? nullptr : &it->second;
}

namespace {
struct DumpSubject {
  std::string usage;
  ScriptCommands::Dump dump;
};
std::map<std::string, DumpSubject>& Dumps() {
  static std::map<std::string, DumpSubject> d;
  return d;
}
// The one "dump" verb, put back whenever a subject is declared: a system that registered its own
// "dump" over it would hide every other subject.
void InstallDumpVerb() {
  ScriptCommands::Register(
      "dump", "dump <subject>",
      [](const std::vector<std::string>& a) -> std::optional<std::string> {
        // Checked while parsing, when a declared subject is enough; its handler is looked up only
        // when the line runs, so it may be bound in between.
        if (a.size() == 1 && Dumps().count(a[0])) return std::nullopt;
        std::string known;
        for (const auto& [subject, d] : Dumps()) known += (known.empty() ? "" : ", ") + subject;
        const std::string what = a.empty()        ? std::string("no subject")
                                 : a.size() > 1 ? std::string("one subject only")
                                                : "unknown subject '" + a[0] + "'";
        return what + "; expected 'dump <subject>' with one of: " + (known.empty() ? "(none declared)" : known);
      },
      [](const std::vector<std::string>& a) {
        if (a.empty()) return;
        const auto it = Dumps().find(a[0]);
        if (it == Dumps().end() || !it->second.dump) {
          Log::Warning("script: dump " + a[0] + ": nothing serves it in this scene; skipped");
          return;
        }
        it->second.dump(std::vector<std::string>(a.begin() + 1, a.end()));
      });
}

}  // namespace

void ScriptCommands::DeclareDump(const std::string& subject, std::string usage) {
  InstallDumpVerb();
  auto& d = Dumps()[subject];
  // The default text counts as the first usage: once BindDump has declared "ui", its usage stays
  // "dump ui" even if a later declaration brings another.
  if (d.usage.empty()) d.usage = usage.empty() ? "dump " + subject : std::move(usage);
}

// Binding an empty function takes the handler away but keeps the subject: scripts naming it still
// parse, and running the line logs the warning.
void ScriptCommands::BindDump(const std::string& subject, Dump dump) {
  DeclareDump(subject);
  Dumps()[subject].dump = std::move(dump);
}

std::vector<std::string> ScriptCommands::DumpSubjects() {
  std::vector<std::string> v;
  for (auto& [k, _] : Dumps()) v.push_back(k);
  return v;
}

std::vector<std::string> ScriptCommands::Verbs() {
  std::vector<std::string> v;
  for (auto& [k, _] : Registry()) v.push_back(k);
  return v;
}

std::optional<double> ScriptCommands::Number(const std::string& text) {
  // Plain decimal only: strtod alone would also take spaces, hex and "inf" (the web toolchain's
  // <charconv> has no floating point, so it cannot do this for us).
  std::string_view t = text;
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  const std::string_view digits = !t.empty() && t[0] == '-' ? t.substr(1) : t;
  // The first character after the sign must be a digit or a dot, which shuts out "inf", "nan" and
  // leading blanks. The cast is needed because isdigit is undefined for negative char values.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.')) return std::nullopt;
  // Having no 'x' in the set rejects hex such as "0x10".
  if (t.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
  // strtod needs a terminated string, which a view does not promise.
  const std::string copy(t);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  // The whole text must be used up: "1.2.3" stops after "1.2" and is refused, and "1e999" fails as
  // out of range.
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::string> ScriptCommands::ExpectNumbers(const std::vector<std::string>& args, std::size_t count,
                                                         std::string_view usage) {
  if (args.size() != count) return "expected " + std::string(usage);
  for (auto& a : args)
    if (!Number(a)) return "not a number: " + a + " (expected " + std::string(usage) + ")";
  return std::nullopt;
}

ScriptParseResult ParseScript(std::string_view text, const std::string& fileName) {
  RegisterBuiltInScriptCommands();
  ScriptParseResult result;
  int lineNo = 0;
  double last = 0.0;
  std::size_t pos = 0;
  // A last line without a newline is still read: for "a\nb" pos goes 0, 2, then 4, which is past
  // the size of 3 and ends the loop.
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Cut before splitting, so a '#' ends the line even in the middle of a word.
    if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    auto words = Split(raw);
    if (words.empty()) continue;
    // Drops the lines accepted so far, so a caller that gets an error never holds half a script.
    auto fail = [&](const std::string& why) {
      result.error = fileName + ":" + std::to_string(lineNo) + ": " + why;
      result.lines.clear();
    };
    if (words[0] != "at" || words.size() < 3) {
      fail("expected 'at <seconds> <command> ...'");
      return result;
    }
    auto t = ScriptCommands::Number(words[1]);
    if (!t || *t < 0.0) {
      fail("bad time '" + words[1] + "'");
      return result;
    }
    // Tick looks only at the next line, so times may not go backwards. Equal times are fine and
    // run in file order.
    if (*t < last) {
      fail("time " + words[1] + " is earlier than the line before");
      return result;
    }
    last = *t;
    const auto* cmd = ScriptCommands::Find(words[2]);
    if (!cmd) {
      fail("unknown command '" + words[2] + "'");
      return result;
    }
    std::vector<std::string> args(words.begin() + 3, words.end());
    if (cmd->validate) {
      if (auto err = cmd->validate(args)) {
        fail(words[2] + ": " + *err);
        return result;
      }
    }
    result.lines.push_back(ScriptLine{*t, words[2], std::move(args), lineNo});
  }
  return result;
}

// The finger is shared by all players, so it is reset here; otherwise a first drag would start
// where the previous script ended.
ScriptPlayer::ScriptPlayer(std::vector<ScriptLine> lines) : lines_(std::move(lines)) {
  TheFinger() = Pointer{};
}

// Flips y from a top-left to a bottom-left origin: on a screen 1920 high, y 1400 becomes 520.
glm::vec2 ScriptPlayer::ToInput(glm::vec2 topLeft) { return {topLeft.x, Input::ScreenSize().y - topLeft.y}; }

void ScriptPlayer::Tick(double frameTime) {
  // Summed frame times can land just short of a round number; 0.9999999 still counts as having
  // reached 1.0.
  constexpr double kEps = 1e-6;
  // Runs before the new lines, so the frame that starts a drag sends only the press and movement
  // begins on the next Tick.
  if (drag_) {
    auto& d = *drag_;
    // With start 2.0, duration 0.3 and frame time 2.15, k is 0.5, so a drag of -120 has moved -60.
    // A zero duration gives 1 and arrives in one step.
    const double k = d.duration <= 0.0 ? 1.0 : std::min(1.0, (frameTime - d.start) / d.duration);
    const glm::vec2 p = d.from + d.delta * static_cast<float>(k);
    Input::FingerMove(0, ToInput(p));
    TheFinger().pos = p;
    if (k >= 1.0) {
      // Lifts only a finger that the drag itself put down; a drag between "down" and "up" leaves
      // it pressed.
      if (d.pressed) {
        Input::FingerUp(0);
        TheFinger().down = false;
      }
      drag_.reset();
    }
  }
  // A long frame can pass several lines; they run in this one call, in order.
  while (next_ < lines_.size() && lines_[next_].at <= frameTime + kEps) {
    const ScriptLine& l = lines_[next_++];
    if (l.verb == "drag") {
      const glm::vec2 delta = Arg2(l.args, 0);
      // Four arguments are dx, dy, the word "over" and the seconds, hence index 3.
      const double over = l.args.size() == 4 ? *ScriptCommands::Number(l.args[3]) : 0.0;
      const glm::vec2 from = PointerOrCentre();
      const bool press = !TheFinger().down;
      if (press) {
        Input::FingerDown(0, ToInput(from));
        TheFinger().down = true;
      }
      TheFinger().pos = from;
      // Timed from this frame rather than from the line's own time, so a late frame does not
      // shorten the drag.
      drag_ = Drag{from, delta, frameTime, over, press};
      continue;
    }
    // Looked up again here, so the handler that runs is the one registered now, not the one known
    // at parse time.
    if (const auto* cmd = ScriptCommands::Find(l.verb); cmd && cmd->run) cmd->run(l.args);
  }
}

void RegisterBuiltInScriptCommands() {
  // ParseScript calls this each time; the flag keeps a later call from overwriting a built-in verb
  // that a system has replaced.
  static bool done = false;
  if (done) return;
  done = true;
  auto xy = [](const std::vector<std::string>& a) { return ScriptCommands::ExpectNumbers(a, 2, "<x> <y>"); };
  auto none = [](const std::vector<std::string>& a) -> std::optional<std::string> {
    if (!a.empty()) return "takes no arguments";
    return std::nullopt;
  };
  ScriptCommands::Register("down", "down <x> <y>", xy, [](const std::vector<std::string>& a) {
    const glm::vec2 p = Arg2(a, 0);
    Input::FingerDown(0, ScriptPlayer::ToInput(p));
    TheFinger() = {p, true};
  });
  ScriptCommands::Register("move", "move <x> <y>", xy, [](const std::vector<std::string>& a) {
    const glm::vec2 p = Arg2(a, 0);
    Input::FingerMove(0, ScriptPlayer::ToInput(p));
    TheFinger().pos = p;
  });
  ScriptCommands::Register("up", "up", none, [](const std::vector<std::string>&) {
    Input::FingerUp(0);
    TheFinger().down = false;
  });
  // Has no run function: a drag lasts over frames and needs the player's state, so Tick handles
  // the verb itself.
  ScriptCommands::Register(
      "drag", "drag <dx> <dy> [over <seconds>]",
      [](const std::vector<std::string>& a) -> std::optional<std::string> {
        const char* usage = "<dx> <dy> [over <seconds>]";
        if (a.size() == 2) return ScriptCommands::ExpectNumbers(a, 2, usage);
        if (a.size() == 4 && a[2] == "over") {
          // The word "over" is left out of the number check, and the remaining three values are
          // tested together.
          if (auto e = ScriptCommands::ExpectNumbers({a[0], a[1], a[3]}, 3, usage)) return e;
          if (*ScriptCommands::Number(a[3]) < 0.0) return std::string("negative duration");
          return std::nullopt;
        }
        return std::string("expected ") + usage;
      },
      nullptr);
  // Uses finger 1 and leaves the shared pointer alone, so a tap can fall in the middle of a drag
  // on finger 0.
  ScriptCommands::Register("tap", "tap <x> <y>", xy, [](const std::vector<std::string>& a) {
    const glm::vec2 p = Arg2(a, 0);
    Input::FingerDown(1, ScriptPlayer::ToInput(p));
    Input::FingerUp(1);  // the input model holds the up for a frame so the touch is seen beginning
  });
  // Installed even with no subject declared, so a bad dump line gets the list of subjects instead
  // of "unknown command".
  InstallDumpVerb();
  ScriptCommands::Register("back", "back", none, [](const std::vector<std::string>&) { Input::PressBack(); });
  ScriptCommands::Register("tilt", "tilt <x> <y> <z>",
                           [](const std::vector<std::string>& a) { return ScriptCommands::ExpectNumbers(a, 3, "<x> <y> <z>"); },
                           [](const std::vector<std::string>& a) {
                             Input::SetAcceleration({*ScriptCommands::Number(a[0]), *ScriptCommands::Number(a[1]),
                                                     *ScriptCommands::Number(a[2])});
                           });
  ScriptCommands::Register("quit", "quit", none, [](const std::vector<std::string>&) { Engine::Instance().Quit(0); });
}

}  // namespace engine
