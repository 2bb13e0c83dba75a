// How soon the window draws a change. Qt starts a platform timer at a frame's first change
// and draws when it fires (QT_QPA_UPDATE_IDLE_TIME, 5 ms by default where the platform has
// no refresh signal of its own, as on the software renderer), so a keystroke's results
// waited for it after their work was done. The till draws as soon as the event loop comes
// round instead. Animations keep their own pace (Qt's 16 ms animation timer, or the
// display's refresh under a GPU render loop), so nothing renders more often at rest or while
// something moves (bench/app/till_screen_bench prints both). Call before the first window is
// shown, on the UI thread; a value set in the environment is kept.
#pragma once

namespace quendrix {

void drawChangesWithoutWait();

}  // namespace quendrix
