/*
 * Checks record ids, which follow the UUID version 7 layout: the millisecond time in front, random
 * bits behind. Given a time and ten bytes, newRecordId has one exact result; without them it takes
 * the clock and random bytes, so only shape, order and uniqueness are tested. The order test
 * replaces the clock, which is shared state and has to be put back.
 */
#include "core/store/record_id.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <set>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/platform/clock.h"

namespace quendrix {
namespace {

TEST(RecordId, WorkedExamplesComeOutExactly) {
    const std::array<std::uint8_t, 10> counting{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The version digit replaces the top four bits of byte 0, so 00 01 becomes 7001. The top two
    // bits of byte 2 become binary 10, so 02 becomes 82 and, below, ff becomes bf.
    EXPECT_EQ(newRecordId(1700000000000, counting), "018bcfe5-6800-7001-8203-040506070809");
    std::array<std::uint8_t, 10> ones{};
    ones.fill(0xFF);
    EXPECT_EQ(newRecordId(1700000000000, ones), "018bcfe5-6800-7fff-bfff-ffffffffffff");
}

TEST(RecordId, OnlyTheLow48BitsOfTheTimeAreUsed) {
    const std::array<std::uint8_t, 10> zero{};
    EXPECT_EQ(newRecordId((std::int64_t{1} << 48) + 1, zero),
              "00000000-0001-7000-8000-000000000000");
}

TEST(RecordId, EveryIdHasTheCanonicalV7Shape) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = newRecordId();
        ASSERT_EQ(id.size(), 36u);
        for (int dash : {8, 13, 18, 23}) EXPECT_EQ(id[dash], '-') << id;
        EXPECT_EQ(id[14], '7') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        for (char c : id) {
            EXPECT_TRUE(c == '-' || std::isdigit(static_cast<unsigned char>(c)) ||
                        (c >= 'a' && c <= 'f'))
                << id;
        }
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u) << "random part repeats";
}

TEST(RecordId, IdsOfLaterMillisecondsSortAfter) {
    std::int64_t now = 1700000000000;
    setClockForTesting([&] { return now; });
    const std::string first = newRecordId();
    // The clock reads this variable by reference, so the time part moves from 6800 to 6801 and
    // decides the order before any random digit.
    now += 1;
    const std::string second = newRecordId();
    setClockForTesting({});
    EXPECT_LT(first, second);
    EXPECT_EQ(first.substr(0, 13), "018bcfe5-6800");
}

}  // namespace
}  // namespace quendrix

namespace quendrix {
namespace {

#ifndef _WIN32
// Ids come from a pool of random bytes; a forked child must not repeat its parent's next ones.
TEST(RecordId, AForkedChildDoesNotRepeatItsParentsIds) {
    (void)newRecordId();  // the pool is filled before the fork
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string id = newRecordId();
        const ssize_t written = write(pipeEnds[1], id.data(), id.size());
        // Leaves at once, without running the parent's exit handlers or the rest of the tests in
        // the child.
        _exit(written == static_cast<ssize_t>(id.size()) ? 0 : 1);
    }
    const std::string parentId = newRecordId();
    std::string childId(36, '\0');
    ASSERT_EQ(read(pipeEnds[0], childId.data(), childId.size()), 36);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    // Compares from the version digit on. The time in front may differ by a millisecond and would
    // hide repeated random bytes.
    EXPECT_NE(childId.substr(14), parentId.substr(14));
}
#endif

}  // namespace
}  // namespace quendrix
