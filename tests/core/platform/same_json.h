// Whether two trees are the same down to the kind of each value: equality alone takes 1 and
// 1u, or 0 and -0 read as a whole number, for the same, which a reader must not mix up.
#pragma once

#include "core/platform/json.h"

namespace quendrix::testing {

inline bool sameJson(const Json& a, const Json& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        auto other = b.begin();
        for (auto it = a.begin(); it != a.end(); ++it, ++other) {
            if (it.key() != other.key() || !sameJson(it.value(), other.value())) return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameJson(a[i], b[i])) return false;
        }
        return true;
    }
    // Doubles by their bits, so that -0.0 and 0.0 differ.
    if (a.is_number_float()) return a.dump() == b.dump();
    return a == b;
}

}  // namespace quendrix::testing
