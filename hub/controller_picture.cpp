/*
 * Makes the controller's picture a drop target: drags carrying URLs are accepted, and a drop emits
 * dropped with its local paths from the event loop, after dropEvent has returned.
 */
#include "hub/controller_picture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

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

QStringList ControllerPictureLabel::droppedFiles(const QMimeData& data) {
  QStringList files;
  for (const QUrl& url : data.urls()) {
    // One non-local URL empties the whole result, so a mixed list is refused outright.
    if (!url.isLocalFile()) return {};
    files << url.toLocalFile();
  }
  return files;
}

void ControllerPictureLabel::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  // The paths are copied out now, while the mime data exists; the queued call emits them once the
  // drop has ended.
  QMetaObject::invokeMethod(
      this, [this, files = droppedFiles(*event->mimeData())] { emit dropped(files); }, Qt::QueuedConnection);
}

}  // namespace orvelix::hub
