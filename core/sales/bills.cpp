#include "core/sales/bills.h"

#include "core/platform/trim_text.h"
#include "core/sales/money.h"
#include "core/store/json_number.h"
#include "core/store/record_fields.h"
#include "core/text/translate.h"

namespace quendrix {
namespace {

std::string quantityText(const Json& value) {
    if (auto n = jsonNumber(value)) return shortestNumberText(*n);
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string amountLine(std::string_view label, std::string_view language, const Json& value) {
    return translate(label, language) + ": " + formatAmount(value);
}

}  // namespace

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

Receipt makeReceipt(const Json& sale, std::string_view businessName, std::string_view language) {
    Receipt r;
    const bool isReturn = jsonText(sale, "kind") == "return";
    r.heading = std::string(businessName);
    if (isReturn) {
        const std::string title = translate("واپسی کی رسید", language);
        r.heading = r.heading.empty() ? title : title + " · " + r.heading;
    }
    r.number = jsonText(sale, "number");
    r.soldAt = field(sale, "sold_at");
    const Json& items = field(sale, "items");
    if (items.is_array()) {
        for (const Json& item : items) {
            ReceiptRow row;
            row.label = jsonText(item, "name") + " × " + quantityText(field(item, "quantity"));
            row.amount = formatAmount(field(item, "line_total"));
            r.rows.push_back(std::move(row));
        }
    }
    if (jsonNumberOr(sale, "discount_total") != 0) {
        r.discountLine = amountLine("رعایت", language, field(sale, "discount_total"));
    }
    r.totalLine = amountLine("کل", language, field(sale, "grand_total"));
    if (jsonNumberOr(sale, "due_total") != 0) {
        r.creditLine =
            amountLine(isReturn ? "ادھار میں واپسی" : "ادھار", language, field(sale, "due_total"));
    }
    r.thanks = translate("شکریہ", language);
    return r;
}

std::string receiptNumberLine(const Receipt& receipt, std::string_view dateTimeText) {
    return receipt.number + " · " + std::string(dateTimeText);
}

}  // namespace quendrix
