// The small harness of the programs run under Wine (GoogleTest is not cross-built here):
// checks that count failures, and a runner that names each test with ok or FAIL.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace quendrix::wincheck {

inline int& failures() {
    static int count = 0;
    return count;
}

inline void check(bool ok, const std::string& what) {
    if (!ok) {
        ++failures();
        std::printf("FAIL: %s\n", what.c_str());
    }
}

// Runs each test (a throw counts as a failure); the process's exit status.
inline int runAll(std::initializer_list<std::pair<const char*, std::function<void()>>> tests) {
    for (const auto& [name, run] : tests) {
        const int before = failures();
        try {
            run();
        } catch (const std::exception& error) {
            check(false, std::string(name) + " threw: " + error.what());
        }
        std::printf("%s %s\n", failures() == before ? "ok  " : "FAIL", name);
    }
    std::printf("%d failure(s)\n", failures());
    return failures() == 0 ? 0 : 1;
}

}  // namespace quendrix::wincheck
