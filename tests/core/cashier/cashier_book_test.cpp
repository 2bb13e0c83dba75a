/*
 * Checks the cashiers of one till: their names, their PINs, the idle lock, and the file that holds
 * them. The tests change a CashierBook in memory through free functions; writeCashierBook saves it
 * at a path derived from the store, and readCashierBook brings it back. checkCashierPin also
 * changes the book, because wrong tries and the running wait are kept there, so the book has to be
 * written after a check for a wait to outlast a restart.
 */
#include "core/cashier/cashier_book.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/platform/device_file.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/sales_fixture.h"

namespace quendrix {
namespace {

class CashierBookTest : public testing::StoreTest {};

struct PinCase {
    const char* typed;
    const char* tried;  // accepted afterwards; nullptr: the PIN is refused when set
};

// What a cashier may type as a PIN, in any script; a refused one sets nothing.
TEST_F(CashierBookTest, APinIsFourToEightDigitsOfAnyScript) {
    // Three and nine digits fail on either side of the 4 to 8 allowed. An inner blank, a comma or
    // a letter is refused rather than dropped, so "12 34" does not become 1234.
    const PinCase cases[] = {
        {"1234", "1234"},         {"۱۲۳۴", "1234"},  // Urdu digits
        {"١٢٣٤٥", "۱۲۳۴۵"},                          // Arabic-Indic, tried in Urdu
        {" 0012 ", "0012"},                          // leading zeros kept, blanks at the ends aside
        {"12345678", "12345678"}, {"123", nullptr},   {"123456789", nullptr},
        {"12a4", nullptr},        {"12 34", nullptr}, {"1,234", nullptr},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.typed);
        CashierBook book;
        const std::string id = addCashier(book, "Ali").id;
        if (!c.tried) {
            EXPECT_THROW(setCashierPin(book, id, c.typed), BusinessRuleError);
            EXPECT_FALSE(book.cashiers[0].pin);
            continue;
        }
        setCashierPin(book, id, c.typed);
        ASSERT_TRUE(book.cashiers[0].pin);
        EXPECT_EQ(checkCashierPin(book, id, c.tried, kNow).outcome, PinCheck::Outcome::Accepted);
        EXPECT_EQ(checkCashierPin(book, id, "9999", kNow).outcome, PinCheck::Outcome::Refused);
    }
}

TEST_F(CashierBookTest, ThePinIsKeptOnlyAsASaltedHash) {
    CashierBook book;
    const std::string ali = addCashier(book, "Ali").id;
    const std::string sara = addCashier(book, "Sara").id;
    setCashierPin(book, ali, "48151623");
    setCashierPin(book, sara, "48151623");
    writeCashierBook(*store, book);

    // The raw text is searched, not the parsed book, so the PIN would be found in whatever field
    // it had ended up in.
    const std::string file = *readDeviceFile(cashierBookPath(*store));
    EXPECT_EQ(file.find("48151623"), std::string::npos);
    const CashierBook back = readCashierBook(*store);
    // ASSERT ends the test here if a PIN was lost, since the lines below dereference both.
    ASSERT_TRUE(back.cashiers[0].pin && back.cashiers[1].pin);
    // The same PIN hashes differently for each cashier.
    EXPECT_NE(back.cashiers[0].pin->salt, back.cashiers[1].pin->salt);
    EXPECT_NE(back.cashiers[0].pin->hash, back.cashiers[1].pin->hash);
    EXPECT_GE(back.cashiers[0].pin->iterations, kPinIterations);
    EXPECT_TRUE(pinMatches(*back.cashiers[0].pin, "48151623"));
    EXPECT_FALSE(pinMatches(*back.cashiers[0].pin, "48151624"));
    // A damaged hash matches nothing.
    PinHash broken = *back.cashiers[0].pin;
    // Two characters are replaced and the rest kept, so the length stays that of a real hash and
    // cannot be what gives it away.
    broken.hash = "zz" + broken.hash.substr(2);
    EXPECT_FALSE(pinMatches(broken, "48151623"));
    // The device's own file: nothing of it in the store.
    EXPECT_EQ(store->count("outbox"), 0u);
    EXPECT_EQ(store->count("meta"), 0u);
}

TEST_F(CashierBookTest, WrongPinsStartAWaitThatDoublesAndTheRightOneEndsIt) {
    CashierBook book;
    const std::string id = addCashier(book, "Ali").id;
    setCashierPin(book, id, "2468");
    std::int64_t now = kNow;
    // These are the first kFreeTries - 1 wrong tries, which cost no wait; the one after the loop
    // starts it.
    for (int i = 1; i < kFreeTries; ++i) {
        const PinCheck check = checkCashierPin(book, id, "1111", now);
        EXPECT_EQ(check.outcome, PinCheck::Outcome::Refused);
        EXPECT_EQ(check.waitSeconds, 0);
    }
    PinCheck check = checkCashierPin(book, id, "1111", now);
    EXPECT_EQ(check.outcome, PinCheck::Outcome::Refused);
    EXPECT_EQ(check.waitSeconds, 30);
    // While the wait runs, not even the right PIN is compared.
    now += 29'000;
    check = checkCashierPin(book, id, "2468", now);
    EXPECT_EQ(check.outcome, PinCheck::Outcome::Waiting);
    EXPECT_EQ(check.waitSeconds, 1);
    // The wait counts across a restart of the till.
    writeCashierBook(*store, book);
    book = readCashierBook(*store);
    EXPECT_EQ(checkCashierPin(book, id, "2468", now).outcome, PinCheck::Outcome::Waiting);
    // 29 s + 1 s completes the 30 s, and the PIN is compared again at that exact moment. The
    // checks answered with Waiting did not count as wrong tries, so the wait doubles once, to 60.
    now += 1'000;
    check = checkCashierPin(book, id, "1111", now);
    EXPECT_EQ(check.waitSeconds, 60);
    now += 60'000;
    check = checkCashierPin(book, id, "1111", now);
    EXPECT_EQ(check.waitSeconds, 120);
    now += 120'000;
    // The right PIN, here in Urdu digits, sets the count back to 0, so the wrong try after it
    // costs no wait again.
    EXPECT_EQ(checkCashierPin(book, id, "۲۴۶۸", now).outcome, PinCheck::Outcome::Accepted);
    EXPECT_EQ(book.cashiers[0].wrongTries, 0);
    EXPECT_EQ(checkCashierPin(book, id, "1111", now).waitSeconds, 0);
}

TEST_F(CashierBookTest, ACashierWithoutAPinIsLetInAndLocksNothing) {
    CashierBook book;
    const std::string id = addCashier(book, "Ali").id;
    EXPECT_EQ(checkCashierPin(book, id, "", kNow).outcome, PinCheck::Outcome::Accepted);
    EXPECT_FALSE(anyPin(book));
    // An hour is far past the default 5 minutes, yet with no PIN in the book the lock does not
    // fall due.
    EXPECT_FALSE(idleLockDue(book, 3'600'000));
    setCashierPin(book, id, "1234");
    setCashierPin(book, id, "  ");  // blank takes it away
    EXPECT_FALSE(book.cashiers[0].pin);
}

TEST_F(CashierBookTest, TheIdleLockFollowsTheChosenTime) {
    CashierBook book;
    setCashierPin(book, addCashier(book, "Ali").id, "1234");
    EXPECT_EQ(book.idleMinutes, 5);
    EXPECT_FALSE(idleLockDue(book, 299'999));
    // 5 * 60'000 = 300'000 ms: the lock is due at the limit itself, not one millisecond later.
    EXPECT_TRUE(idleLockDue(book, 300'000));
    setIdleMinutes(book, 0);
    EXPECT_FALSE(idleLockDue(book, 86'400'000));
    // 7 is not an accepted time, and the throw leaves the earlier choice of 0, which turns the
    // lock off, in place.
    EXPECT_THROW(setIdleMinutes(book, 7), std::invalid_argument);
    EXPECT_EQ(book.idleMinutes, 0);
}

TEST_F(CashierBookTest, NamesAreNeededAndNotTwice) {
    CashierBook book;
    EXPECT_EQ(addCashier(book, "  Ali ").name, "Ali");
    // Names are compared trimmed and in either case, so "ali" clashes with the stored "Ali", while
    // the Urdu spelling below counts as another name.
    EXPECT_THROW(addCashier(book, "ali"), BusinessRuleError);
    EXPECT_THROW(addCashier(book, "   "), BusinessRuleError);
    EXPECT_EQ(addCashier(book, "علی").name, "علی");
    EXPECT_THROW(addCashier(book, " علی"), BusinessRuleError);
    EXPECT_EQ(book.cashiers.size(), 2u);
    removeCashier(book, book.cashiers[0].id);
    EXPECT_EQ(book.cashiers.size(), 1u);
    EXPECT_EQ(book.cashiers[0].name, "علی");
}

TEST_F(CashierBookTest, ADamagedFileIsMovedAsideAndTheTillIsOpen) {
    // Not JSON, an id of the wrong type, another version number, and an idle time that
    // setIdleMinutes refuses too: each makes the whole file count as damaged.
    for (const char* text :
         {"{not json", R"({"version":1,"cashiers":[{"id":3}]})", R"({"version":2,"cashiers":[]})",
          R"({"version":1,"idle_minutes":7,"cashiers":[]})"}) {
        SCOPED_TRACE(text);
        {
            // The inner block closes the stream, so the text is written out before the book is
            // read.
            std::ofstream out(cashierBookPath(*store));
            out << text;
        }
        const CashierBook book = readCashierBook(*store);
        EXPECT_TRUE(book.cashiers.empty());
        EXPECT_FALSE(std::filesystem::exists(cashierBookPath(*store)));
        EXPECT_EQ(*readDeviceFile(cashierBookPath(*store).string() + ".damaged"), text);
    }
}

}  // namespace
}  // namespace quendrix
