// The large catalogue the till benchmarks search: 50,000 products (a third with Urdu
// names, every 50th inactive) with two variants each, barcodes from 8960000000000 up.
#pragma once

#include <cstdio>
#include <random>
#include <string>

#include "core/store/local_store.h"

namespace quendrix::bench {

inline constexpr int kCatalogueProducts = 50000;

// Writes the catalogue and its tax rate; the caller's transaction must name
// product, product_variant and tax_rate.
inline void putLargeCatalogue(LocalStore& store, int products = kCatalogueProducts) {
    static const char* const kWords[] = {"Rice",  "Sugar", "Tea",     "Milk",    "Soap",
                                         "Flour", "Oil",   "Butter",  "Salt",    "Lentils",
                                         "Ghee",  "Juice", "Biscuit", "Shampoo", "Spice"};
    static const char* const kUrdu[] = {"چاول", "چینی", "چائے", "دودھ", "صابن"};
    std::mt19937 rng(7);
    store.put("tax_rate", {{"id", "tr-17"}, {"rate", "17.00"}});
    for (int p = 0; p < products; ++p) {
        char id[16];
        std::snprintf(id, sizeof id, "p%06d", p);
        Json product = {{"id", id},
                        {"name", std::string(kWords[rng() % 15]) + " " + kWords[rng() % 15] + " " +
                                     std::to_string(p)},
                        {"tax_rate_id", p % 4 ? Json("tr-17") : Json(nullptr)}};
        if (p % 3 == 0)
            product["name_ur"] = std::string(kUrdu[rng() % 5]) + " " + std::to_string(p);
        if (p % 50 == 0) product["is_active"] = false;
        store.put("product", product);
        for (int v = 0; v < 2; ++v) {
            char vid[16];
            std::snprintf(vid, sizeof vid, "v%06d%d", p, v);
            store.put("product_variant", {{"id", vid},
                                          {"product_id", id},
                                          {"name", v ? "1 kg" : "500 g"},
                                          {"barcode", std::to_string(8960000000000LL + p * 2 + v)},
                                          {"sku", "SKU-" + std::to_string(p * 2 + v)},
                                          {"sale_price", std::to_string(50 + p % 900) + ".00"},
                                          {"is_active", (p * 2 + v) % 97 != 0}});
        }
    }
}

}  // namespace quendrix::bench
