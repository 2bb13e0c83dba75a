#include "core/store/record_id.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>

#ifndef _WIN32
#include <pthread.h>
#endif

#include "core/platform/clock.h"

namespace quendrix {

namespace {

// Random bytes are drawn from the system's source in bulk, a pool per thread, so that an id
// costs no call into it. A forked child must not hand out its parent's bytes again: a fork
// empties every pool.
constexpr std::size_t kPoolSize = 4096;
std::atomic<unsigned> g_forks{0};

struct RandomPool {
    std::array<std::uint8_t, kPoolSize> bytes{};
    std::size_t used = kPoolSize;
    unsigned forks = 0;
    ~RandomPool() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

bool watchForks() {
#ifndef _WIN32
    pthread_atfork(nullptr, nullptr, [] { g_forks.fetch_add(1, std::memory_order_relaxed); });
#endif
    return true;
}

void randomBytes(std::span<std::uint8_t> out) {
    static const bool watching = watchForks();
    (void)watching;
    thread_local RandomPool pool;
    const unsigned forks = g_forks.load(std::memory_order_relaxed);
    if (pool.forks != forks || kPoolSize - pool.used < out.size()) {
        if (RAND_bytes(pool.bytes.data(), static_cast<int>(pool.bytes.size())) != 1) {
            pool.used = kPoolSize;
            throw std::runtime_error("The system's random source failed");
        }
        pool.used = 0;
        pool.forks = forks;
    }
    // Bytes once given are wiped from the pool.
    std::memcpy(out.data(), pool.bytes.data() + pool.used, out.size());
    OPENSSL_cleanse(pool.bytes.data() + pool.used, out.size());
    pool.used += out.size();
}

}  // namespace

std::string uuidText(std::span<const std::uint8_t, 16> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(36, '-');
    std::size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) ++at;  // over the dash
        text[at++] = kHex[bytes[i] >> 4];
        text[at++] = kHex[bytes[i] & 0x0F];
    }
    return text;
}

std::string newRecordId(std::int64_t millis, std::span<const std::uint8_t, 10> random) {
    std::array<std::uint8_t, 16> b{};
    const auto t = static_cast<std::uint64_t>(millis);
    for (int i = 0; i < 6; ++i) b[i] = static_cast<std::uint8_t>(t >> (8 * (5 - i)));
    b[6] = static_cast<std::uint8_t>(0x70 | (random[0] & 0x0F));
    b[7] = random[1];
    b[8] = static_cast<std::uint8_t>(0x80 | (random[2] & 0x3F));
    for (int i = 0; i < 7; ++i) b[9 + i] = random[3 + i];

    return uuidText(b);
}

std::string newRecordId() {
    std::array<std::uint8_t, 10> random{};
    randomBytes(random);
    return newRecordId(nowMillis(), random);
}

}  // namespace quendrix
