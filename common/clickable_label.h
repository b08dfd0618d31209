// A label that answers a left click: the windows' text links (a web site, the
// language choice).
#pragma once
#include <QLabel>
#include <functional>

namespace orvelix::common {

class ClickableLabel : public QLabel {
 public:
  explicit ClickableLabel(QWidget* parent = nullptr);

  void onClick(std::function<void()> handler) { handler_ = std::move(handler); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> handler_;
};

}  // namespace orvelix::common
