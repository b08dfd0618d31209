// The hub's own artwork, drawn in code: the controller's picture and the window icon.
#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace orvelix::hub {

// The controller seen from the front: box, MAIN and EXP motor sockets, USB, power LED.
QPixmap ControllerPicture(QSize size, qreal devicePixelRatio = 1.0);
// A small controller with a lit LED, in the sizes a desktop asks for.
QIcon HubIcon();

}  // namespace orvelix::hub
