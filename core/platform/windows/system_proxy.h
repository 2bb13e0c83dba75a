// The current user's proxy settings as Windows keeps them (Internet Settings in HKCU).
// Windows only; any thread.
#pragma once

#include "core/platform/proxy_choice.h"

namespace quendrix::win {

// Empty settings (disabled) when nothing is set or the values cannot be read.
SystemProxySettings readSystemProxySettings();

}  // namespace quendrix::win
