#pragma once
// Trace lines whose fields are built only when someone reads the trace: a payload's maps and
// strings cost a dozen allocations or more, which a run without a trace should not pay.
#include <string_view>
#include <utility>

#include "engine/core/trace.h"

namespace engine {

// `build` returns the fields (a JSON object); it runs only while a trace is open or captured.
template <class Build>
void EmitTraced(std::string_view event, Build&& build) {
  if (Trace::Enabled()) Trace::Emit(event, std::forward<Build>(build)());
}

}  // namespace engine
