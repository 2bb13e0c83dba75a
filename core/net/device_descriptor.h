// The fields every linking request starts with, and the linking bodies built on them.
// Call from the thread that owns the store.
#pragma once

#include <string>

#include "core/store/local_store.h"

namespace quendrix {

// The device's default name in Urdu; callers pass it through the text lookup first.
inline constexpr const char* kDefaultDeviceName = "کمپیوٹر";

// A short identifier of the operating system: "windows", "linux", "macos", "android".
std::string currentPlatform();

// {device_id, kind "desktop", name, platform (first 40 characters), app_version}. Makes
// and stores the `device_id` setting first when it is missing or empty.
Json deviceDescriptor(LocalStore& store, const std::string& name = kDefaultDeviceName,
                      const std::string& platform = currentPlatform());

// descriptor + pair_code (trimmed, upper-cased).
Json makePairBody(const Json& descriptor, const std::string& pairCode);
// descriptor + login (trimmed), password (as typed), two_factor_code (null when empty).
Json makeSignInBody(const Json& descriptor, const std::string& login, const std::string& password,
                    const std::string& twoFactorCode);
// descriptor + ticket, business_code (both as the choice answer gave them).
Json makeBusinessChoiceBody(const Json& descriptor, const std::string& ticket,
                            const Json& businessCode);

}  // namespace quendrix
