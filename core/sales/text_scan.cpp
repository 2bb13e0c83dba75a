#include "core/sales/text_scan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUENDRIX_FIND_SSE2 1
#endif

namespace quendrix {

std::size_t findText(std::string_view haystack, std::string_view needle, std::size_t from) {
    const std::size_t n = needle.size();
    if (from > haystack.size() || haystack.size() - from < n) return std::string_view::npos;
    if (n == 0) return from;
#ifdef QUENDRIX_FIND_SSE2
    // Sixteen places at once: those where both the needle's first and last bytes match are
    // the only ones worth comparing whole. Most texts are rejected by the two compares.
    const char* h = haystack.data();
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    std::size_t i = from;
    for (; i + n + 15 <= haystack.size(); i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + n - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(mask));
            if (n <= 2 || std::memcmp(h + i + bit + 1, needle.data() + 1, n - 2) == 0)
                return i + bit;
            mask &= mask - 1;
        }
    }
    return haystack.find(needle, i);
#else
    return haystack.find(needle, from);
#endif
}

}  // namespace quendrix
