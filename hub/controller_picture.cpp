#include "hub/controller_picture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "hub/artwork.h"

namespace orvelix::hub {

ControllerPictureLabel::ControllerPictureLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("picDorrimac"));
  setAcceptDrops(true);
  const QSize size(168, 100);
  setPixmap(ControllerPicture(size, devicePixelRatioF()));
  setFixedSize(size);
}

void ControllerPictureLabel::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ControllerPictureLabel::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ControllerPictureLabel::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  emit dropped(*event->mimeData());
}

}  // namespace orvelix::hub
