// The figures follow local time; run in Karachi (UTC+5, no daylight saving) even when
// the program is started by hand without TZ.
#include <cstdlib>
#include <ctime>

namespace {
const bool kTimeZoneSet = [] {
    if (std::getenv("TZ") == nullptr) {
        setenv("TZ", "Asia/Karachi", 1);
        tzset();
    }
    return true;
}();
}  // namespace
