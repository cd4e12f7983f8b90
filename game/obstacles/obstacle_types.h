#pragma once
// The kinds shared by the catalog, the obstacles, the placers and the hero's trigger routing.
#include <string_view>

namespace game {

enum class ObstacleType {
  None = 0,
  BrickWall = 1,
  OneDoorWall = 2,
  LandSaw = 3,
  OneDoorWallSingle = 4,
  SimpleCubeSmall = 5,
  SimpleCubeMedium = 6,
  EnemyThug = 7,
  FracturedWallBrick = 8,
  FracturedWallBrickHalf = 9,
  FracturedWallGlass = 10,
  FracturedWallGlassHalf = 11,
  FracturedWallStone = 12,
  FracturedWallStoneHalf = 13,
  FracturedWallFence = 14,
  CardboardBoxes = 16,
  Barrels = 17,
  WoodenBoxes = 18,
  DeathWall = 19,
  EnemyThugCrab = 20,
  EnemyArmwrestler = 21,
  EnemyCivilian = 22,
  Jumper = 23,
  Treadmill = 24,
  BonusJumper = 25,
  FracturedWallMoney = 26,
  FracturedWallMoneyHalf = 27,
  FracturedWallGold = 28,
  FracturedWallGoldHalf = 29,
  EnemyBoss = 30,
  RandomFracturedFull = 1000,
  RandomFracturedHalf = 1001,
  RandomBoxes = 1002,
  RandomFracuredFullBonus = 1003,
  RandomFracuredHalfBonus = 1004,
};

enum class PowerPackType { None = 0, Protein = 1, MeatFood = 2 };
enum class EnemyPackType { None = 0, Default = 1, Alien = 2, Impostor = 3 };
enum class PowerLootType { Small = 0, Big = 1 };

enum class ToolType {
  None = 0,
  Hammer = 1,
  Umbrella = 2,
  Extinguisher = 3,
  KeyBlue = 100,
  KeyRed = 101,
  KeyGreen = 102,
  ButtonBlue = 200,
  ButtonRed = 201,
  ButtonGreen = 202,
};

// Why a run ended; the failure screen explains it.
enum class FailState { None = 0, Fall = 1, NoPower = 2, WrongChoose = 3 };

// The five kinds whose templates come from the enemy packs; everything else is ordinary.
constexpr bool IsEnemyKind(ObstacleType t) {
  return t == ObstacleType::EnemyThug || t == ObstacleType::EnemyThugCrab || t == ObstacleType::EnemyArmwrestler ||
         t == ObstacleType::EnemyCivilian || t == ObstacleType::EnemyBoss;
}

// Names as the trace and the messages print them; "Unknown" for values outside the enumeration.
std::string_view Name(ObstacleType t);
std::string_view Name(PowerPackType t);
std::string_view Name(EnemyPackType t);
std::string_view Name(PowerLootType t);
std::string_view Name(ToolType t);
std::string_view Name(FailState s);

}  // namespace game
