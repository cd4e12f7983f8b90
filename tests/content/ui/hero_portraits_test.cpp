// The portrait cut: the frame's central square, shrunk to the card's size and cut to a disc.
#include "content/ui/hero_portraits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace content {
namespace {

// A 40 x 80 frame, top row first: red above the central square, green in it, blue below.
std::vector<std::uint8_t> TallFrame() {
  std::vector<std::uint8_t> f(40 * 80 * 4);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 40; ++x) {
      std::uint8_t* p = &f[static_cast<std::size_t>((y * 40 + x) * 4)];
      p[0] = y < 20 ? 255 : 0;
      p[1] = y >= 20 && y < 60 ? 255 : 0;
      p[2] = y >= 60 ? 255 : 0;
      p[3] = 255;
    }
  return f;
}

TEST(HeroPortraitTest, TheCutKeepsTheCentralSquareInADiscWithClearCorners) {
  const std::vector<std::uint8_t> disc = HeroPortraitStudio::CutDisc(TallFrame(), 40, 80, 16);
  ASSERT_EQ(disc.size(), 16u * 16u * 4u);
  const auto at = [&](int x, int y) { return &disc[static_cast<std::size_t>((y * 16 + x) * 4)]; };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      EXPECT_EQ(at(x, y)[0], 0) << "nothing from above the square";
      EXPECT_EQ(at(x, y)[2], 0) << "nothing from below it";
    }
  EXPECT_EQ(at(8, 8)[1], 255);
  EXPECT_EQ(at(8, 8)[3], 255) << "the middle is solid";
  for (auto [x, y] : {std::pair{0, 0}, std::pair{15, 0}, std::pair{0, 15}, std::pair{15, 15}})
    EXPECT_EQ(at(x, y)[3], 0) << "corner " << x << "," << y << " is clear";
}

TEST(HeroPortraitTest, AFrameTooSmallForItsSizeGivesAClearPortrait) {
  const std::vector<std::uint8_t> disc = HeroPortraitStudio::CutDisc(std::vector<std::uint8_t>(12), 40, 80, 8);
  ASSERT_EQ(disc.size(), 8u * 8u * 4u);
  for (std::uint8_t b : disc) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace content
