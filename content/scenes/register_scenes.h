#pragma once
#include <string>

namespace content {

// What a session was started with; scene builders pass it to the services they create.
struct SessionSettings {
  std::string dataDir;
  std::string configFile;
  std::string channelFile;
  bool headless = false;
  // Make sounds and sprites ahead behind the boot's bar (the game's runs; tests build scenes bare).
  bool warmUp = false;
};

// Registers every scene of the game with the engine's scene manager.
void RegisterScenes(const SessionSettings& settings);
// The scene a session starts in.
std::string FirstScene();
const SessionSettings& Session();

}  // namespace content
