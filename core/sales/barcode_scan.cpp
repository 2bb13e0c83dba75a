#include "core/sales/barcode_scan.h"

#include <algorithm>

namespace quendrix {

ScanDetector::ScanDetector(int maxGapMs) { setMaxGapMs(maxGapMs); }

void ScanDetector::setMaxGapMs(int ms) {
    m_maxGapMs = std::clamp(ms, kMinScanGapMs, kMaxScanGapMs);
}

bool ScanDetector::continues(std::int64_t atMs) const {
    // A time before the last key (a clock that wrapped or was set back) belongs to no run.
    return m_last && atMs >= *m_last && atMs - *m_last <= m_maxGapMs;
}

bool ScanDetector::typed(std::string_view text, std::int64_t atMs) {
    const bool starts = !continues(atMs);
    if (starts) interrupt();
    m_run.append(text);
    ++m_keys;
    m_last = atMs;
    return starts;
}

std::optional<std::string> ScanDetector::enter(std::int64_t atMs) {
    std::optional<std::string> code;
    if (continues(atMs) && m_keys >= kMinScanLength) code = std::move(m_run);
    interrupt();
    return code;
}

void ScanDetector::interrupt() {
    m_run.clear();
    m_keys = 0;
    m_last.reset();
}

}  // namespace quendrix
