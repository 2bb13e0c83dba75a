/*
 * Compares header names, words a cut-off answer and tests for https. The header look-ups and the
 * scheme test all go through sameHeaderName, so they share one rule for case.
 */
#include "core/net/http_transport.h"

#include <algorithm>
#include <cctype>

namespace quendrix {

bool sameHeaderName(std::string_view a, std::string_view b) {
    // Given both ends, std::equal is false for names of different length. The casts matter because
    // tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool hasHeader(const HttpHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [name](const auto& header) { return sameHeaderName(header.first, name); });
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (sameHeaderName(key, name)) return value;
    }
    return std::nullopt;
}

const char* cutoffMessage(HttpCutoff cutoff) {
    switch (cutoff) {
        case HttpCutoff::TooLarge:
            return "ویب سائٹ کا جواب حد سے بڑا تھا، اس لیے روک دیا گیا۔";
        case HttpCutoff::TooSlow:
            return "ویب سائٹ سے جواب بہت آہستہ آ رہا تھا، اس لیے روک دیا گیا۔ بعد میں دوبارہ کوشش "
                   "کریں۔";
        case HttpCutoff::None:
            break;
    }
    return nullptr;
}

bool isHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    return url.size() > kScheme.size() && sameHeaderName(url.substr(0, kScheme.size()), kScheme);
}

}  // namespace quendrix
