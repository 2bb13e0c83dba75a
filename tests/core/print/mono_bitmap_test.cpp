// The 1-bit picture's layout, as printers read it: each row starts on a byte of its own and
// the leftmost dot is the high bit; dots outside the picture are white and never written.
#include "core/print/mono_bitmap.h"

#include <gtest/gtest.h>

namespace quendrix {
namespace {

TEST(MonoBitmap, RowsArePaddedToWholeBytesAndTheLeftDotIsTheHighBit) {
    const struct {
        int width, height;
        int rowBytes;
        std::size_t bytes;
    } sizes[] = {{0, 0, 0, 0},      {1, 1, 1, 1},  {8, 2, 1, 2}, {9, 3, 2, 6},
                 {576, 2, 72, 144}, {-4, 5, 0, 0}, {7, -1, 1, 0}};
    for (const auto& s : sizes) {
        const MonoBitmap picture(s.width, s.height);
        EXPECT_EQ(picture.rowBytes(), s.rowBytes) << s.width << "x" << s.height;
        EXPECT_EQ(picture.bits.size(), s.bytes) << s.width << "x" << s.height;
    }

    MonoBitmap picture(9, 3);
    picture.setBlack(0, 0);
    picture.setBlack(8, 0);  // the ninth dot: the high bit of the row's second byte
    picture.setBlack(7, 1);
    picture.setBlack(1, 2);
    EXPECT_EQ(picture.bits, (std::vector<std::uint8_t>{0x80, 0x80, 0x01, 0x00, 0x40, 0x00}));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool set = (x == 0 && y == 0) || (x == 8 && y == 0) || (x == 7 && y == 1) ||
                             (x == 1 && y == 2);
            EXPECT_EQ(picture.black(x, y), set) << x << "," << y;
        }
    }
    picture.setBlack(8, 0, false);
    EXPECT_EQ(picture.bits[1], 0x00);
    EXPECT_TRUE(picture.black(0, 0));  // its neighbours keep their dots
}

TEST(MonoBitmap, DotsOutsideThePictureAreWhiteAndLeaveItAlone) {
    MonoBitmap picture(9, 2);
    const MonoBitmap blank = picture;
    // Past the right edge but inside the row's padding, and past every edge.
    for (const auto& [x, y] : {std::pair{9, 0}, {15, 0}, {-1, 0}, {0, -1}, {0, 2}, {100, 100}}) {
        picture.setBlack(x, y);
        EXPECT_FALSE(picture.black(x, y)) << x << "," << y;
    }
    EXPECT_EQ(picture, blank);
}

}  // namespace
}  // namespace quendrix
