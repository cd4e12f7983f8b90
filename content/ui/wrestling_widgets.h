#pragma once
// What the arm-wrestling screen shows over the table: the shared bar (blue for the hero from the
// left, red for the opponent from the right), the 3, 2, 1 countdown, the tap prompt and the hint,
// with the bout that drives them.
namespace game {
class ArmwrestlingScreen;
class WrestlingGame;
}  // namespace game

namespace content {

// Builds the widgets under the screen's wrestlingRoot and puts the bout there, with the scene's
// difficulty table. Returns the bout, or null (with a warning) when the screen or its root is missing.
game::WrestlingGame* BuildWrestlingWidgets(game::ArmwrestlingScreen* screen);

}  // namespace content
