#include "engine/platform/open_url.h"

#include <emscripten.h>

#include "engine/core/log.h"

namespace engine {
namespace {
// A new tab, so the game's page (and its unsaved frame) stays where it is.
EM_JS(int, OpenInNewTab, (const char* url), {
  var tab = window.open(UTF8ToString(url), "_blank");
  if (!tab) return 0;
  tab.opener = null;
  return 1;
});
}  // namespace

bool OpenUrl(const std::string& url) {
  if (OpenInNewTab(url.c_str())) return true;
  Log::Warning("OpenUrl: the browser did not open a tab (pop-ups blocked?) for " + url);
  return false;
}

}  // namespace engine
