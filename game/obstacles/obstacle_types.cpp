/*
 * Turns the obstacle enumerations into fixed text through one overloaded function. Each overload
 * is a plain switch over string literals, so the returned view stays valid for the whole program
 * and nothing is allocated. A value without a case falls out of the switch to the last return, so
 * even a number cast from outside yields printable text. ObstacleWorld::TraceObstacle prints its
 * type and fail state this way.
 */
#include "game/obstacles/obstacle_types.h"

namespace game {

std::string_view Name(ObstacleType t) {
  // There is no default label, so a compiler with switch warnings on can point out an enumerator
  // that was added to the header but not here.
  switch (t) {
    case ObstacleType::None: return "None";
    case ObstacleType::BrickWall: return "BrickWall";
    case ObstacleType::OneDoorWall: return "OneDoorWall";
    case ObstacleType::LandSaw: return "LandSaw";
    case ObstacleType::OneDoorWallSingle: return "OneDoorWallSingle";
    case ObstacleType::SimpleCubeSmall: return "SimpleCubeSmall";
    case ObstacleType::SimpleCubeMedium: return "SimpleCubeMedium";
    case ObstacleType::EnemyThug: return "EnemyThug";
    case ObstacleType::FracturedWallBrick: return "FracturedWallBrick";
    case ObstacleType::FracturedWallBrickHalf: return "FracturedWallBrickHalf";
    case ObstacleType::FracturedWallGlass: return "FracturedWallGlass";
    case ObstacleType::FracturedWallGlassHalf: return "FracturedWallGlassHalf";
    case ObstacleType::FracturedWallStone: return "FracturedWallStone";
    case ObstacleType::FracturedWallStoneHalf: return "FracturedWallStoneHalf";
    case ObstacleType::FracturedWallFence: return "FracturedWallFence";
    case ObstacleType::CardboardBoxes: return "CardboardBoxes";
    case ObstacleType::Barrels: return "Barrels";
    case ObstacleType::WoodenBoxes: return "WoodenBoxes";
    case ObstacleType::DeathWall: return "DeathWall";
    case ObstacleType::EnemyThugCrab: return "EnemyThugCrab";
    case ObstacleType::EnemyArmwrestler: return "EnemyArmwrestler";
    case ObstacleType::EnemyCivilian: return "EnemyCivilian";
    case ObstacleType::Jumper: return "Jumper";
    case ObstacleType::Treadmill: return "Treadmill";
    case ObstacleType::BonusJumper: return "BonusJumper";
    case ObstacleType::FracturedWallMoney: return "FracturedWallMoney";
    case ObstacleType::FracturedWallMoneyHalf: return "FracturedWallMoneyHalf";
    case ObstacleType::FracturedWallGold: return "FracturedWallGold";
    case ObstacleType::FracturedWallGoldHalf: return "FracturedWallGoldHalf";
    case ObstacleType::EnemyBoss: return "EnemyBoss";
    case ObstacleType::RandomFracturedFull: return "RandomFracturedFull";
    case ObstacleType::RandomFracturedHalf: return "RandomFracturedHalf";
    case ObstacleType::RandomBoxes: return "RandomBoxes";
    // The spelling follows the enumerator, so text compared with this name has to use the same
    // letters.
    case ObstacleType::RandomFracuredFullBonus: return "RandomFracuredFullBonus";
    case ObstacleType::RandomFracuredHalfBonus: return "RandomFracuredHalfBonus";
  }
  // Reached for numbers that have no enumerator, such as 15, which the numbering skips between
  // FracturedWallFence at 14 and CardboardBoxes at 16.
  return "Unknown";
}

std::string_view Name(PowerPackType t) {
  switch (t) {
    case PowerPackType::None: return "None";
    case PowerPackType::Protein: return "Protein";
    case PowerPackType::MeatFood: return "MeatFood";
  }
  return "Unknown";
}

std::string_view Name(EnemyPackType t) {
  switch (t) {
    case EnemyPackType::None: return "None";
    case EnemyPackType::Default: return "Default";
    case EnemyPackType::Alien: return "Alien";
    case EnemyPackType::Impostor: return "Impostor";
  }
  return "Unknown";
}

std::string_view Name(PowerLootType t) {
  // This kind has no None: 0 is Small, so a value-initialised loot type prints as Small and not as
  // an absence.
  switch (t) {
    case PowerLootType::Small: return "Small";
    case PowerLootType::Big: return "Big";
  }
  return "Unknown";
}

std::string_view Name(ToolType t) {
  // The values come in groups, tools from 1, keys from 100 and buttons from 200, so 4 or 103 ends
  // up as Unknown.
  switch (t) {
    case ToolType::None: return "None";
    case ToolType::Hammer: return "Hammer";
    case ToolType::Umbrella: return "Umbrella";
    case ToolType::Extinguisher: return "Extinguisher";
    case ToolType::KeyBlue: return "KeyBlue";
    case ToolType::KeyRed: return "KeyRed";
    case ToolType::KeyGreen: return "KeyGreen";
    case ToolType::ButtonBlue: return "ButtonBlue";
    case ToolType::ButtonRed: return "ButtonRed";
    case ToolType::ButtonGreen: return "ButtonGreen";
  }
  return "Unknown";
}

std::string_view Name(FailState s) {
  switch (s) {
    // ObstacleWorld::TraceObstacle tests for None before it asks for a name, so its lines carry no
    // failState field in that case.
    case FailState::None: return "None";
    case FailState::Fall: return "Fall";
    case FailState::NoPower: return "NoPower";
    case FailState::WrongChoose: return "WrongChoose";
  }
  return "Unknown";
}

}  // namespace game
