#include "app/host/frame_pacing.h"

#include <QByteArray>
#include <QtGlobal>

namespace quendrix {

void drawChangesWithoutWait() {
    // Read once, at the process's first frame request.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArrayLiteral("0"));
}

}  // namespace quendrix
