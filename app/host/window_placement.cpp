#include "app/host/window_placement.h"

#include <algorithm>

namespace quendrix {

QRect windowPlacement(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame) {
    const QRect inner = available.marginsRemoved(frame);
    const QSize size(std::max(minimum.width(), std::min(wanted.width(), inner.width())),
                     std::max(minimum.height(), std::min(wanted.height(), inner.height())));
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(inner.center());
    // A window larger than the area keeps its title bar on the screen.
    placed.moveLeft(std::max(placed.left(), inner.left()));
    placed.moveTop(std::max(placed.top(), inner.top()));
    return placed;
}

}  // namespace quendrix
