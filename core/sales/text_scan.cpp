/*
 * Searches text by comparing a block of positions at once against the needle's first and last
 * bytes, then checking the middle of the few that fit. findText handles the edge cases and picks
 * the widest block the processor offers; the tail too short for a block goes to
 * std::string_view::find.
 */
#include "core/sales/text_scan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUENDRIX_FIND_SSE2 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUENDRIX_FIND_AVX2 1
#endif

namespace quendrix {

namespace {

// The places where both the needle's first and last bytes match are the only ones worth
// comparing whole; most text is passed over by those two compares, a block at a time.
bool matchesAt(const char* at, std::string_view needle) {
    const std::size_t n = needle.size();
    // The callers have already matched both end bytes, so "milk" compares just "il" and a needle
    // of one or two bytes needs no more.
    return n <= 2 || std::memcmp(at + 1, needle.data() + 1, n - 2) == 0;
}

#ifdef QUENDRIX_FIND_AVX2
__attribute__((target("avx2"))) std::size_t findAvx2(std::string_view haystack,
                                                     std::string_view needle, std::size_t i) {
    const std::size_t n = needle.size();
    const char* h = haystack.data();
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    // The second load ends at byte i + n + 30, which must lie inside the text. With n = 4 and 100
    // bytes, blocks start at 0, 32 and 64, and find takes over from 96.
    for (; i + n + 31 <= haystack.size(); i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + n - 1));
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (mask != 0) {
            // The lowest set bit is the earliest position, so the first hit is the first
            // occurrence; mask &= mask - 1 then clears that bit.
            const auto bit = static_cast<std::size_t>(std::countr_zero(mask));
            if (matchesAt(h + i + bit, needle)) return i + bit;
            mask &= mask - 1;
        }
    }
    return haystack.find(needle, i);
}

// Asked once at start-up. A call from another static initialiser that runs earlier sees false and
// takes the narrower path.
const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace

std::size_t findText(std::string_view haystack, std::string_view needle, std::size_t from) {
    const std::size_t n = needle.size();
    // Testing from first keeps the unsigned subtraction from wrapping.
    if (from > haystack.size() || haystack.size() - from < n) return std::string_view::npos;
    // Must precede the block search, which reads needle.front() and needle.back().
    if (n == 0) return from;
#ifdef QUENDRIX_FIND_AVX2
    if (kHasAvx2) return findAvx2(haystack, needle, from);
#endif
#ifdef QUENDRIX_FIND_SSE2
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
            if (matchesAt(h + i + bit, needle)) return i + bit;
            mask &= mask - 1;
        }
    }
    return haystack.find(needle, i);
#else
    return haystack.find(needle, from);
#endif
}

}  // namespace quendrix
