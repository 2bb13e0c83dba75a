// Everything the host decides before the window opens: identity, options, where the
// data lives, which website to talk to. Built once, on the start-up thread.
#pragma once

#include "app/controller/app_controller.h"
#include "app/host/host_options.h"

namespace quendrix {

struct HostContext {
    HostOptions options;
    AppConfig config;
};

// Throws std::runtime_error with the reason when the context cannot be built.
HostContext buildHostContext(const QStringList& arguments);

}  // namespace quendrix
