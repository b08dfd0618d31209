// A program of the suite may be started where no display is reachable: by the session
// bus for a client on a headless observatory computer, by a start-up list before the
// desktop is up, by a test. Qt would abort there; the program runs offscreen instead, so
// that it still serves its clients and supervises the controller.
#pragma once

namespace orvelix::common {

// Call first in main(), before the QApplication exists. Chooses the offscreen platform
// when neither an X11 nor a Wayland display is named and no platform was chosen.
void UseOffscreenWithoutDisplay();

}  // namespace orvelix::common
