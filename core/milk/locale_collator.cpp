/*
 * Compares texts through an ICU collator held behind a private struct, which keeps ICU out of the
 * header. The constructor throws if it gets no collator, so compare can use the pointer unchecked.
 */
#include "core/milk/locale_collator.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <stdexcept>
#include <string>

namespace quendrix {

struct LocaleCollator::Impl {
    std::unique_ptr<icu::Collator> collator;
};

LocaleCollator::LocaleCollator(std::string_view locale) : m_impl(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc = icu::Locale::forLanguageTag(
        icu::StringPiece(locale.data(), static_cast<std::int32_t>(locale.size())), status);
    if (U_FAILURE(status)) {
        // ICU functions return at once when handed a failed status, so it must be reset before
        // createInstance.
        status = U_ZERO_ERROR;
        loc = icu::Locale::getRoot();
    }
    m_impl->collator.reset(icu::Collator::createInstance(loc, status));
    if (U_FAILURE(status) || !m_impl->collator) {
        throw std::runtime_error(std::string("text comparison unavailable: ") +
                                 u_errorName(status));
    }
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
LocaleCollator::~LocaleCollator() = default;

int LocaleCollator::compare(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = m_impl->collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    // Falls back to byte order, so callers still get a usable sign.
    if (U_FAILURE(status)) return a.compare(b);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace quendrix
