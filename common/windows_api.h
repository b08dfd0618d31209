// WindowsAPI: window order, waiting with a live user interface, loading a library
// from the program's own folder, opening a document or web address.
#pragma once
#include <QString>
#include <cstdint>
#include <string_view>

class QWidget;

namespace orvelix::common {

// Puts the window into the top-most band (on) or back into the normal band, without
// moving or resizing it; a hidden window stays hidden.
void SetTopMost(QWidget* window, bool on);

// Returns once the millisecond tick count has advanced by at least `milliseconds`,
// running the program's events meanwhile: timers fire and windows answer, and handlers
// may run inside the wait. Counted in whole ticks, WaitMs(1) ends at the next tick:
// it lets the events in without holding up a loop that calls it often.
void WaitMs(std::int32_t milliseconds);

// Loads `fileName` from the program's own folder (never through the library search
// path) and returns its handle number (positive), or -1.
std::int32_t LoadLib(std::string_view fileName);
// Releases a handle of LoadLib; false for a handle that is not loaded.
bool FreeLib(std::int32_t handle);

// Opens the document or address with the desktop's handler; when there is none, the
// box "It seems as if you don't have an Internet browser!" titled "Orvelix".
void OpenDocument(const QString& target);

}  // namespace orvelix::common
