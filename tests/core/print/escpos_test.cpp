#include "core/print/escpos.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/print/print_job.h"
#include "tools/stand-in-printer/escpos_reader.h"
#include "tools/stand-in-printer/stand_in_printer.h"

namespace quendrix {
namespace {

// The loop variable is unsigned so that bytes from 0x80 up give an index of 8 to 15 and not a
// negative one.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The same seed gives the same dots on every run, and their irregular pattern makes a shifted or
// swapped row show up in a comparison.
MonoBitmap noise(int width, int height, unsigned seed) {
    MonoBitmap picture(width, height);
    std::mt19937 random(seed);
    for (auto& b : picture.bits) b = static_cast<std::uint8_t>(random());
    return picture;
}

standin::EscposReader readBack(const std::string& bytes) {
    standin::EscposReader reader;
    reader.feed(bytes);
    reader.finish();
    return reader;
}

TEST(Escpos, CommandsAreTheBytesPrintersTake) {
    EXPECT_EQ(hex(escpos::init()), "1b 40");
    EXPECT_EQ(hex(escpos::feed(4)), "1b 64 04");
    // A count too large for one byte is held at 255; keeping only the low byte of 300 would feed
    // 44 lines.
    EXPECT_EQ(hex(escpos::feed(300)), "1b 64 ff");
    EXPECT_EQ(hex(escpos::cut()), "1d 56 01");
    // Pin 2, 50 ms on, 500 ms off (units of 2 ms).
    EXPECT_EQ(hex(escpos::drawerKick()), "1b 70 00 19 fa");
    EXPECT_EQ(hex(escpos::statusQuery(4)), "10 04 04");
}

TEST(Escpos, RasterWritesRowsLeftDotInTheHighBit) {
    // Row 0 has dot 0 in the top bit of its first byte (80) and dot 9 in the second bit of its
    // second (40). Row 1 has dot 15 in the lowest bit of its second byte, giving 00 01.
    MonoBitmap picture(16, 2);
    picture.setBlack(0, 0);
    picture.setBlack(9, 0);
    picture.setBlack(15, 1);
    // GS v 0, m 0, 2 bytes a row, 2 rows; then the rows.
    EXPECT_EQ(hex(escpos::raster(picture)), "1d 76 30 00 02 00 02 00 80 40 00 01");
}

TEST(Escpos, RasterComesInBandsThatStackBackIntoThePicture) {
    struct Case {
        int width;
        int height;
        // The most rows in one band; the last band takes what is left, so 600 rows in bands of 255
        // give 255, 255 and 90.
        int bandRows;
        std::vector<int> bands;
    };
    // The last case has bands of 300 rows, a count that needs the second byte of the row field.
    const Case cases[] = {
        {576, 600, 255, {255, 255, 90}},  {512, 255, 255, {255}},
        {384, 256, 255, {255, 1}},        {576, 1, 255, {1}},
        {576, 700, 300, {300, 300, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const MonoBitmap picture = noise(c.width, c.height, static_cast<unsigned>(c.height));
        const auto reader = readBack(escpos::raster(picture, c.bandRows));
        EXPECT_TRUE(reader.problems().empty());
        std::vector<int> bands;
        for (const auto& command : reader.commands()) {
            ASSERT_EQ(command.name, "GS v 0");
            EXPECT_EQ(command.args[0], 0);
            // The command gives the width in bytes; the widths in the table are all multiples of
            // 8.
            EXPECT_EQ(command.args[1], c.width / 8);
            bands.push_back(command.args[2]);
        }
        EXPECT_EQ(bands, c.bands);
        const auto& back = reader.picture();
        // The sizes are asserted because the loop below reads both pictures at the same
        // coordinates.
        ASSERT_EQ(back.width, c.width);
        ASSERT_EQ(back.height, c.height);
        // Wrong dots are counted so that a bad picture gives one failure and not one for each dot.
        int differing = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) differing += back.black(x, y) != picture.black(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(Escpos, AnEmptyPictureSendsNoRaster) {
    EXPECT_EQ(escpos::raster(MonoBitmap(576, 0)), "");
    EXPECT_EQ(escpos::raster(MonoBitmap()), "");
}

TEST(Escpos, StatusAnswersAreReadBitByBit) {
    struct Case {
        const char* state;
        standin::Behaviour behaviour;
        bool cover;
        bool paperEnd;
        bool nearEnd;
    };
    standin::Behaviour fine;
    standin::Behaviour cover;
    cover.coverOpen = true;
    standin::Behaviour out;
    out.paperOut = true;
    standin::Behaviour low;
    low.paperLow = true;
    // Paper that has run out also counts as near its end, so that row expects both flags.
    const Case cases[] = {
        {"ready", fine, false, false, false},
        {"cover open", cover, true, false, false},
        {"paper out", out, false, true, true},
        {"paper low", low, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Query 2 tells about the cover and a stop for paper end, query 4 about the paper itself,
        // so a printer without paper must show it in both bytes.
        const auto offline = static_cast<std::uint8_t>(standin::statusAnswer(c.behaviour, 2));
        const auto paper = static_cast<std::uint8_t>(standin::statusAnswer(c.behaviour, 4));
        EXPECT_TRUE(escpos::isStatusByte(offline));
        EXPECT_TRUE(escpos::isStatusByte(paper));
        EXPECT_EQ(escpos::coverOpen(offline), c.cover);
        EXPECT_EQ(escpos::paperEnd(paper), c.paperEnd);
        EXPECT_EQ(escpos::stoppedByPaperEnd(offline), c.paperEnd);
        EXPECT_EQ(escpos::paperNearEnd(paper), c.nearEnd);
    }
    // Bytes that are no status answer: echoed commands, text, noise.
    for (int b : {0x00, 0x10, 0x1b, 0x41, 0xff, 0x92, 0x13})
        EXPECT_FALSE(escpos::isStatusByte(static_cast<std::uint8_t>(b))) << b;
}

TEST(PrintJobBytes, InitFirstThenDrawerThenPictureFeedAndCut) {
    // 300 rows do not fit in one band here, which is why the jobs with a picture expect GS v 0
    // twice.
    const MonoBitmap picture = noise(576, 300, 1);
    struct Case {
        const char* what;
        PrintJob job;
        std::vector<std::string> commands;
    };
    // The first field of PrintJob asks for the drawer. A job without a picture ends after the
    // drawer pulse, with no feed or cut, so it uses no paper.
    const Case cases[] = {
        {"receipt and drawer",
         PrintJob{true, picture},
         {"ESC @", "ESC p", "GS v 0", "GS v 0", "ESC d", "GS V"}},
        {"receipt alone", PrintJob{false, picture}, {"ESC @", "GS v 0", "GS v 0", "ESC d", "GS V"}},
        {"drawer alone", PrintJob{true, std::nullopt}, {"ESC @", "ESC p"}},
    };
    for (const Case& c : cases) {
        const auto reader = readBack(printJobBytes(c.job));
        EXPECT_EQ(reader.commandNames(), c.commands) << c.what;
        EXPECT_TRUE(reader.problems().empty()) << c.what;
    }
}

}  // namespace
}  // namespace quendrix
