/*
 * Fills a store with two demonstration shops, then adds two accounts and a pairing code. Records
 * are queued as changes in the order they are made, since later ones carry the ids of earlier
 * ones, and each shop's list is written in one call. Products, customers and milk rounds come from
 * fixed tables; two weeks of bills are computed from the day and bill index, so their amounts
 * repeat from run to run, while ids are random and times follow the clock. The caller gets back
 * the logins, passwords, second-factor secret and pairing code.
 */
#include "site/demo.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "site/crypto.h"
#include "site/site_time.h"
#include "site/two_step_code.h"

namespace quendrix::site {
namespace {

// EAN-13 with the Pakistani GS1 prefix 896 and a valid check digit.
std::string barcode(int n) {
    // Pads `n` to nine digits, so it must be non-negative and have at most nine. For 1 the twelve
    // digits are 896000000001.
    std::string digits = "896" + std::string(9 - std::to_string(n).size(), '0') + std::to_string(n);
    int sum = 0;
    // Weights alternate 1 and 3 from the left. For 896000000001 the sum is 8 + 27 + 6 + 3 = 44.
    for (size_t i = 0; i < 12; ++i) sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
    // The check digit lifts the sum to a multiple of ten: 44 gives 6. The outer remainder turns 10
    // into 0 when the sum already is one.
    return digits + std::to_string((10 - sum % 10) % 10);
}

// Rounds to two decimals, halves away from zero. Half of 361.5 is 180.75 and stays as it is.
double money(double v) { return std::round(v * 100) / 100; }

// An empty name means the product comes in one unnamed size; the bill label then leaves out the
// dash.
struct VariantSeed {
    const char* name;
    const char* sku;
    double price;
};

// `category` and `tax` are keys into the maps built in seedDemo. A misspelt key would not fail:
// the map lookup would insert an empty id and the product would carry that.
struct ProductSeed {
    const char* name;
    const char* nameUr;
    const char* category;
    const char* tax;  // "gst", "reduced" or "exempt"
    std::vector<VariantSeed> variants;
    bool active = true;
};

}  // namespace

DemoAccess seedDemo(SiteStore& store, const std::string& password, const std::string& pairCode,
                    int pairUses) {
    DemoAccess access;
    access.businessCode = "DEMO";
    Business shop = store.createBusiness("DEMO", "ویلمورا کریانہ اینڈ ڈیری",
                                         Json{{"name_en", "Velmora Grocery & Dairy"},
                                              {"address", "مین بازار، ماڈل ٹاؤن، لاہور"},
                                              {"phone", "042-35123456"},
                                              {"currency", "PKR"}});
    Business second = store.createBusiness(
        "DEMO-2", "ویلمورا جنرل اسٹور — گلبرگ",
        Json{{"name_en", "Velmora General Store, Gulberg"}, {"currency", "PKR"}});

    // Changes for the first shop, kept in the order they must be written. They reach the store
    // only at writeChanges near the end.
    std::vector<ChangeInput> c;
    // Queues a new record under a fresh id and returns that id, so that later records can point to
    // it. The final `false` marks the change as not being a deletion.
    auto add = [&](const std::string& entity, Json data) {
        std::string id = newUuid();
        c.push_back({entity, id, std::move(data), false});
        return id;
    };

    std::string branch =
        add("branch", Json{{"name", "مین برانچ"}, {"code", "MAIN"}, {"is_active", true}});
    std::string gst = add("tax_rate", Json{{"name", "GST 17%"}, {"rate", 17}});
    // This rate is text while the other two are numbers, so code that reads tax rates must accept
    // both.
    std::string reduced = add("tax_rate", Json{{"name", "GST 5%"}, {"rate", "5.00"}});
    std::string exempt = add("tax_rate", Json{{"name", "Exempt"}, {"rate", 0}});
    // Leads from the words used in the product table to the ids just made.
    std::map<std::string, std::string> tax = {
        {"gst", gst}, {"reduced", reduced}, {"exempt", exempt}};

    std::string cash =
        add("payment_method", Json{{"name", "نقد"}, {"kind", "cash"}, {"is_active", true}});
    std::string card =
        add("payment_method", Json{{"name", "کارڈ"}, {"kind", "card"}, {"is_active", true}});
    // The id is not kept because none of the bills below is paid by bank transfer.
    add("payment_method", Json{{"name", "بینک ٹرانسفر"}, {"kind", "bank"}, {"is_active", true}});
    std::string wallet = add(
        "payment_method", Json{{"name", "موبائل والیٹ"}, {"kind", "wallet"}, {"is_active", true}});

    std::map<std::string, std::string> categories;
    for (auto [key, name] :
         std::vector<std::pair<const char*, const char*>>{{"dairy", "ڈیری"},
                                                          {"grocery", "کریانہ"},
                                                          {"bakery", "بیکری"},
                                                          {"household", "گھریلو سامان"}}) {
        categories[key] = add("category", Json{{"name", name}, {"key", key}});
    }

    // Row order matters: barcodes are numbered along the table and the bills pick items by
    // position. A row added in the middle changes the barcodes after it and the contents of the
    // bills.
    const std::vector<ProductSeed> products = {
        {"Fresh milk",
         "تازہ دودھ",
         "dairy",
         "exempt",
         {{"1 litre", "MLK-1L", 220}, {"½ litre", "MLK-05L", 115}}},
        {"Yogurt", "دہی", "dairy", "exempt", {{"500 g", "YOG-500", 130}, {"1 kg", "YOG-1K", 250}}},
        {"Butter", "مکھن", "dairy", "reduced", {{"200 g", "BTR-200", 480}}},
        {"Desi ghee", "دیسی گھی", "dairy", "reduced", {{"1 kg", "GHE-1K", 2400}}},
        {"Bread",
         "ڈبل روٹی",
         "bakery",
         "exempt",
         {{"Large", "BRD-L", 180}, {"Small", "BRD-S", 100}}},
        {"Rusk", "رس", "bakery", "gst", {{"", "RSK-1", 160}}},
        {"Eggs",
         "انڈے",
         "grocery",
         "exempt",
         {{"Dozen", "EGG-12", 380}, {"Half dozen", "EGG-6", 195}}},
        {"Sugar", "چینی", "grocery", "gst", {{"1 kg", "SGR-1K", 150}, {"5 kg", "SGR-5K", 740}}},
        {"Basmati rice",
         "باسمتی چاول",
         "grocery",
         "gst",
         {{"1 kg", "RCE-1K", 420}, {"5 kg", "RCE-5K", 2050}}},
        {"Flour", "آٹا", "grocery", "exempt", {{"10 kg", "ATA-10K", 1250}}},
        {"Chana daal", "دال چنا", "grocery", "gst", {{"1 kg", "DAL-CH-1K", 320}}},
        {"Cooking oil",
         "کوکنگ آئل",
         "grocery",
         "gst",
         {{"1 litre", "OIL-1L", 560}, {"5 litre", "OIL-5L", 2700}}},
        {"Tea leaves",
         "چائے کی پتی",
         "grocery",
         "gst",
         {{"95 g", "TEA-95", 290}, {"190 g", "TEA-190", 560}}},
        {"Salt", "نمک", "grocery", "exempt", {{"800 g", "SLT-800", 60}}},
        {"Biscuits", "بسکٹ", "bakery", "gst", {{"Family pack", "BSC-FAM", 120.5}}},
        {"Soap", "صابن", "household", "gst", {{"", "SOP-1", 95}}},
        {"Washing powder", "واشنگ پاؤڈر", "household", "gst", {{"1 kg", "WSH-1K", 390}}},
        {"Old stock lamp", "پرانا لیمپ", "household", "gst", {{"", "LMP-OLD", 850}}, false},
    };
    // Runs on across all variants, those of the inactive product included, so no two share a
    // barcode.
    int code = 1;
    // Inactive products are left out, so bills only show items still on sale.
    std::vector<std::tuple<std::string, std::string, double>> sellable;  // id, label, price
    std::string milkLitre, milkHalf;
    for (const auto& p : products) {
        std::string pid = add("product", Json{{"name", p.name},
                                              {"name_ur", p.nameUr},
                                              {"category_id", categories[p.category]},
                                              {"tax_rate_id", tax[p.tax]},
                                              {"is_active", p.active}});
        for (const auto& v : p.variants) {
            Json price = v.price;
            // Only the stored record gets text; the bills use the number from the table.
            if (std::string(v.sku) == "BRD-S") price = "100.00";  // the panel may send text
            std::string vid = add("product_variant", Json{{"product_id", pid},
                                                          {"name", v.name},
                                                          {"sku", v.sku},
                                                          {"barcode", barcode(code++)},
                                                          {"sale_price", price},
                                                          {"is_active", p.active}});
            // `code` has already moved on here, so the first variant gets 20 + 2 * 3 = 26 pieces
            // and each later one 3 more.
            add("stock_level",
                Json{{"variant_id", vid}, {"branch_id", branch}, {"quantity", 20 + code * 3}});
            if (p.active) {
                // Tests the first character of the name: "Bread" with "Large" gets both parts,
                // while "Rusk" with its empty name stays "Rusk".
                std::string label =
                    std::string(p.name) + (*v.name ? std::string(" – ") + v.name : "");
                sellable.emplace_back(vid, label, v.price);
            }
            // The milk subscriptions need these two ids. If the SKU in the table changes, it must
            // change here too, or the subscriptions get an empty variant id.
            if (std::string(v.sku) == "MLK-1L") milkLitre = vid;
            if (std::string(v.sku) == "MLK-05L") milkHalf = vid;
        }
    }

    // A null phone or address is stored as JSON null, not as empty text.
    struct CustomerSeed {
        const char* name;
        const char* phone;
        const char* address;
    };
    const std::vector<CustomerSeed> customers = {
        {"احمد علی", "03001234501", "مکان 12، گلی 3، ماڈل ٹاؤن"},
        {"فاطمہ بی بی", "03211234502", "مکان 45، بلاک C، ماڈل ٹاؤن"},
        {"Imran Khan", "03331234503", "House 7, Street 9, Gulberg"},
        {"ثناء ملک", "03451234504", "فلیٹ 3، النور ٹاور، گلبرگ"},
        {"Bilal Ahmed", "03061234505", "House 21, Block B, Model Town"},
        {"زینب حسین", "03121234506", "مکان 8، گلی 1، ماڈل ٹاؤن"},
        {"محمد اسلم", "03011234507", nullptr},
        {"Ayesha Siddiqui", nullptr, nullptr},
    };
    // Keeps the order of the table above, since subscriptions and credit bills refer to customers
    // by index.
    std::vector<std::string> customerIds;
    for (const auto& cu : customers) {
        customerIds.push_back(
            add("customer", Json{{"name", cu.name},
                                 {"phone", cu.phone ? Json(cu.phone) : Json()},
                                 {"address", cu.address ? Json(cu.address) : Json()},
                                 {"is_active", true}}));
    }

    std::string morning =
        add("milk_route", Json{{"name", "ماڈل ٹاؤن — صبح"}, {"sort", 1}, {"is_active", true}});
    std::string gulberg =
        add("milk_route", Json{{"name", "گلبرگ"}, {"sort", 2}, {"is_active", true}});
    // Thirty days back, cut to the first ten characters, which are the date part of an ISO time.
    std::string start = isoUtcNow(-30 * 86400).substr(0, 10);
    struct SubSeed {
        // Index into the customer table, from 0.
        int customer;
        // Points at one of the two route ids above, which must already be filled in when the table
        // is built.
        const std::string* route;
        int order;
        const char* shift;
        double quantity;
        const char* pattern;
        // Selects the half-litre variant and its rate instead of the one-litre ones.
        bool half;
    };
    // Customers 0 and 3 appear twice, once for each shift, and keep the same place on the route in
    // both.
    const std::vector<SubSeed> subs = {
        {0, &morning, 1, "morning", 2, "daily", false},
        {1, &morning, 2, "morning", 1, "daily", false},
        {5, &morning, 3, "morning", 1.5, "alternate", false},
        {4, &morning, 4, "evening", 1, "daily", false},
        {0, &morning, 1, "evening", 1, "daily", true},
        {2, &gulberg, 1, "morning", 3, "daily", false},
        {3, &gulberg, 2, "morning", 1, "alternate", false},
        {3, &gulberg, 2, "evening", 0.5, "daily", true},
    };
    for (const auto& s : subs) {
        // The rates 115 and 220 repeat the prices of the two milk variants in the product table,
        // so a price change there has to be made here as well. A null `ends_on` leaves the
        // subscription without an end date.
        add("milk_subscription", Json{{"customer_id", customerIds[static_cast<size_t>(s.customer)]},
                                      {"variant_id", s.half ? milkHalf : milkLitre},
                                      {"route_id", *s.route},
                                      {"route_order", s.order},
                                      {"shift", s.shift},
                                      {"quantity", s.quantity},
                                      {"rate", s.half ? 115 : 220},
                                      {"pattern", s.pattern},
                                      {"starts_on", start},
                                      {"ends_on", nullptr},
                                      {"is_active", true},
                                      {"branch_id", branch}});
    }

    // Two weeks of bills made on the panel, so the home chart has something to show.
    int number = 1, payNumber = 1;
    // Counts down from 13 days ago to today, so bill numbers rise with the date.
    for (int day = 13; day >= 0; --day) {
        // Gives 2 to 5 bills a day: day 13 has 2 + 91 % 4 = 5, day 12 has 2 + 84 % 4 = 2.
        for (int k = 0; k < 2 + (day * 7) % 4; ++k) {
            // Steps through the items on sale in a fixed pattern; the remainder keeps the index
            // inside the list, which must not be empty. With 25 items, day 13 and k = 2 give 71 %
            // 25 = 21, the salt at 60.
            auto& [vid, label, price] =
                sellable[static_cast<size_t>((day * 5 + k * 3) % sellable.size())];
            // Cycles through 1, 2 and 3 pieces.
            double qty = 1 + (day + k) % 3;
            double total = money(price * qty);
            // Credit bills are those where day + k divides by 5. Day 13 with k = 2 is one: a
            // single salt, total 60, paid 30, due 30.
            bool credit = (day + k) % 5 == 0;
            // Each further bill of a day lies an hour earlier. The newest, day 0 with k = 0, is
            // 4200 seconds old, so no bill lies in the future.
            std::string soldAt = isoUtcNow(-day * 86400 - (k + 1) * 3600 - 600);
            char num[32], pay[32];
            std::snprintf(num, sizeof num, "INV-W01-%06d", number++);
            std::snprintf(pay, sizeof pay, "PAY-W01-%06d", payNumber);
            // Credit needs a customer to owe it. The remainder picks from the first six, so the
            // two without an address never appear here.
            Json customer = credit ? Json(customerIds[static_cast<size_t>(day % 6)]) : Json();
            double paid = credit ? money(total / 2) : total;
            Json payments = Json::array();
            if (paid > 0) {
                // Moves on only when a payment is recorded, so payment numbers have no gaps even
                // if a bill had none.
                ++payNumber;
                // The method depends on k: the third bill of a day is paid by card, the fourth by
                // wallet, the others in cash. The party is filled in only for credit bills.
                payments.push_back(
                    Json{{"id", newUuid()},
                         {"number", pay},
                         {"payment_method_id", k % 3 == 2 ? card : (k % 4 == 3 ? wallet : cash)},
                         {"amount", paid},
                         {"paid_at", soldAt},
                         {"party_type", credit ? Json("customer") : Json()},
                         {"party_id", customer}});
            }
            // Each bill has one line and no discount or tax, so line total, subtotal and grand
            // total are the same, and paid plus due add up to it. Item and payment are nested in
            // the sale and not queued as records of their own.
            add("sale", Json{{"number", num},
                             {"kind", "pos"},
                             {"customer_id", customer},
                             {"subtotal", total},
                             {"discount_total", 0},
                             {"tax_total", 0},
                             {"grand_total", total},
                             {"paid_total", paid},
                             {"due_total", money(total - paid)},
                             {"sold_at", soldAt},
                             {"channel", "web"},
                             {"note", nullptr},
                             {"status", "completed"},
                             {"items", Json::array({Json{{"id", newUuid()},
                                                         {"variant_id", vid},
                                                         {"name", label},
                                                         {"quantity", qty},
                                                         {"unit_price", price},
                                                         {"discount", 0},
                                                         {"tax_rate", 0},
                                                         {"line_total", total},
                                                         {"tax_amount", 0}}})},
                             {"payments", payments}});
        }
    }
    // A product removed on the panel: in the feed as a deletion.
    std::string gone =
        add("product", Json{{"name", "Discontinued item"}, {"name_ur", "بند شدہ چیز"}});
    // Reuses the id of the product queued just before, so the deletion must come after it in the
    // list. A deletion carries an empty object as data.
    c.push_back({"product", gone, Json::object(), true});
    store.writeChanges(shop.bid, c);

    // The second shop gets its own records with new ids, even where names match the first shop's,
    // and is written under its own `bid`.
    std::vector<ChangeInput> c2;
    c2.push_back({"payment_method", newUuid(), Json{{"name", "نقد"}, {"kind", "cash"}}, false});
    c2.push_back({"product", newUuid(), Json{{"name", "Sugar"}, {"name_ur", "چینی"}}, false});
    store.writeChanges(second.bid, c2);

    // An empty argument asks for a random password of ten characters. The alphabet leaves out l,
    // o, 0 and 1, which are easily confused when read or typed.
    access.password =
        password.empty() ? randomText("abcdefghijkmnpqrstuvwxyz23456789", 10) : password;
    // Both accounts share one password, whether given or generated.
    access.ownerPassword = access.password;
    // 20 bytes are 160 bits, which makes 32 Base32 characters without padding. Only the owner's
    // account is created with this secret.
    access.twoFactorSecret = base32Encode(randomBytes(20));
    access.login = "demo@velmora.pk";
    access.ownerLogin = "owner@velmora.pk";
    // This account belongs to the first shop only, the owner's to both. The codes must match those
    // given to createBusiness above.
    store.createAccount({"دکاندار", access.login, "03001234567", access.password, "", {"DEMO"}});
    store.createAccount({"مالک",
                         access.ownerLogin,
                         "03007654321",
                         access.ownerPassword,
                         access.twoFactorSecret,
                         {"DEMO", "DEMO-2"}});
    // The caller gets the code the store returned, not the argument passed in.
    access.pairCode = store.createPairCode(shop.bid, pairCode, pairUses);
    return access;
}

}  // namespace quendrix::site
