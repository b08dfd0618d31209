// How a program's first window shows. A program of the suite that starts another one
// says how in ORVELIX_SHOW ("minimized" or "normal"); such a window does not take the
// focus. Started by the user (ORVELIX_SHOW unset), it shows normally with the focus.
#pragma once

class QWidget;

namespace orvelix::common {

enum class RequestedShow { ByUser, Normal, Minimized };

RequestedShow RequestedShowState();

// Shows the window minimized when `minimized` or when its starter asked for it, else
// normally; without taking the focus when another program started this one.
void ShowFirstWindow(QWidget* window, bool minimized);

}  // namespace orvelix::common
