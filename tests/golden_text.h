// Comparing a long text output of a test with its golden file under tests/data. The same
// switch as the receipt pictures: QUENDRIX_UPDATE_GOLDEN=1 writes the golden file instead;
// on a mismatch the output is written beside the test (the working folder) as NAME.actual,
// so the difference is one `diff` away. GoogleTest programs; any thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quendrix::testing {

// `name` is a path below tests/data, such as "milk/month-bill-en.txt".
inline ::testing::AssertionResult matchesGolden(const std::string& name,
                                                const std::string& actual) {
    const std::filesystem::path golden = std::filesystem::path(QUENDRIX_TEST_DATA) / name;
    if (std::getenv("QUENDRIX_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << actual;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(golden, std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    if (in && expected.str() == actual) return ::testing::AssertionSuccess();
    const std::filesystem::path written =
        std::filesystem::current_path() / (golden.filename().string() + ".actual");
    std::ofstream(written, std::ios::binary) << actual;
    return ::testing::AssertionFailure()
           << (in ? "differs from " : "no golden ") << golden << "; got " << written
           << " (refresh with QUENDRIX_UPDATE_GOLDEN=1)\n"
           << actual;
}

}  // namespace quendrix::testing
