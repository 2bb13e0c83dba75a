/*
 * Keeps, per key name, a count of failures and a count of guesses still open. An attempt first
 * asks whether its keys allow a guess; if one has to wait, nothing is reserved, otherwise each key
 * gets one open guess. The attempt's holder then judges keys wrong or right, and the destructor
 * releases those left unjudged. Waits are worked out from the last failure whenever they are asked
 * for, so no timer runs, and one mutex guards the map.
 */
#include "site/throttle.h"

#include <algorithm>

#include "site/site_time.h"

namespace quendrix::site {
namespace {

// Failures are forgotten this long after their wait ended without another one.
constexpr int64_t kForgetSeconds = 3600;
// Above this many keys, forgotten ones are swept out (many addresses guessing).
constexpr size_t kSweepAbove = 10000;

}  // namespace

int64_t Throttle::waitAfter(const Entry& e) {
    if (e.failures < e.policy.freeFailures) return 0;
    if (e.failures >= e.policy.lockAfter) return e.policy.lockSeconds;
    // With 3 free failures, a first delay of 5 and a lock of 900 seconds, failures 3, 4 and 5 cost
    // 5, 10 and 20 seconds. The cap of 30 keeps the shift within a 64-bit value.
    const int doublings = std::min(e.failures - e.policy.freeFailures, 30);
    return std::min(e.policy.firstDelaySeconds << doublings, e.policy.lockSeconds);
}

bool Throttle::forgotten(const Entry& e, int64_t now) const {
    return e.inProgress == 0 && now >= e.lastFailure + waitAfter(e) + kForgetSeconds;
}

int64_t Throttle::begin(const std::vector<Key>& keys) {
    std::lock_guard lock(m_mutex);
    const int64_t now = nowSeconds();
    if (m_entries.size() > kSweepAbove) {
        std::erase_if(m_entries, [&](const auto& item) { return forgotten(item.second, now); });
    }
    int64_t wait = 0;
    for (const auto& key : keys) {
        auto it = m_entries.find(key.name);
        if (it == m_entries.end()) continue;
        Entry& e = it->second;
        if (forgotten(e, now)) {
            m_entries.erase(it);
            continue;
        }
        wait = std::max(wait, e.lastFailure + waitAfter(e) - now);
        // Guesses in progress use up free failures; past them, one guess at a time.
        const int room = std::max(e.policy.freeFailures - e.failures, 1);
        if (e.inProgress >= room) wait = std::max<int64_t>(wait, 1);
    }
    // Reserving only after the whole list has passed means a refused guess leaves no open count
    // behind that nobody would release.
    if (wait > 0) return wait;
    for (const auto& key : keys) {
        Entry& e = m_entries[key.name];
        e.policy = key.policy;
        ++e.inProgress;
    }
    return 0;
}

void Throttle::end(const std::string& name, Verdict verdict) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(name);
    if (it == m_entries.end()) return;
    Entry& e = it->second;
    --e.inProgress;
    if (verdict == Verdict::Wrong) {
        ++e.failures;
        e.lastFailure = nowSeconds();
    } else if (verdict == Verdict::Right) {
        e.failures = 0;
    }
    if (e.inProgress <= 0 && e.failures == 0) m_entries.erase(it);
}

Throttle::Attempt::Attempt(Throttle& throttle, std::vector<Key> keys)
    : m_throttle(throttle), m_open(std::move(keys)) {
    m_wait = m_throttle.begin(m_open);
    if (m_wait > 0) m_open.clear();
}

Throttle::Attempt::~Attempt() {
    for (const auto& key : m_open) m_throttle.end(key.name, Verdict::NotCounted);
}

void Throttle::Attempt::judge(const std::string& name, Verdict verdict) {
    auto it =
        std::find_if(m_open.begin(), m_open.end(), [&](const Key& k) { return k.name == name; });
    if (it == m_open.end()) return;
    m_throttle.end(name, verdict);
    m_open.erase(it);
}

void Throttle::Attempt::wrong(const std::string& name) { judge(name, Verdict::Wrong); }

void Throttle::Attempt::right(const std::string& name) { judge(name, Verdict::Right); }

}  // namespace quendrix::site
