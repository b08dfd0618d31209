// The log window's twelve lines: scrolling, and formatting that travels with its line.
#include <gtest/gtest.h>

#include <QLabel>

#include "hub/frm_log.h"

namespace orvelix::hub {
namespace {

// A snapshot of one log line: its text, the foreground and background colours taken from the
// label's palette, and whether its font is bold.
struct Shown {
  QString text;
  QColor fore, back;
  bool bold;
};

Shown line(const frmLog& log, int index) {
  const QLabel* label = log.lblLog(index);
  return {label->text(), label->palette().color(QPalette::WindowText), label->palette().color(QPalette::Window),
          label->font().bold()};
}

TEST(LogWindow, NewLinesEnterAtTheBottomAndPushTheOldestOut) {
  frmLog log;
  for (int i = 1; i <= 13; ++i) log.AddLine(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(line(log, 0).text, "line 2");
  EXPECT_EQ(line(log, 10).text, "line 12");
  EXPECT_EQ(line(log, 11).text, "line 13");
  log.UpdateLine("13 blocks to go (100%)");
  log.UpdateLine("12 blocks to go (92%)");
  EXPECT_EQ(line(log, 11).text, "12 blocks to go (92%)");
  EXPECT_EQ(line(log, 10).text, "line 12");

  log.Clear();
  for (int i = 0; i < frmLog::kLines; ++i) EXPECT_TRUE(line(log, i).text.isEmpty()) << i;
  // After Clear, AddToLine appends to the bottom line's text rather than starting a new line.
  log.AddToLine("Selected file: ");
  log.AddToLine("/fw/dorrimac_1_2_4.bin");
  EXPECT_EQ(line(log, 11).text, "Selected file: /fw/dorrimac_1_2_4.bin");
}

TEST(LogWindow, ColoursAndBoldTravelWithTheirLine) {
  frmLog log;
  log.SetTitle("Firmware upgrade log");
  EXPECT_EQ(log.windowTitle(), "Firmware upgrade log");
  // An untouched line shows the window's button-text and button colours and is not bold.
  const Shown plain = line(log, 11);
  EXPECT_FALSE(plain.bold);
  EXPECT_EQ(plain.fore, log.palette().color(QPalette::ButtonText));
  EXPECT_EQ(plain.back, log.palette().color(QPalette::Button));

  log.AddLine("x");
  log.SetBold(true);
  // Traced as 0x00BBGGRR: 0x0000ff has RR=ff, so (255,0,0); 0xffff00 has BB=ff and GG=ff, so
  // (0,255,255).
  log.SetForeColor(0x0000ff);  // red, as the programs write colours (0x00BBGGRR)
  log.SetBackColor(0xffff00);  // cyan
  log.AddToLine("y");
  EXPECT_TRUE(line(log, 11).bold);
  // Formatting set on the current line moves up with it, and the new bottom line starts plain
  // again.
  log.AddLine("next");
  const Shown moved = line(log, 10);
  EXPECT_EQ(moved.text, "xy");
  EXPECT_TRUE(moved.bold);
  EXPECT_EQ(moved.fore, QColor(255, 0, 0));
  EXPECT_EQ(moved.back, QColor(0, 255, 255));
  const Shown fresh = line(log, 11);
  EXPECT_FALSE(fresh.bold);
  EXPECT_EQ(fresh.fore, plain.fore);
  EXPECT_EQ(fresh.back, plain.back);

  log.SetForeColor(static_cast<std::int32_t>(0x80000012u));  // the system's button-text colour
  EXPECT_EQ(line(log, 11).fore, plain.fore);
  // Clear resets each line's formatting as well as its text.
  log.Clear();
  EXPECT_FALSE(line(log, 10).bold);
  EXPECT_EQ(line(log, 10).fore, plain.fore);
}

}  // namespace
}  // namespace orvelix::hub
