#include "core/sales/barcode_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendrix {
namespace {

// Types `text` with `gapMs` between keys from `start`, then Enter after `enterGapMs`.
std::optional<std::string> run(ScanDetector& d, const std::string& text, int gapMs,
                               std::int64_t start = 1000, int enterGapMs = -1) {
    std::int64_t at = start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) at += gapMs;
        d.typed(text.substr(i, 1), at);
    }
    return d.enter(at + (enterGapMs < 0 ? gapMs : enterGapMs));
}

struct TimingCase {
    const char* what;
    std::string text;
    int gapMs;
    int enterGapMs;
    bool scan;
};

class ScanTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(ScanTiming, TellsAScannerFromAPerson) {
    const TimingCase& c = GetParam();
    ScanDetector d;
    const auto code = run(d, c.text, c.gapMs, 5000, c.enterGapMs);
    EXPECT_EQ(code.has_value(), c.scan) << c.what;
    if (c.scan && code) {
        EXPECT_EQ(*code, c.text) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTiming,
    ::testing::Values(TimingCase{"USB scanner, EAN-13 at 3 ms", "8960000000017", 3, 3, true},
                      TimingCase{"all keys in one millisecond", "8960000000017", 0, 0, true},
                      TimingCase{"Bluetooth scanner at 20 ms", "8960000000017", 20, 20, true},
                      TimingCase{"Windows tick: 31 ms gaps", "12345678", 31, 31, true},
                      TimingCase{"exactly the limit", "12345678", 40, 40, true},
                      TimingCase{"just over the limit", "12345678", 41, 41, false},
                      TimingCase{"code 128 with letters", "AB-1234/x", 4, 4, true},
                      TimingCase{"the fewest keys", "1234", 5, 5, true},
                      TimingCase{"too short to be a code", "123", 5, 5, false},
                      TimingCase{"a fast typist at 60 ms", "1250", 60, 60, false},
                      TimingCase{"a person at 150 ms", "8960000000017", 150, 150, false},
                      TimingCase{"fast keys, then a person's Enter", "8960000000017", 3, 200,
                                 false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ScanDetector, APauseStartsANewRun) {
    ScanDetector d;
    std::int64_t at = 0;
    for (char c : std::string("8960000")) d.typed(std::string(1, c), at += 3);
    at += 120;  // a pause no scanner makes
    for (char c : std::string("000017")) d.typed(std::string(1, c), at += 3);
    // The fast keys after the pause are a run of their own, long enough to be a scan.
    EXPECT_EQ(d.enter(at + 3), std::optional<std::string>("000017"));
}

TEST(ScanDetector, SaysWhereEachRunBegins) {
    ScanDetector d;
    EXPECT_TRUE(d.typed("3", 100));  // the person's quantity
    EXPECT_TRUE(d.typed("5", 900));  // the scan begins: the field still held "3"
    EXPECT_FALSE(d.typed("0", 903));
    EXPECT_FALSE(d.typed("0", 906));
    EXPECT_FALSE(d.typed("1", 909));
    EXPECT_EQ(d.enter(912), std::optional<std::string>("5001"));
    // After Enter the next key starts afresh, however soon it comes.
    EXPECT_TRUE(d.typed("7", 913));
}

TEST(ScanDetector, OtherKeysAndTimesGoingBackEndTheRun) {
    ScanDetector d;
    for (int i = 0; i < 6; ++i) d.typed("1", 100 + i);
    d.interrupt();  // Backspace, an arrow, a repeating key
    EXPECT_EQ(d.enter(107), std::nullopt);

    for (int i = 0; i < 6; ++i) d.typed("2", 200 + i);
    EXPECT_TRUE(d.typed("2", 150));  // a clock set back: not part of the run
    EXPECT_EQ(d.enter(151), std::nullopt);
    // Enter with nothing typed is no scan.
    EXPECT_EQ(d.enter(152), std::nullopt);
}

TEST(ScanDetector, TheLimitIsASettingWithinBounds) {
    ScanDetector slow(80);
    EXPECT_EQ(run(slow, "12345678", 70), std::optional<std::string>("12345678"));
    ScanDetector d;
    d.setMaxGapMs(1);
    EXPECT_EQ(d.maxGapMs(), kMinScanGapMs);
    d.setMaxGapMs(100000);
    EXPECT_EQ(d.maxGapMs(), kMaxScanGapMs);
    EXPECT_EQ(ScanDetector().maxGapMs(), kDefaultScanGapMs);
}

}  // namespace
}  // namespace quendrix
