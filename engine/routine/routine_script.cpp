/*
 * Turns the scheduler's running routines into JSON and sends it to the trace when a script asks,
 * built afresh on each command so that a dump shows the waits of that moment.
 */
#include "engine/routine/routine_script.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/app/script.h"
#include "engine/core/trace.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

std::string TypeName(const Component& c) {
  const char* raw = typeid(c).name();
  int status = 0;
  // The demangler allocates with malloc, so the text must be released with std::free; on failure
  // the raw name is returned instead.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(raw);
}

const char* WaitName(detail::WaitKind k) {
  switch (k) {
    case detail::WaitKind::NextFrame: return "next frame";
    case detail::WaitKind::EndOfFrame: return "end of frame";
    case detail::WaitKind::GameTime: return "seconds";
    case detail::WaitKind::RealTime: return "real seconds";
    case detail::WaitKind::Until: return "condition";
    case detail::WaitKind::None: break;
  }
  return "running";
}

}  // namespace

nlohmann::json DumpRoutines() {
  nlohmann::json list = nlohmann::json::array();
  for (const RoutineInfo& r : RoutineScheduler::Instance().Running()) {
    nlohmann::json e = {{"name", r.name}, {"startedBy", r.startedBy}, {"waits", WaitName(r.waitsOn)}};
    // Present only when a differently named child does the waiting.
    if (r.waitingIn != r.name) e["in"] = r.waitingIn;
    if (r.waitsOn == detail::WaitKind::GameTime || r.waitsOn == detail::WaitKind::RealTime)
      e["left"] = r.secondsLeft;
    if (r.owner) {
      e["component"] = TypeName(*r.owner);
      e["object"] = r.owner->gameObject() ? r.owner->gameObject()->Path() : std::string();
    }
    list.push_back(std::move(e));
  }
  // The braces evaluate left to right, so the size is read before the list is moved away.
  return {{"count", list.size()}, {"running", std::move(list)}};
}

void RegisterRoutineScriptCommands() {
  ScriptCommands::BindDump("routines", [](const std::vector<std::string>&) { Trace::Emit("routines", DumpRoutines()); });
}

}  // namespace engine
