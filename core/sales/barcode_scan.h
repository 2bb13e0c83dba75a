// Tells a barcode scanner from a person at the keyboard by timing alone: a scanner is a
// keyboard that types its whole code far faster than anyone can, then Enter. Plain state,
// one per window; the caller gives every key's time in milliseconds (the key event's own
// timestamp), so tests inject the times they need. Not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendrix {

// The longest gap between two keys of one scan, by default. USB scanners send a key every
// 1 to 10 ms and Bluetooth ones 10 to 25 ms (a key per radio interval); Windows stamps key
// events to its ~16 ms tick, so a true 20 ms gap may read as 31. People rarely type two keys
// under 50 ms apart and practically never a run of several keys and Enter like that.
inline constexpr int kDefaultScanGapMs = 40;
// The fewest keys taken for a scan: shorter fast runs ("12" and Enter) stay typing.
inline constexpr std::size_t kMinScanLength = 4;
// The range a setting of the gap may take.
inline constexpr int kMinScanGapMs = 5;
inline constexpr int kMaxScanGapMs = 200;

class ScanDetector {
  public:
    explicit ScanDetector(int maxGapMs = kDefaultScanGapMs);

    int maxGapMs() const { return m_maxGapMs; }
    // Clamped to kMinScanGapMs..kMaxScanGapMs.
    void setMaxGapMs(int ms);

    // A key that types `text` at `atMs`. Returns true when it begins a new run (nothing
    // came just before it): the caller then keeps what the focused field held, to put it
    // back if the run ends as a scan.
    bool typed(std::string_view text, std::int64_t atMs);
    // Enter at `atMs`: the code when the run it ends is a scan (at least kMinScanLength
    // keys, every gap, the one before Enter included, within the limit); nullopt
    // otherwise. The run ends either way.
    std::optional<std::string> enter(std::int64_t atMs);
    // Any other key (arrows, Backspace, a key held down and repeating, one with Ctrl or Alt)
    // or a key without a time: no scanner sends these inside a code, so the run ends.
    void interrupt();

  private:
    // Whether `atMs` follows the run's last key closely enough to belong to it.
    bool continues(std::int64_t atMs) const;

    int m_maxGapMs;
    std::string m_run;
    std::size_t m_keys = 0;
    std::optional<std::int64_t> m_last;
};

}  // namespace quendrix
