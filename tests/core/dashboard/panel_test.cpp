/*
 * Checks the panel's fixed data and its address helpers, none of which needs a store. The module
 * list is compared by position, because the order is what the user sees, once without and once
 * with the milk modules. Labels are stored in Urdu and serve as the keys for their English text,
 * so a changed label also needs its translation changed. The address tests cover how a website and
 * an origin become one link, and the escaping used for the origin.
 */
#include "core/dashboard/panel.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "core/text/translate.h"

namespace quendrix {
namespace {

TEST(PanelModules, ListsEighteenModulesInOrder) {
    const auto modules = panelModules(false);
    ASSERT_EQ(modules.size(), 18u);
    // The dashboard is the module with the empty page key, so an empty key here is a real entry
    // and not a missing one.
    EXPECT_EQ(modules.front().pageKey, "");
    EXPECT_EQ(modules.front().label, "ڈیش بورڈ");
    EXPECT_EQ(modules.front().icon, "grid");
    const char* keys[] = {"",          "sales",      "products", "stock",        "customers",
                          "suppliers", "purchases",  "expenses", "payments",     "reports",
                          "employees", "attendance", "payslips", "appointments", "loyalty",
                          "branches",  "devices",    "backup"};
    for (std::size_t i = 0; i < modules.size(); ++i) EXPECT_EQ(modules[i].pageKey, keys[i]);
    EXPECT_EQ(modules[16].icon, "device");
    EXPECT_EQ(modules[17].icon, "shield");
}

TEST(PanelModules, PutsTheFourMilkModulesFirstWithTheMilkFlag) {
    const auto modules = panelModules(true);
    ASSERT_EQ(modules.size(), 22u);
    EXPECT_EQ(modules[0].pageKey, "milk-subscriptions");
    EXPECT_EQ(modules[1].pageKey, "milk-bills");
    EXPECT_EQ(modules[2].pageKey, "milk-collections");
    EXPECT_EQ(modules[3].pageKey, "milk-productions");
    EXPECT_EQ(modules[3].label, "دہی، مکھن");
    const auto plain = panelModules(false);
    // The milk modules are only put in front: each plain module keeps its order and moves four
    // places on, so the dashboard goes from index 0 to index 4.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(modules[i + 4].pageKey, plain[i].pageKey);
    }
}

// Every button: page key, label, English label and icon, in the order shown.
TEST(PanelModules, EveryButtonHasItsKeyLabelAndIcon) {
    struct Row {
        const char* key;
        const char* label;
        const char* english;
        const char* icon;
    };
    // The four milk rows must stay first, since the loop below compares row i with plain[i - 4]
    // from the fifth row on.
    const Row rows[] = {
        {"milk-subscriptions", "دودھ کے گاہک", "Milk customers", "user"},
        {"milk-bills", "ماہانہ بل", "Monthly bills", "list"},
        {"milk-collections", "گوالوں سے دودھ", "Milk from milkmen", "cart"},
        {"milk-productions", "دہی، مکھن", "Yogurt, butter", "store"},
        {"", "ڈیش بورڈ", "Dashboard", "grid"},
        {"sales", "فروخت اور بل", "Sales and bills", "list"},
        {"products", "مال اور قیمتیں", "Products and prices", "barcode"},
        {"stock", "اسٹاک", "Stock", "store"},
        {"customers", "گاہک اور ادھار", "Customers and credit", "user"},
        {"suppliers", "سپلائر", "Suppliers", "userplus"},
        {"purchases", "خرید", "Purchases", "cart"},
        {"expenses", "خرچے", "Expenses", "cash"},
        {"payments", "وصولی اور ادائیگی", "Payments", "cash"},
        {"reports", "رپورٹیں", "Reports", "chart"},
        {"employees", "ملازم", "Employees", "user"},
        {"attendance", "حاضری", "Attendance", "clock"},
        {"payslips", "تنخواہیں", "Payslips", "cash"},
        {"appointments", "اپائنٹمنٹ", "Appointments", "clock"},
        {"loyalty", "پوائنٹس", "Loyalty points", "bolt"},
        {"branches", "برانچیں", "Branches", "store"},
        {"devices", "موبائل اور کمپیوٹر", "Mobiles and computers", "device"},
        {"backup", "بیک اپ", "Backup", "shield"},
    };
    const auto withMilk = panelModules(true);
    const auto plain = panelModules(false);
    // Both sizes are asserted before the loop, because it indexes the lists by row and a shorter
    // list would be read past its end.
    ASSERT_EQ(withMilk.size(), std::size(rows));
    ASSERT_EQ(plain.size(), std::size(rows) - 4);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].english);
        EXPECT_EQ(withMilk[i].pageKey, rows[i].key);
        EXPECT_EQ(withMilk[i].label, rows[i].label);
        // Looks the Urdu label up as a translation key, so this fails both for a wrong label and
        // for a wrong English text.
        EXPECT_EQ(translate(withMilk[i].label, "en"), rows[i].english);
        EXPECT_EQ(withMilk[i].icon, rows[i].icon);
        if (i >= 4) {
            EXPECT_EQ(plain[i - 4].pageKey, rows[i].key);
            EXPECT_EQ(plain[i - 4].label, rows[i].label);
            EXPECT_EQ(plain[i - 4].icon, rows[i].icon);
        }
    }
}

TEST(PanelModules, EveryLabelHasItsEnglishText) {
    std::set<std::string> keys;
    for (const auto& module : panelModules(true)) {
        // A null result means that the label has no English entry; the label is printed to show
        // which one.
        EXPECT_NE(englishText(module.label), nullptr) << module.label;
        keys.insert(module.pageKey);
    }
    // The set drops duplicates, so 22 keys also proves that no two modules share a page key.
    EXPECT_EQ(keys.size(), 22u);
    EXPECT_EQ(translate(panelModules(true)[0].label, "en"), "Milk customers");
    EXPECT_EQ(translate(panelModules(false)[8].label, "en"), "Payments");
}

TEST(PanelFallbackAddress, LeadsToTheAppPageWithTheEncodedOrigin) {
    struct Case {
        const char* website;
        const char* origin;
        // No value means that there is no address to open at all, unlike an address that merely
        // lacks the inapp part.
        std::optional<std::string> expected;
    };
    // Trailing slashes of the website are dropped, however many there are, before /app is added,
    // while a port is kept. The origin must be a lower-case scheme, "://" and a host, with an
    // optional port of digits. A path, a query, a user name or an empty port leaves the whole
    // origin out. Capital letters in the host are accepted and passed on unchanged. A website of
    // slashes alone counts as empty.
    const Case cases[] = {
        {"https://velmora.pk", "quendrix://localhost",
         "https://velmora.pk/app?inapp=quendrix%3A%2F%2Flocalhost"},
        {"https://velmora.pk///", "http://127.0.0.1:8080",
         "https://velmora.pk/app?inapp=http%3A%2F%2F127.0.0.1%3A8080"},
        {"http://shop.test:9000/", "https://My-Till.Example",
         "http://shop.test:9000/app?inapp=https%3A%2F%2FMy-Till.Example"},
        // Origins of another form are left out; the start page still opens.
        {"https://velmora.pk", "", "https://velmora.pk/app"},
        {"https://velmora.pk", "file://", "https://velmora.pk/app"},
        {"https://velmora.pk", "ftp://host", "https://velmora.pk/app"},
        {"https://velmora.pk", "javascript://x", "https://velmora.pk/app"},
        {"https://velmora.pk", "http://host/path", "https://velmora.pk/app"},
        {"https://velmora.pk", "http://host:", "https://velmora.pk/app"},
        {"https://velmora.pk", "http://host:80x", "https://velmora.pk/app"},
        {"https://velmora.pk", "http://user@host", "https://velmora.pk/app"},
        {"https://velmora.pk", "http://host?x=1&y=2", "https://velmora.pk/app"},
        {"https://velmora.pk", "http://", "https://velmora.pk/app"},
        {"https://velmora.pk", "HTTP://host", "https://velmora.pk/app"},
        // Without a website address there is nowhere to go.
        {"", "http://localhost", std::nullopt},
        {"///", "http://localhost", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(panelFallbackAddress(c.website, c.origin), c.expected)
            << c.website << " " << c.origin;
    }
}

TEST(EncodeUrlComponent, KeepsOnlyTheUnreservedCharacters) {
    // Letters, digits and these marks come back unchanged, the same set that JavaScript's
    // encodeURIComponent keeps.
    EXPECT_EQ(encodeUrlComponent("AZaz09-_.!~*'()"), "AZaz09-_.!~*'()");
    // A space becomes %20 and not a plus sign, and the characters that separate the parts of an
    // address are escaped too.
    EXPECT_EQ(encodeUrlComponent("a b&c=d/e?f#g:h"), "a%20b%26c%3Dd%2Fe%3Ff%23g%3Ah");
    // Text is escaped byte by byte in UTF-8: three Arabic letters of two bytes each give six
    // escapes.
    EXPECT_EQ(encodeUrlComponent("نقد"), "%D9%86%D9%82%D8%AF");
}

}  // namespace
}  // namespace quendrix
