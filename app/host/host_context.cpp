/*
 * Turns the command line into the options and configuration the controller starts from, with given
 * values taking precedence over defaults.
 */
#include "app/host/host_context.h"

#include <stdexcept>

#include "core/build_config.h"
#include "core/platform/private_files.h"

namespace quendrix {

HostContext buildHostContext(const QStringList& arguments) {
    HostContext c;
    c.options = parseHostOptions(arguments);
    // The parser only records its error; thrown here, it reaches main() as the detail of the
    // failure message.
    if (!c.options.error.isEmpty()) throw std::runtime_error(c.options.error.toStdString());
    c.config.dataDir = c.options.dataDir.isEmpty() ? defaultDataDir() : c.options.dataDir;
    refuseSharedFolder(c.config.dataDir.toStdString());
    c.config.websiteUrl =
        c.options.server.isEmpty() ? QString::fromUtf8(build::kWebsiteUrl) : c.options.server;
    c.config.startAddress = c.options.startAddress;
    c.config.hostPresent = true;
    return c;
}

}  // namespace quendrix
