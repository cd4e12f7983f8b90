#pragma once
// Hands an address to the system's browser. Callers check what they open: this only passes it on.
#include <string>

namespace engine {

// False (with a warning) when the system could not open it.
bool OpenUrl(const std::string& url);

}  // namespace engine
