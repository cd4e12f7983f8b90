#pragma once
// Files the game writes into its data directory (the log, analytics) are opened so that a link
// planted there cannot send the writes anywhere else.
#include <string>

namespace engine {

// Opens path for appending (created 0644 if missing) without following a link at its last
// component. -1 and errno on failure.
int OpenAppendNoFollow(const std::string& path);

}  // namespace engine
