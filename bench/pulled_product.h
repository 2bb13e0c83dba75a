// A pulled product as the website sends it, for the benchmarks of applying pulled pages.
#pragma once

#include <string>

#include "core/platform/json.h"

namespace quendrix::bench {

// About 1 KB of JSON, as the server sends a product with its data fields.
inline Json pulledProduct(int i, int version) {
    Json p = Json::object();
    p["id"] = "prod-" + std::to_string(100000 + i);
    p["version"] = version;
    p["name"] = "Product " + std::to_string(i) + " Basmati Rice Premium";
    p["name_ur"] = "چاول " + std::to_string(i);
    p["category_id"] = "cat-" + std::to_string(i % 40);
    p["tax_rate_id"] = i % 3 ? Json("tax-17") : Json(nullptr);
    p["is_active"] = true;
    p["sku"] = "SKU-" + std::to_string(i);
    p["barcode"] = std::to_string(8964000000000LL + i);
    p["sale_price"] = "1250.00";
    p["cost_price"] = "990.50";
    p["unit"] = "kg";
    p["description"] = std::string(560, 'd');
    p["created_at"] = "2024-03-05T07:08:09.010Z";
    p["updated_at"] = "2024-03-05T07:08:09.010Z";
    return p;
}

}  // namespace quendrix::bench
