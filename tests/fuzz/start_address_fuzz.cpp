// The till's command line, one argument a line, as the host reads it for the start address
// (quendrix://…?pair=CODE) and the development switches. The address it takes is one of
// the arguments, in the till's scheme, and a restart passes on every other argument (but the
// benchmark's --report-first-frame, which ends the run at the first frame).
// (What the setup screen then reads out of the address lives in its view-model, which needs
// the whole app; this covers the host's part.)
#include <QStringList>
#include <cstdint>

#include "app/host/host_options.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendrix;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList arguments = text.split(QLatin1Char('\n'));
    const HostOptions options = parseHostOptions(arguments, [](const char*) { return QString(); });
    if (!options.error.isEmpty()) return 0;
    // What a restart passes on comes from the arguments, in their order.
    qsizetype next = 0;
    for (const QString& passed : options.restartArguments) {
        while (next < arguments.size() && arguments[next] != passed) ++next;
        fuzz::check(next < arguments.size(), "a restart passes on only the given arguments");
        ++next;
    }
    const qsizetype dropped = arguments.size() - options.restartArguments.size();
    const qsizetype benchmark = arguments.count(QStringLiteral("--report-first-frame"));
    if (options.startAddress.isEmpty()) {
        fuzz::check(dropped <= benchmark, "a restart passes on every argument");
    } else {
        fuzz::check(
            options.startAddress.startsWith(QStringLiteral("quendrix://"), Qt::CaseInsensitive),
            "the start address is in the till's scheme");
        fuzz::check(options.restartArguments.count(options.startAddress) ==
                        arguments.count(options.startAddress) - 1,
                    "a restart passes on every argument but the start address");
        fuzz::check(dropped >= 1 && dropped <= benchmark + 1,
                    "a restart drops nothing but the start address");
    }
    fuzz::check(!options.server.endsWith(QLatin1Char('/')), "the server address ends without /");
    return 0;
}
