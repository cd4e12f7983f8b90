#pragma once

namespace game {

// The game's own script verbs, such as `at 2 ad level_win_mfzs never` and `at 1 keys 3`, and the
// subjects of `dump` it serves ("screen", "hero", "level", "routines", "counts", "wallet"). Call
// once before a script is parsed; calling again does nothing.
void RegisterScriptCommands();

}  // namespace game
