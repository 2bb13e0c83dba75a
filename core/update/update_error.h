// The one failure of the update facility: its message is the text the till shows.
// Thrown by every function of core/update; safe to copy between threads.
#pragma once

#include <stdexcept>
#include <string>

namespace quendrix {

class UpdateError : public std::runtime_error {
  public:
    explicit UpdateError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quendrix
