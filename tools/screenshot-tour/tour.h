// The screenshot tour's registry: each shot is a function that brings a fresh till to
// the state to photograph. Shots register themselves with QUENDRIX_TOUR_SHOT.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "support/app_harness.h"

namespace quendrix::tour {

// A fresh till (temp data folder, offscreen window) in the language, scheme and width
// of the picture being taken.
class TourContext : public quendrix::testing::AppHarness {
  public:
    QString language;  // "ur" or "en"
    bool dark = false;
    int width = 1280;
    int height = 800;
    // The picture is taken while a request is still under way.
    bool skipIdleWait = false;
    // Run after the picture, before the till is torn down (ends what the shot left running).
    std::function<void()> afterShot;

    // Makes the controller and window when not made yet, at the shot's size.
    void create();
    // create() when needed, then start-up (waits for it).
    bool start(int timeoutMs = 20000);
    bool created() const { return m_created; }

  private:
    bool m_created = false;
};

struct Shot {
    const char* name;
    std::function<void(TourContext&)> prepare;
};

std::vector<Shot>& shots();

struct ShotRegistrar {
    ShotRegistrar(const char* name, std::function<void(TourContext&)> prepare) {
        shots().push_back({name, std::move(prepare)});
    }
};

}  // namespace quendrix::tour

#define QUENDRIX_TOUR_CAT2(a, b) a##b
#define QUENDRIX_TOUR_CAT(a, b) QUENDRIX_TOUR_CAT2(a, b)
#define QUENDRIX_TOUR_SHOT(name, ...)                                                    \
    static const ::quendrix::tour::ShotRegistrar QUENDRIX_TOUR_CAT(tourShot_, __LINE__)( \
        name, __VA_ARGS__)
