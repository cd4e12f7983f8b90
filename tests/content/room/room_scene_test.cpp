#include "content/room/room_scene.h"

#include <gtest/gtest.h>

#include "game/room/fit_up_station.h"

namespace content {
namespace {

// The room is built again at every visit, so its items share meshes made once: one per kind and
// tier. The middle station's two kinds and the tiers past each window must still stay apart.
TEST(RoomMeshes, ItemsShareOneMeshPerKindAndTier) {
  const int window = game::kFitUpStations[1].window;
  ASSERT_GE(window, 3);
  EXPECT_EQ(StationItemMesh(1, 0), StationItemMesh(1, 0)) << "made once";
  EXPECT_EQ(StationItemMesh(1, 0), StationItemMesh(1, 2)) << "two treadmills of one tier";
  EXPECT_NE(StationItemMesh(1, 0), StationItemMesh(1, 1)) << "a treadmill is not a bench";
  EXPECT_NE(StationItemMesh(1, 0), StationItemMesh(1, window)) << "the next tier's treadmill";
  EXPECT_NE(StationItemMesh(0, 0), StationItemMesh(2, 0)) << "a rack is not a bag";
  for (int station = 0; station < 3; ++station)
    for (int item = 0; item < kRoomStationItems[station]; ++item) {
      SCOPED_TRACE(testing::Message() << "station " << station << " item " << item);
      ASSERT_TRUE(StationItemMesh(station, item));
      EXPECT_FALSE(StationItemMesh(station, item)->indices.empty());
    }
}

}  // namespace
}  // namespace content
