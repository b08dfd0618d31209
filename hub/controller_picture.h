// picDorrimac: the controller's picture on the hub window, where a firmware file is
// dropped. It takes drags that carry URLs (a file manager's file list) and, once the
// drop is over, hands on the local files dropped; what a drop means is the hub
// window's business. The drop's source is not kept waiting while that runs (an
// upgrade takes a while).
#pragma once
#include <QLabel>
#include <QStringList>

class QMimeData;

namespace orvelix::hub {

class ControllerPictureLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ControllerPictureLabel(QWidget* parent = nullptr);

  // The local paths of a file list; empty for anything else (a text, a web address,
  // a list that holds one).
  static QStringList droppedFiles(const QMimeData& data);

 signals:
  void dropped(const QStringList& files);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

}  // namespace orvelix::hub
