// main() of the in-process Qt tests (orvelix_add_qt_gtest): one QApplication on the
// offscreen platform, and message boxes that answer themselves, so no test can wait
// for a person.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("ORVELIX_PROMPTS", "auto", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
