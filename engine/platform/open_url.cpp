/*
 * Passes an address to the system through SDL, logging SDL's own error text on failure.
 */
#include "engine/platform/open_url.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

bool OpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Warning(std::string("OpenUrl: the system could not open the address: ") + SDL_GetError());
  return false;
}

}  // namespace engine
