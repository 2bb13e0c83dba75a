// Where the window opens: its wanted size, shrunk to the screen's available area (never
// below its minimum), centred in that area and never starting above or left of it.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace quendrix {

// The window's geometry without its frame; `frame` is what the platform adds round it.
QRect windowPlacement(QSize wanted, QSize minimum, const QRect& available,
                      const QMargins& frame = {});

}  // namespace quendrix
