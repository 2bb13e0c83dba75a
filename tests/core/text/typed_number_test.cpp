/*
 * Checks readTypedNumber, which turns typed text into a plain decimal string and a double, or
 * refuses it. What a comma means depends on the field, so each rule has its own fixture and rows,
 * and both send them through expectRead. Blank input is tested apart, since expectRead requires
 * the blank flag to be off.
 */
#include "core/text/typed_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quendrix {
namespace {

struct ReadCase {
    const char* typed;
    std::optional<std::string> plain;  // nullopt: refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Failures then show the typed text instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

// Checks one row under the given rule; a row without a plain text must be refused.
void expectRead(const ReadCase& c, CommaRule rule) {
    const auto read = readTypedNumber(c.typed, rule);
    if (!c.plain) {
        // The message is built only when the check fails, which is when read holds a value, so
        // reading plain from it is valid.
        EXPECT_FALSE(read) << "read as " << read->plain;
        return;
    }
    // Leaves the function on failure, before the lines below dereference an empty optional.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->plain, *c.plain);
    // Compared exactly, without a tolerance: value must be the same double that the plain text
    // parses to.
    EXPECT_EQ(read->value, std::stod(*c.plain));
    EXPECT_FALSE(read->blank);
}

// The rule of amounts and the till's quantities: "," groups, "." is the point.
class GroupingField : public testing::TestWithParam<ReadCase> {};

TEST_P(GroupingField, ReadsOrRefuses) { expectRead(GetParam(), CommaRule::Grouping); }

// Plain text is normalised: "007" gives "7", ".5" gives "0.5" and "1.50" gives "1.5". In South
// Asian grouping the last group has three digits and those before it two, so "12,50,000" is
// 1250000. Some literals are split in two because a hex escape swallows every hex digit that
// follows: "\xA0" and "5" in one literal would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Accepted, GroupingField,
    testing::Values(ReadCase{"0", "0"}, ReadCase{"12", "12"}, ReadCase{"1250", "1250"},
                    ReadCase{"539.99", "539.99"}, ReadCase{".5", "0.5"}, ReadCase{"2.", "2"},
                    ReadCase{"007", "7"}, ReadCase{"1.50", "1.5"}, ReadCase{"0.000", "0"},
                    // Western grouping, and South Asian (lakh, crore) grouping.
                    ReadCase{"1,250", "1250"}, ReadCase{"2,000", "2000"}, ReadCase{"1,000", "1000"},
                    ReadCase{"1,250,000", "1250000"}, ReadCase{"999,999.5", "999999.5"},
                    ReadCase{"12,50,000", "1250000"}, ReadCase{"1,25,000", "125000"},
                    ReadCase{"1,00,00,000.25", "10000000.25"},
                    // Urdu and Arabic-Indic digits, their decimal and thousands marks.
                    ReadCase{"۱۲۵۰", "1250"}, ReadCase{"۱,۲۵۰", "1250"}, ReadCase{"۱٬۲۵۰", "1250"},
                    ReadCase{"۱۲٫۵", "12.5"}, ReadCase{"١٢٥٠", "1250"},
                    ReadCase{"١٬٢٥٠٫٧٥", "1250.75"}, ReadCase{"۰٫۲۵", "0.25"},
                    ReadCase{"1۲5", "125"},
                    // Blanks around: ASCII, no-break, ideographic and em spaces, a BOM.
                    ReadCase{" 2 ", "2"}, ReadCase{"\t1,250\n", "1250"},
                    ReadCase{"\xC2\xA0"
                             "5",
                             "5"},
                    ReadCase{"\xE2\x80\x83"
                             "7\xE3\x80\x80",
                             "7"},
                    ReadCase{"\xEF\xBB\xBF"
                             "3",
                             "3"},
                    ReadCase{"\xE2\x80\xAF"
                             "۴\xE2\x80\xAF",
                             "4"}));

// Grouping must be consistent over the whole number. "1,000,00,000" mixes groups of three and two,
// "1250,000" starts with four digits, and "123,45,678" has three digits ahead of a group of two. A
// comma after the point is refused as well. The last row lies beyond the largest double, about
// 1.8e308, and must be refused rather than read as infinity.
INSTANTIATE_TEST_SUITE_P(
    Refused, GroupingField,
    testing::Values(
        // Letters and words.
        ReadCase{"abc", std::nullopt}, ReadCase{"12abc", std::nullopt},
        ReadCase{"1e3", std::nullopt}, ReadCase{"inf", std::nullopt}, ReadCase{"nan", std::nullopt},
        ReadCase{"0x10", std::nullopt}, ReadCase{"Rs 100", std::nullopt},
        ReadCase{"۱۲ روپے", std::nullopt},
        // A sign of either kind: no field takes a number below 0.
        ReadCase{"-3", std::nullopt}, ReadCase{"+4", std::nullopt},
        ReadCase{"\xE2\x88\x92"
                 "3",
                 std::nullopt},
        ReadCase{"3-", std::nullopt},
        // A second point, or a point alone.
        ReadCase{"1.2.3", std::nullopt}, ReadCase{"1.250.000", std::nullopt},
        ReadCase{"1٫2.5", std::nullopt}, ReadCase{".", std::nullopt},
        // Misplaced grouping.
        ReadCase{"1,2,3", std::nullopt}, ReadCase{"1,25", std::nullopt},
        ReadCase{"1,5", std::nullopt}, ReadCase{"0,5", std::nullopt},
        ReadCase{",125", std::nullopt}, ReadCase{"1,250,", std::nullopt},
        ReadCase{"1,,250", std::nullopt}, ReadCase{"1250,000", std::nullopt},
        ReadCase{"1,2500", std::nullopt}, ReadCase{"1,000,00,000", std::nullopt},
        ReadCase{"123,45,678", std::nullopt}, ReadCase{"1.250,5", std::nullopt},
        ReadCase{"1,250.5,0", std::nullopt}, ReadCase{",", std::nullopt},
        // Two kinds of grouping mark in one number.
        ReadCase{"1,250٬000", std::nullopt},
        // Blanks inside, and characters that only look like space or digits.
        ReadCase{"1 250", std::nullopt}, ReadCase{"12\xE2\x80\x8B", std::nullopt},
        ReadCase{"\xEF\xBC\x91", std::nullopt},  // fullwidth one
        // Too large for a double.
        ReadCase{"1"
                 "000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000000000000000000000000000000000000000000000000",
                 std::nullopt}));

// The milk round's quantity: "," is a decimal point, and there is no grouping.
class DecimalCommaField : public testing::TestWithParam<ReadCase> {};

TEST_P(DecimalCommaField, ReadsOrRefuses) { expectRead(GetParam(), CommaRule::DecimalPoint); }

// The same shape of input changes its meaning with the rule: "1,500" is 1.5 here, while "2,000" in
// a grouping field is 2000. A second mark is refused, whether comma or point, and so is the Arabic
// thousands mark. "0,0004" must keep its digits and not turn into an exponent form.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalCommaField,
    testing::Values(ReadCase{"1,5", "1.5"}, ReadCase{"1,500", "1.5"}, ReadCase{"2.25", "2.25"},
                    ReadCase{"۱٫۵", "1.5"}, ReadCase{"۱,۵", "1.5"}, ReadCase{",5", "0.5"},
                    ReadCase{" 3 ", "3"}, ReadCase{"0,0004", "0.0004"},
                    ReadCase{"1,2,3", std::nullopt}, ReadCase{"1,250,000", std::nullopt},
                    ReadCase{"1.5,0", std::nullopt}, ReadCase{"1٬500", std::nullopt},
                    ReadCase{"-1", std::nullopt}, ReadCase{"abc", std::nullopt}));

// A blank field gives the same value and plain text as a typed "0"; only the blank flag tells them
// apart. Blanks other than ASCII count too, such as the no-break space, and the comma rule makes
// no difference.
TEST(TypedNumber, ABlankFieldCountsAsZero) {
    for (const char* blank : {"", "   ", "\xC2\xA0", "\t\n"}) {
        for (const CommaRule rule : {CommaRule::Grouping, CommaRule::DecimalPoint}) {
            const auto read = readTypedNumber(blank, rule);
            ASSERT_TRUE(read);
            EXPECT_TRUE(read->blank);
            EXPECT_EQ(read->value, 0);
            EXPECT_EQ(read->plain, "0");
        }
    }
}

}  // namespace
}  // namespace quendrix
