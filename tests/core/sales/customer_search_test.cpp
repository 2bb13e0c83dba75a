/*
 * Runs one table of typed texts against a fixed customer list and compares the positions found,
 * covering names in either case and script, and phones in several digit forms.
 */
#include "core/sales/customer_search.h"

#include <gtest/gtest.h>

namespace quendrix {
namespace {

// Expected results are positions in this list, so a new entry belongs at the end. Zara has no
// phone and can match by name only.
const std::vector<CustomerEntry> kCustomers = {
    {"c1", "Imran Khan", "0333-1234503"},
    {"c2", "احمد علی", "03001234501"},
    {"c3", "Zara", std::nullopt},
    {"c4", "Ayesha IMRAN", "+92 300 7654321"},
};

struct Case {
    const char* typed;
    std::vector<std::size_t> found;
};

class CustomerSearch : public ::testing::TestWithParam<Case> {};

TEST_P(CustomerSearch, FindsByPartOfTheNameOrThePhone) {
    // Comparing whole vectors checks the order of the matches too.
    EXPECT_EQ(matchCustomers(kCustomers, GetParam().typed), GetParam().found) << GetParam().typed;
}

// Tests are named by index because typed texts hold spaces and signs that gtest names do not
// allow.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerSearch,
    ::testing::Values(Case{"", {0, 1, 2, 3}}, Case{"   ", {0, 1, 2, 3}}, Case{"imran", {0, 3}},
                      Case{" KHAN ", {0}}, Case{"احمد", {1}}, Case{"ra", {0, 2, 3}},
                      Case{"0333", {0}}, Case{"1234503", {0}},
                      Case{"0333 123", {0}},  // the dash in the stored phone is passed over
                      Case{"۰۳۰۰", {1}},      // Urdu digits
                      Case{"٠٣٣٣", {0}},      // Arabic-Indic digits
                      Case{"7654321", {3}}, Case{"+92", {3}}, Case{"1234", {0, 1}},
                      Case{"nobody", {}}, Case{"9999", {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace quendrix
