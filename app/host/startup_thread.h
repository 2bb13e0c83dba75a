// Runs the start-up work on its own thread with an 8 MiB stack and waits for it.
// Call from the main thread, before the event loop.
#pragma once

#include <cstddef>
#include <functional>

namespace quendrix {

inline constexpr std::size_t kStartupStackBytes = 8 * 1024 * 1024;

inline constexpr const char* kThreadFailedMessage = "unable to create thread with 8MiB stack";
inline constexpr const char* kContextFailedMessage = "the generated context failed during creation";
inline constexpr const char* kBuildFailedMessage = "error while building the application";

// Returns false when the thread could not be created. An exception thrown by `work`
// is carried back and rethrown here.
bool runOnStartupThread(const std::function<void()>& work,
                        std::size_t stackBytes = kStartupStackBytes);

// Writes "Quendrix: <message>" (and the detail, when given) to the error stream and
// ends the process with a failure status.
[[noreturn]] void fatalStop(const char* message, const char* detail = nullptr);

}  // namespace quendrix
