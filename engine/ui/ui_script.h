#pragma once
// What the headless runner's script does with the interface: tap an element by its path and
// write the visible interface tree to the trace.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::ui {

struct UiClickResult {
  bool ok = false;
  std::string error;  // why the click could not happen, for the script's failure message
};

// Taps the centre of the element at this object path, through the event system, as a finger
// would. Fails when the element is missing, hidden, off screen, covered by another element,
// not pressable, or while interface input is switched off.
UiClickResult ClickPath(std::string_view path);

// The visible interface: per element its name, screen rect, and text, image fill or button
// state where it has one.
nlohmann::json DumpTree();
// Writes DumpTree() to the trace as a "ui_tree" event.
void EmitTree();

struct UiCommandResult {
  bool handled = false;  // false: not an interface command, the runner tries its own
  bool ok = false;
  std::string error;
};
// One interface command of a script line, after its time: "click <object path>" (the path
// is the rest of the line, spaces allowed) or "dump ui".
UiCommandResult RunUiCommand(std::string_view command);

// Adds the script verbs "click <object path>" and "dump ui" to the headless runner's script.
// A click that cannot happen logs the reason as an error and ends the run with exit code 3.
// Call before the script is parsed; calling again does nothing.
void RegisterUiScriptCommands();
constexpr int kScriptClickFailedExitCode = 3;

}  // namespace engine::ui
