// picDorrimac: the controller's picture on the hub window, where a firmware file is
// dropped. It takes drags that carry URLs (a file manager's file list) and hands the
// dropped data on; what a drop means is the hub window's business.
#pragma once
#include <QLabel>

class QMimeData;

namespace orvelix::hub {

class ControllerPictureLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ControllerPictureLabel(QWidget* parent = nullptr);

 signals:
  void dropped(const QMimeData& data);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

}  // namespace orvelix::hub
