// A small shop's catalogue written into a store, shared by the search and till tests.
#pragma once

#include "core/store/local_store.h"

namespace quendrix::testing {

// The records are uneven on purpose, so changing one can upset tests that count on its gap. The
// tax rate is stored as text, and the tea points to a rate, "tr-gone", that is not in the store.
inline void putCatalog(LocalStore& store) {
    store.put("tax_rate", {{"id", "tr-17"}, {"rate", "17.00"}});
    // is_active appears as true, false, null and not at all, so readers of the catalogue meet each
    // form. Only "p-old" is plainly switched off.
    const Json products[] = {
        {{"id", "p-choc"}, {"name", "Chocolate Milk"}},
        {{"id", "p-milk"}, {"name", "Milk"}, {"name_ur", "دودھ"}, {"tax_rate_id", "tr-17"}},
        {{"id", "p-oil"}, {"name", "Oil"}, {"is_active", true}},
        {{"id", "p-old"}, {"name", "Old Soap"}, {"is_active", false}},
        {{"id", "p-pow"}, {"name", "Milk Powder"}, {"is_active", nullptr}},
        {{"id", "p-tea"}, {"name", "Tea"}, {"tax_rate_id", "tr-gone"}},
    };
    for (const Json& p : products) store.put("product", p);
    // Two variants of the tea share barcode 555, and only "v06" is not switched off. "v09" belongs
    // to a product that does not exist, and its barcode 999 also stands in the name of "v10", so a
    // search for 999 can meet both. Prices come as text, whole numbers and a fraction, are missing
    // from "v09", and are unreadable in "v10".
    const Json variants[] = {
        {{"id", "v01"},
         {"product_id", "p-milk"},
         {"name", "1 litre"},
         {"barcode", "111"},
         {"sale_price", "120.00"}},
        {{"id", "v02"},
         {"product_id", "p-milk"},
         {"name", ""},
         {"barcode", "222"},
         {"sale_price", 65}},
        {{"id", "v03"},
         {"product_id", "p-pow"},
         {"name", "400 g"},
         {"barcode", "333"},
         {"sale_price", 800}},
        {{"id", "v04"}, {"product_id", "p-choc"}, {"barcode", "444"}, {"sale_price", 90.5}},
        {{"id", "v05"},
         {"product_id", "p-tea"},
         {"name", "Green"},
         {"barcode", "555"},
         {"sale_price", 300},
         {"is_active", false}},
        {{"id", "v06"},
         {"product_id", "p-tea"},
         {"name", "Black"},
         {"barcode", "555"},
         {"sale_price", 280}},
        {{"id", "v07"},
         {"product_id", "p-oil"},
         {"name", "5 L"},
         {"sku", "ABC"},
         {"barcode", "777"},
         {"sale_price", "2450"}},
        {{"id", "v08"},
         {"product_id", "p-old"},
         {"name", "Bar"},
         {"barcode", "888"},
         {"sale_price", 50}},
        {{"id", "v09"}, {"product_id", "p-gone"}, {"name", "Lost"}, {"barcode", "999"}},
        {{"id", "v10"},
         {"product_id", "p-oil"},
         {"name", "Sunflower 999"},
         {"barcode", "1010"},
         {"sale_price", "not a price"}},
    };
    for (const Json& v : variants) store.put("product_variant", v);
}

}  // namespace quendrix::testing
