// The small harness of the Windows tests run under Wine (GoogleTest is not cross-built
// here): checks that count failures, and a run of named tests with one line each.
#pragma once

#include <cstdio>
#include <exception>
#include <initializer_list>
#include <string>
#include <utility>

namespace quendrix::wintest {

inline int g_failures = 0;

inline void check(bool ok, const std::string& what) {
    if (!ok) {
        ++g_failures;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

// Runs each test, a throw counting as a failure; returns the process's exit code.
inline int runTests(std::initializer_list<std::pair<const char*, void (*)()>> tests) {
    for (const auto& [name, run] : tests) {
        const int before = g_failures;
        try {
            run();
        } catch (const std::exception& error) {
            check(false, std::string(name) + " threw: " + error.what());
        }
        std::printf("%s %s\n", g_failures == before ? "ok  " : "FAIL", name);
    }
    std::printf("%d failure(s)\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}

}  // namespace quendrix::wintest
