/*
 * Turns a stored sale into the finished texts of a receipt in two steps. readReceiptExtras gathers
 * from the store what the sale record refers to by id, then makeReceipt combines the record with
 * those extras and does no store reading of its own. Give both the same options and language: the
 * first reads just what those call for, and the second prints a fallback or leaves a line out
 * where an extra is absent. Tender and copy are not filled by the reading step, so a caller sets
 * them between the two calls.
 */
#include "core/sales/receipt.h"

#include "core/platform/trim_text.h"
#include "core/sales/bills.h"
#include "core/sales/money.h"
#include "core/sales/returns.h"
#include "core/sales/till_bill.h"
#include "core/store/json_number.h"
#include "core/store/record_fields.h"
#include "core/text/translate.h"

namespace quendrix {
namespace {

// Anything but an array under `name` counts as an empty list, so a damaged record prints without
// those lines. The empty array is static because a reference is returned; a list that is found may
// live inside `record`, which must therefore outlive the loop over it.
const Json& listOf(const Json& record, std::string_view name) {
    static const Json kEmpty = Json::array();
    const Json& list = field(record, name);
    return list.is_array() ? list : kEmpty;
}

// A string that does not read as a number is printed as it is stored; a value of another type
// gives an empty text.
std::string quantityText(const Json& value) {
    if (auto n = jsonNumber(value)) return shortestNumberText(*n);
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string labelled(std::string_view label, std::string_view language, std::string_view value) {
    return translate(label, language) + ": " + std::string(value);
}

std::string amountLine(std::string_view label, std::string_view language, const Json& value) {
    return labelled(label, language, formatAmount(value));
}

std::string trimmedText(const Json& record, std::string_view name) {
    return std::string(trimText(jsonText(record, name)));
}

// On a right-to-left receipt a name or a number of the other direction ("باسمتی چاول – 5 kg",
// "042-35123456") is kept whole in a first-strong isolate, so that the line around it does
// not pull it apart.
std::string isolated(const std::string& text, std::string_view language) {
    // The two marks are a pair: the first opens the isolate and the second closes it, so neither
    // may be dropped or cut off alone. An empty text stays empty and gets no invisible characters.
    if (language != "ur" || text.empty()) return text;
    return "\u2068" + text + "\u2069";
}

// Looks up without inserting, and tells a missing key (nullptr) from a stored empty value. The
// pointer leads into `map` and holds as long as that entry does.
const std::string* found(const std::map<std::string, std::string>& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The detailed receipt's lines after the total.
std::vector<std::string> paymentLines(const Json& sale, const ReceiptExtras& extras,
                                      std::string_view language) {
    std::vector<std::string> lines;
    if (jsonNumberOr(sale, "tax_total") != 0)
        lines.push_back(amountLine("ٹیکس شامل", language, field(sale, "tax_total")));
    // Split payments give one line apiece, in the order the record holds them.
    for (const Json& payment : listOf(sale, "payments")) {
        const std::string* name =
            found(extras.methodNames, keyText(field(payment, "payment_method_id")));
        // The method's stored name also goes through the text table, so a name the table knows
        // appears in the receipt's language. A method that was not found, or has an empty name,
        // gets the general word for a payment.
        const std::string label =
            name && !name->empty() ? translate(*name, language) : translate("ادائیگی", language);
        lines.push_back(label + ": " + formatAmount(field(payment, "amount")));
    }
    if (extras.tender) {
        lines.push_back(labelled("وصول رقم", language, formatAmount(extras.tender->received)));
        // Exact cash prints the received line alone. For a bill of 950 with 1000 counted in, the
        // lines show 1000 and 50.
        if (roundMoney(extras.tender->change) > 0)
            lines.push_back(labelled("واپس", language, formatAmount(extras.tender->change)));
    }
    return lines;
}

}  // namespace

// Fills the receipt from top to bottom. The amounts come from the record as they were saved and
// are not worked out again from the items; the one figure calculated here is the credit left on a
// detailed bill.
Receipt makeReceipt(const Json& sale, const ReceiptExtras& extras, const ReceiptOptions& options,
                    std::string_view language) {
    Receipt r;
    const bool isReturn = jsonText(sale, "kind") == "return";
    const bool urduNames = options.urduItemNames && language == "ur";
    r.heading = extras.businessName;
    if (isReturn) {
        const std::string title = translate("واپسی کی رسید", language);
        // The separator is written only when there is a business name to follow it.
        r.heading = r.heading.empty() ? title : title + " · " + r.heading;
    }
    if (extras.copy) r.copyLine = translate("کاپی", language);
    if (options.detailed) {
        if (!extras.address.empty()) r.shopLines.push_back(extras.address);
        if (!extras.phone.empty())
            r.shopLines.push_back(labelled("فون", language, isolated(extras.phone, language)));
        if (!extras.customerName.empty())
            r.customerLine = labelled("گاہک", language, isolated(extras.customerName, language));
    }
    r.number = jsonText(sale, "number");
    r.soldAt = field(sale, "sold_at");
    for (const Json& item : listOf(sale, "items")) {
        // The names are keyed by variant id as keyText writes it, the same form readReceiptExtras
        // stores them under. A variant without an entry gets the name saved with the sale.
        const std::string* urdu =
            urduNames ? found(extras.urduNames, keyText(field(item, "variant_id"))) : nullptr;
        ReceiptRow row;
        // Only the name is isolated; the multiplication sign and the quantity belong to the line
        // around it.
        row.label = isolated(urdu ? *urdu : jsonText(item, "name"), language) + " × " +
                    quantityText(field(item, "quantity"));
        row.amount = formatAmount(field(item, "line_total"));
        const std::optional<double> quantity = jsonNumber(field(item, "quantity"));
        // The unit price is worth a line when the quantity differs from 1: 1.5 at 150 gets one, a
        // single piece does not. A quantity that is not readable as a number, or a null price,
        // also leaves it out.
        if (options.detailed && quantity && *quantity != 1 && !field(item, "unit_price").is_null())
            row.detail = amountLine("قیمت", language, field(item, "unit_price"));
        r.rows.push_back(std::move(row));
    }
    if (jsonNumberOr(sale, "discount_total") != 0) {
        r.discountLine = amountLine("رعایت", language, field(sale, "discount_total"));
    }
    r.totalLine = amountLine("کل", language, field(sale, "grand_total"));
    if (options.detailed) r.paymentLines = paymentLines(sale, extras, language);
    const double due = jsonNumberOr(sale, "due_total");
    if (options.detailed && !isReturn) {
        // What the customer still owes on this bill, after returns set against it.
        const double left = roundMoney(due - extras.creditReturned);
        if (left > 0) r.creditLine = labelled("اس بل پر باقی ادھار", language, formatAmount(left));
    } else if (due != 0) {
        // Reached by a plain receipt and by a return of either form. It shows due_total as
        // recorded, with no returns subtracted.
        r.creditLine =
            amountLine(isReturn ? "ادھار میں واپسی" : "ادھار", language, field(sale, "due_total"));
    }
    r.thanks = translate("شکریہ", language);
    return r;
}

// Default options make this the plain receipt, so the extras left empty here are not missed.
Receipt makeReceipt(const Json& sale, std::string_view businessName, std::string_view language) {
    ReceiptExtras extras;
    extras.businessName = std::string(businessName);
    return makeReceipt(sale, extras, ReceiptOptions{}, language);
}

// Records that cannot be found are passed over, not treated as errors: their extras stay empty or
// absent and makeReceipt prints its fallback.
ReceiptExtras readReceiptExtras(LocalStore& store, const Json& sale, const ReceiptOptions& options,
                                std::string_view language) {
    ReceiptExtras extras;
    // A damaged business record leaves the heading empty; the start reports it.
    const std::optional<Json> business = getSoundSetting(store, "business");
    if (business) extras.businessName = businessNameIn(*business, language);
    if (options.detailed) {
        if (business) {
            extras.address = trimmedText(*business, "address");
            extras.phone = trimmedText(*business, "phone");
        }
        const Json& customerId = field(sale, "customer_id");
        // The id may be stored as text or as a number. A null one, as a walk-in sale has, is not
        // looked up.
        if (customerId.is_string() || customerId.is_number()) {
            if (const auto customer = store.get("customer", keyText(customerId)))
                extras.customerName = trimmedText(*customer, "name");
        }
        for (const Json& payment : listOf(sale, "payments")) {
            const std::string id = keyText(field(payment, "payment_method_id"));
            // A method used by several payments of the bill is read from the store once when its
            // record exists.
            if (id.empty() || extras.methodNames.count(id)) continue;
            if (const auto method = store.get("payment_method", id))
                extras.methodNames[id] = jsonText(*method, "name");
        }
        // Finding the earlier returns goes through all stored sales, so it is done only for a bill
        // that left credit, the one case where the result is printed.
        if (jsonNumberOr(sale, "due_total") > 0 && jsonText(sale, "kind") != "return") {
            // Returns paid out with a method gave cash back; only the others count here.
            for (const Json& back : earlierReturns(store, sale))
                if (listOf(back, "payments").empty())
                    extras.creditReturned += jsonNumberOr(back, "due_total");
        }
    }
    // The same condition that makeReceipt puts on using these names; change the two together.
    if (options.urduItemNames && language == "ur") {
        for (const Json& item : listOf(sale, "items")) {
            const std::string variantId = keyText(field(item, "variant_id"));
            // Two lines of one variant share an entry, so a name already found is not read again.
            if (variantId.empty() || extras.urduNames.count(variantId)) continue;
            const auto variant = store.get("product_variant", variantId);
            if (!variant) continue;
            const Json& productId = field(*variant, "product_id");
            // `product_id` is a reference into the variant just read, which stays alive until the
            // end of this pass.
            if (!productId.is_string() && !productId.is_number()) continue;
            const auto product = store.get("product", keyText(productId));
            if (!product) continue;
            const std::string urdu = trimmedText(*product, "name_ur");
            // Products without an Urdu name get no entry, since an empty one would be found by
            // makeReceipt and replace the item's saved name.
            if (!urdu.empty())
                extras.urduNames[variantId] = lineName(urdu, jsonText(*variant, "name"));
        }
    }
    return extras;
}

std::string receiptNumberLine(const Receipt& receipt, std::string_view dateTimeText) {
    return receipt.number + " · " + std::string(dateTimeText);
}

}  // namespace quendrix
