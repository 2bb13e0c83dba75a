/*
 * Reads the list of past sales through the store's sold_at index and answers small questions about
 * a sale or business record. A field that is not text counts as absent: such a sale is no return,
 * and such a name gives an empty string.
 */
#include "core/sales/bills.h"

#include "core/platform/trim_text.h"
#include "core/sales/money.h"
#include "core/store/json_number.h"
#include "core/store/record_fields.h"
#include "core/text/translate.h"

namespace quendrix {
std::vector<Json> latestBills(LocalStore& store, std::size_t limit) {
    return store.listBriefByIndex("sale", "sold_at", Order::Descending, limit);
}

bool isReturnSale(const Json& sale) {
    const Json& kind = field(sale, "kind");
    return kind.is_string() && kind.get<std::string>() == "return";
}

std::string_view listedSign(const Json& sale) { return isReturnSale(sale) ? "-" : ""; }

std::string businessNameIn(const Json& business, std::string_view language) {
    if (language == "en") {
        const Json& english = field(business, "name_en");
        // A name_en of blanks alone falls through to name, so it cannot blank the heading;
        // trimming only decides this, and the name itself is returned as stored.
        if (english.is_string() && !trimText(english.get<std::string>()).empty())
            return english.get<std::string>();
    }
    const Json& name = field(business, "name");
    return name.is_string() ? name.get<std::string>() : std::string();
}

std::string businessName(LocalStore& store, std::string_view language) {
    // A damaged business record leaves the heading empty; the start reports it.
    const std::optional<Json> business = getSoundSetting(store, "business");
    if (!business) return {};
    return businessNameIn(*business, language);
}

}  // namespace quendrix
