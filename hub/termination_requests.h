// Requests to end the hub from outside its window: SIGTERM, SIGINT and SIGHUP, and the
// end of the desktop session. They arrive as one Qt signal on the UI thread, so the
// hub ends through its normal shutdown.
#pragma once
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace orvelix::hub {

class TerminationRequests : public QObject {
  Q_OBJECT
 public:
  // One instance per process; it owns the signal handlers while it lives.
  TerminationRequests();
  ~TerminationRequests() override;

 signals:
  void requested();

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orvelix::hub
