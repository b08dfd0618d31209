// filterwheel_teacher POSITION...: the MAIN filter wheel driver started by hand, whose
// calibration window a user works through: for slot 1, 2, ... it types the slot's
// position into "Go To", waits for the motor to stand there and copies the position to
// the slot. Then it closes the window, prints "taught", and goes on as the driver until
// it is killed. For tests of what closing the window keeps.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/frm_calibration.h"
#include "filterwheel/inicio.h"

using namespace orvelix::filterwheel;

namespace {

bool teach(const std::vector<int>& positions) {
  frmCalibration& window = *wheel().calibration;
  auto click = [&](const QString& name) { window.findChild<QAbstractButton*>(name)->click(); };
  for (std::size_t slot = 0; slot < positions.size(); ++slot) {
    const int position = positions[slot];
    window.findChild<QLineEdit*>(QStringLiteral("txtGotoPos"))->setText(QString::number(position));
    click(QStringLiteral("btn_Goto"));
    if (!QTest::qWaitFor([&] { return wheel().Position == position && !wheel().moving; }, 30000)) return false;
    click(QStringLiteral("btnCopyPosToSlot(%1)").arg(slot));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<int> positions;
  for (int i = 1; i < argc; ++i) positions.push_back(std::atoi(argv[i]));
  wheel().build = &kMainBuild;
  if (!StartDriver()) return 1;
  QTimer::singleShot(0, [&] {
    if (!QTest::qWaitFor([] { return wheel().linked; }, 30000)) std::exit(2);
    bool taught = false;
    QTimer::singleShot(0, [&] {
      taught = teach(positions);
      wheel().calibration->accept();
    });
    RunCalibration();
    std::printf("%s\n", taught ? "taught" : "not taught");
    std::fflush(stdout);
  });
  return app.exec();
}
