// The focuser's windows without a controller: the traffic window's text, the hand box's
// step and enable state, what the setup dialog shows and stores (its fields as typed,
// its limit marks, Cancel), the about window, and both languages of every window.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <map>

#include "common/ml_string_module.h"
#include "common/program.h"
#include "common/tkl_binding.h"
#include "focuser/frm_about.h"
#include "focuser/frm_show.h"
#include "focuser/tests/focuser_fixture.h"
#include "runtime/mlruntime/string_table.h"

namespace orvelix::focuser::test {
namespace {

// Sends a focus-out event straight to the field, so the field takes its typed value without focus
// moving through the keyboard.
void leave(QWidget* field) {
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(field, &out);
}

// Each test opens its own frmShow; text() reads that window's text box as a std::string.
class ATrafficWindow : public FocuserTest {
 protected:
  void SetUp() override {
    common::MlInit();
    window_.Open();
  }
  std::string text() { return control<QPlainTextEdit>(window_, "txtTraffic")->toPlainText().toStdString(); }

  frmShow window_;
};

TEST_F(ATrafficWindow, WritesLinesStartsEndsAndRunsByTheirRules) {
  // Not at a line's start when it opens: the first line begins with a line end.
  window_.TrafficLine("Absolute: True");
  // TrafficStart and TrafficEnd build one line together: "Position: " followed by "25000".
  window_.TrafficStart("Position: ");
  window_.TrafficEnd("25000");
  // The three TrafficChar calls form one run, with a blank before each item after the first; the
  // next TrafficStart then begins a new line.
  for (int poll = 0; poll < 3; ++poll) window_.TrafficChar("IsMoving: True");
  window_.TrafficStart("Move: 30000");
  window_.TrafficLine("FocuserGoto: 30000");
  // A start that no TrafficEnd finishes still has its line ended by the next start, so Halt and
  // Link get lines of their own. The last line has no line end.
  window_.TrafficStart("Halt");
  window_.TrafficStart("Link: True -> True");
  EXPECT_EQ(text(),
            "\nAbsolute: True\nPosition: 25000\nIsMoving: True IsMoving: True IsMoving: True\nMove: 30000\n"
            "FocuserGoto: 30000\nHalt\nLink: True -> True");

  click(window_, "cmdClear");
  EXPECT_EQ(text(), "");
  // After Clear the text is at a line's start, so the run begins with no line end, and TrafficEnd
  // closes it with one.
  window_.TrafficChar("IsMoving: False");
  window_.TrafficEnd(" (done)");
  EXPECT_EQ(text(), "IsMoving: False (done)\n");
}

TEST_F(ATrafficWindow, KeepsOnlyItsLast2000Characters) {
  // 300 lines of 16 characters each make 4800 in all, far over the limit.
  for (int n = 0; n < 300; ++n) window_.TrafficLine(QStringLiteral("Position: %1").arg(25000 + n));
  const std::string lines = text();
  // Lines end in CR LF in the kept text, in LF on the screen.
  EXPECT_LE(lines.size(), 2000u);
  // More than 1800 characters must remain, so trimming removes only about as much as it has to.
  EXPECT_GT(lines.size(), 1800u);
  // The newest line, with its line end, survives the trimming.
  EXPECT_EQ(lines.substr(lines.size() - 16), "Position: 25299\n");
  // A client polling IsMoving all night on one line.
  for (int n = 0; n < 500; ++n) window_.TrafficChar("IsMoving: True");
  // A single line that keeps growing must be trimmed as well.
  EXPECT_LE(text().size(), 2000u);
}

TEST_F(ATrafficWindow, WritesNothingWhileDisabledFilteredOrClosed) {
  // Disable turns its caption to Enable, and every kind of write is then dropped.
  click(window_, "cmdDisable");
  EXPECT_EQ(control<QPushButton>(window_, "cmdDisable")->text().toStdString(), "Enable");
  window_.TrafficLine("Absolute: True");
  window_.TrafficStart("Move: 1");
  window_.TrafficEnd(" (done)");
  window_.TrafficChar("IsMoving: True");
  EXPECT_EQ(text(), "");
  click(window_, "cmdDisable");
  EXPECT_EQ(control<QPushButton>(window_, "cmdDisable")->text().toStdString(), "Disable");

  // Each member's group has its box; the driver's own lines show whatever is ticked.
  const std::pair<const char*, TrafficGroup> filters[] = {{"chkMoving", TrafficGroup::IsMoving},
                                                          {"chkTemp", TrafficGroup::Temp},
                                                          {"chkOther", TrafficGroup::Other},
                                                          {"chkMove", TrafficGroup::MoveHalt}};
  // With all four filter boxes cleared, nothing from their groups is written, neither lines nor
  // runs.
  for (const auto& [box, group] : filters) control<QCheckBox>(window_, box)->setChecked(false);
  for (const auto& [box, group] : filters) {
    TrafficLine(group, QStringLiteral("hidden"));
    TrafficChar(group, QStringLiteral("hidden"));
  }
  // Driver lines ignore the filters. The leading line end comes from the window's first-line rule,
  // since no earlier write reached the window.
  TrafficLine(TrafficGroup::Driver, QStringLiteral("FocuserHalt "));
  EXPECT_EQ(text(), "\nFocuserHalt \n");
  // Ticking each box again lets its group through, and the four TrafficChar items form one run
  // after the driver's line.
  for (const auto& [box, group] : filters) {
    control<QCheckBox>(window_, box)->setChecked(true);
    TrafficChar(group, QString::fromLatin1(box));
  }
  EXPECT_EQ(text(), "\nFocuserHalt \nchkMoving chkTemp chkOther chkMove");

  // Closing clears focuser().trafficWindow, so the free functions write nothing, while the text
  // box keeps its content.
  window_.close();
  EXPECT_EQ(focuser().trafficWindow, nullptr);
  TrafficLine(TrafficGroup::Driver, QStringLiteral("FocuserGoto: 1"));
  EXPECT_EQ(text(), "\nFocuserHalt \nchkMoving chkTemp chkOther chkMove");
}

// The driver running without a controller (no hub can be started from the tests' folder).
class AFocuserWindow : public FocuserTest {
 protected:
  void SetUp() override {
    common::SetStartedByClient(false);
    ASSERT_TRUE(StartDriver());
  }
  frmHandBox& handBox() { return *focuser().handBox; }
  // Each recorded message box is turned into "title: text", the form the expectations below
  // compare.
  std::vector<std::string> boxes() {
    std::vector<std::string> all;
    for (const auto& box : prompts_.entries()) all.push_back(box.title + ": " + box.text);
    return all;
  }
};

TEST_F(AFocuserWindow, StepsBy1To51WithItsScrollBarOrByTheTypedStep) {
  auto* scroll = control<QScrollBar>(handBox(), "scrollSteps");
  auto* field = control<QLineEdit>(handBox(), "txtStepInc");
  // The default step is 26, which the scroll bar shows as 5.
  EXPECT_EQ(field->text(), "26");
  EXPECT_EQ(scroll->value(), 5);
  // A bar value v gives a step of 5v+1, so 0 gives 1 and 10 gives 51; the focuser's ButtonStepInc
  // follows at once.
  for (int value = 0; value <= 10; ++value) {
    scroll->setValue(value);
    EXPECT_EQ(field->text().toInt(), value * 5 + 1);
    EXPECT_EQ(focuser().ButtonStepInc, value * 5 + 1);
  }
  // Where the bar stands for a step of the profile: near it, in the middle above 51.
  const std::pair<std::int16_t, int> starts[] = {{1, 0}, {3, 1}, {12, 2}, {26, 5}, {30, 6}, {51, 10}, {52, 5}, {900, 5}};
  // In every row the bar lands on step/5 rounded to the nearest value, so 3 gives 1 and 12 gives
  // 2. 52 and 900, beyond the bar's 51, set it to 5, and the field shows the step itself.
  for (const auto& [step, value] : starts) {
    handBox().ShowStepInc(step);
    EXPECT_EQ(scroll->value(), value) << step;
    EXPECT_EQ(field->text().toInt(), step);
  }

  // Only digits reach the field; leaving it takes the step, and one beyond 16 bits is none.
  field->clear();
  // The minus sign, the letter and the dot are refused as they are typed, which leaves 125.
  QTest::keyClicks(field, "1-2a.5");
  EXPECT_EQ(field->text(), "125");
  leave(field);
  EXPECT_EQ(focuser().ButtonStepInc, 125);
  // 40000 does not fit in 16 bits, so the step returns to the default 26 in both the focuser and
  // the field.
  field->setText("40000");
  leave(field);
  EXPECT_EQ(focuser().ButtonStepInc, 26);
  EXPECT_EQ(field->text(), "26");
  field->setText("40");
  leave(field);
  // 40 is taken when the field is left, and it is found stored only after the focuser is released.
  ReleaseFocuser();
  EXPECT_EQ(stored("ButtonStepInc", "TCP:Default"), "40") << "saved with the profile";
}

TEST_F(AFocuserWindow, DisablesMotionSetupAndProfilesWhileCompensating) {
  ReleaseFocuser();
  // The profile is stored while the driver is released, so the driver started next reads it.
  storeProfiles({{"Night", {"Temp: 10 Focus: 25000", "Temp: 20 Focus: 24000"}}}, 0);
  ASSERT_TRUE(StartDriver());
  // These are the controls that move the motor or open the setup or the profiles. About and the
  // compensation box stay usable, so compensation can still be switched off.
  const char* locked[] = {"cmdTempCompProf", "cmdContIN", "cmdContOUT", "cmdIn", "cmdOut", "cmdGoto", "cmdSetup"};
  control<QCheckBox>(handBox(), "TempCompCB")->click();
  ASSERT_TRUE(focuser().TempCompActive);
  for (const char* button : locked) EXPECT_FALSE(control(handBox(), button)->isEnabled()) << button;
  EXPECT_TRUE(control(handBox(), "AboutButton")->isEnabled());
  EXPECT_TRUE(control(handBox(), "TempCompCB")->isEnabled());
  control<QCheckBox>(handBox(), "TempCompCB")->click();
  for (const char* button : locked) EXPECT_TRUE(control(handBox(), button)->isEnabled()) << button;
}

TEST_F(AFocuserWindow, SetupShowsTheSettingsAndStoresWhatItsFieldsMean) {
  ReleaseFocuser();  // which saves the settings
  // StoppedDuty 128 out of 1024 is 12.5 percent, which the field shows as 12.
  store("StoppedDuty", "128", "TCP:Default");
  store("StepSize", "4.5", "TCP:Default");
  ASSERT_TRUE(StartDriver());
  operateSetupDialog([](frmSetup& dialog) {
    EXPECT_EQ(control<QLineEdit>(dialog, "txtMaxDuty")->text().toStdString(), "100");
    EXPECT_EQ(control<QLineEdit>(dialog, "txtStoppedDuty")->text().toStdString(), "12") << "12.5 % to the even";
    EXPECT_EQ(control<QLineEdit>(dialog, "StepSizeTF")->text().toStdString(), "4.5");
    EXPECT_EQ(control<QLineEdit>(dialog, "MaxStepTF")->text().toStdString(), "50000");
    // The motor fields stay disabled until cmdEnableModifs is pressed and its warning accepted.
    EXPECT_FALSE(control(dialog, "txtMaxDuty")->isEnabled()) << "the motor fields start locked";
    EXPECT_FALSE(control(dialog, "optStepMode(2)")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(dialog, "optStepMode(0)")->isChecked());
    click(dialog, "cmdCancel");
  });

  // What each typed text is stored as; a field is typed and OK pressed at once.
  const struct {
    // Each row gives the field, the typed text, the setting, the stored value and the text the
    // field shows after OK. Text that does not parse, or that overflows, leaves MaxStep at 50000.
    // A negative MinStep or MoveRate becomes 0. "2,5" is stored with a point but shown as typed.
    // An empty StepSize stores 2.
    const char* field;
    const char* typed;
    const char* setting;
    // A MaxDuty percent p is stored as p of 1024: 50 gives 512, 99 gives 1013.76, stored as 1014,
    // and 150 is held at 100, which stores 1024. StoppedDuty 101 becomes 0, MoveRate 70000 becomes
    // 10, TCCheckEvery 40000 becomes 1800, and TCMinDelta "x" becomes 1.
    const char* stored;
    const char* shownAfter;
  } cases[] = {
      {"MaxStepTF", "abc", "MaxStep", "50000", "50000"},
      {"MaxStepTF", "99999999999", "MaxStep", "50000", "50000"},
      {"MinStepTF", "-500", "MinStep", "0", "0"},
      {"StepSizeTF", "2,5", "StepSize", "2.5", "2,5"},
      {"StepSizeTF", "", "StepSize", "2", "2"},
      {"txtMaxDuty", "50", "MaxDuty", "512", "50"},
      {"txtMaxDuty", "99", "MaxDuty", "1014", "99"},
      {"txtMaxDuty", "150", "MaxDuty", "1024", "100"},
      {"txtStoppedDuty", "101", "StoppedDuty", "0", "0"},
      {"txtMoveRate", "-5", "MoveRate", "0", "0"},
      {"txtMoveRate", "70000", "MoveRate", "10", "10"},
      {"txtCheckEvery", "40000", "TCCheckEvery", "1800", "1800"},
      {"txtMinDelta", "x", "TCMinDelta", "1", "1"},
  };
  // Each case opens the dialog afresh, enables the fields, types one value and presses OK.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    operateSetupDialog([&](frmSetup& dialog) {
      click(dialog, "cmdEnableModifs");
      control<QLineEdit>(dialog, c.field)->setText(QLatin1String(c.typed));
      click(dialog, "cmdOK");
    });
    EXPECT_EQ(stored(c.setting, "TCP:Default"), c.stored);
    // The dialog object outlives OK, so its field can be read back through focuser().setupDialog.
    EXPECT_EQ(control<QLineEdit>(*focuser().setupDialog, c.field)->text().toStdString(), c.shownAfter);
  }
  // The first recorded box is the warning that cmdEnableModifs raises.
  EXPECT_EQ(boxes().front(),
            "Please read carefully: This will enable you to FREELY change these parameters.\n"
            "Please check the tool tips passing the mouse over all fields.\n"
            "There is REAL RISK of damaging the motor if not properly set!\nAre you sure you want to proceed?");

  // The limits the wrong way round, a power checked as its field is left, keys that
  // are no digits, and the sensor and window choices.
  operateSetupDialog([](frmSetup& dialog) {
    // Max is typed below Min; after OK the limits are stored in value order, 1000 and 5000.
    control<QLineEdit>(dialog, "MaxStepTF")->setText("1000");
    control<QLineEdit>(dialog, "MinStepTF")->setText("5000");
    click(dialog, "cmdEnableModifs");
    auto* power = control<QLineEdit>(dialog, "txtStoppedDuty");
    // 250 lies outside the percent range, so leaving the field resets it to 0 at once.
    power->setText("250");
    leave(power);
    EXPECT_EQ(power->text(), "0");
    auto* stepSize = control<QLineEdit>(dialog, "StepSizeTF");
    stepSize->clear();
    // The minus sign and the letter are refused, but the decimal point is kept.
    QTest::keyClicks(stepSize, "-1a.25");
    EXPECT_EQ(stepSize->text(), "1.25");
    // Ticking the external sensor unticks the internal one.
    control<QCheckBox>(dialog, "ExtProbeCB")->click();
    EXPECT_FALSE(control<QCheckBox>(dialog, "IntProbeCB")->isChecked());
    control<QCheckBox>(dialog, "chkAlwaysTop")->click();
    control<QRadioButton>(dialog, "optStepMode(3)")->click();
    click(dialog, "cmdOK");
  });
  EXPECT_EQ(focuser().MinStep, 1000);
  EXPECT_EQ(focuser().MaxStep, 5000);
  EXPECT_EQ(focuser().currentPosition, 5000) << "kept within the new limits";
  EXPECT_EQ(stored("MinStep", "TCP:Default"), "1000");
  EXPECT_EQ(stored("MaxStep", "TCP:Default"), "5000");
  EXPECT_EQ(stored("StepSize", "TCP:Default"), "1.25");
  EXPECT_EQ(stored("ExtProbeInUse", "TCP:Default"), "1");
  EXPECT_EQ(stored("StepMode", "TCP:Default"), "3");
  // AlwaysOnTop is read without a profile name, unlike the motor settings.
  EXPECT_EQ(stored("AlwaysOnTop"), "1");
  EXPECT_EQ(shown("lbWhichProbe"), "External sensor in use");
  EXPECT_TRUE(handBox().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(AFocuserWindow, SetsTheLimitsFromBothMarksInEitherOrder) {
  // Outer first, inner last: the fields show the new limits too, and OK stores them.
  operateSetupDialog([this](frmSetup& dialog) {
    // currentPosition is set directly, with no motor involved, to stand at each mark.
    focuser().currentPosition = 42000;
    // The outer mark comes first: after its question, a note says the limits wait for the inner
    // mark.
    click(dialog, "cmdNowOuterMost");
    focuser().currentPosition = 1500;
    // The inner mark completes the pair, and both limits are set from the two positions.
    click(dialog, "cmdNowInnerMost");
    EXPECT_EQ(control<QLineEdit>(dialog, "MinStepTF")->text().toStdString(), "1500");
    EXPECT_EQ(control<QLineEdit>(dialog, "MaxStepTF")->text().toStdString(), "42000");
    click(dialog, "cmdOK");
  });
  EXPECT_EQ(boxes(), (std::vector<std::string>{
                         "Are you sure you want to set this mark?: This will set the current position as the OUTER focuser limit",
                         "Please note: This limit won't be updated until the 'Inner' one has been set",
                         "Are you sure you want to set this mark?: This will set the current position as the INNER focuser limit",
                         "Calibration done: Both limits set - motion will be limited from now on\n"
                         "You can change this later using the Min and Max pos fields above"}));
  EXPECT_EQ(stored("MinStep", "TCP:Default"), "1500");
  EXPECT_EQ(stored("MaxStep", "TCP:Default"), "42000");

  // Inner first, outer last, then Cancel: the limits hold at once, unsaved.
  ReleaseFocuser();
  ASSERT_TRUE(StartDriver());
  operateSetupDialog([](frmSetup& dialog) {
    focuser().currentPosition = 30000;
    click(dialog, "cmdNowInnerMost");
    EXPECT_EQ(focuser().MinStep, 1500) << "one mark changes no limit";
    focuser().currentPosition = 20000;
    // The outer mark at 20000 lies below the inner one at 30000. The limits are taken in value
    // order, Min 20000 and Max 30000.
    click(dialog, "cmdNowOuterMost");
    EXPECT_EQ(control<QLineEdit>(dialog, "MinStepTF")->text().toStdString(), "20000");
    EXPECT_EQ(control<QLineEdit>(dialog, "MaxStepTF")->text().toStdString(), "30000");
    click(dialog, "cmdCancel");
  });
  EXPECT_EQ(focuser().MinStep, 20000);
  EXPECT_EQ(focuser().MaxStep, 30000);
  // Cancel keeps the new limits in memory but stores nothing, so the profile still holds 1500.
  EXPECT_EQ(stored("MinStep", "TCP:Default"), "1500");
}

TEST_F(AFocuserWindow, SetupQuestionsAnsweredCancelChangeNothing) {
  // The enable warning and the mark question are answered Cancel, each keyed by the title of its
  // box.
  testing::ScopedEnv answers("ORVELIX_PROMPT_ANSWERS",
                             "Please read carefully=Cancel;Are you sure you want to set this mark?=Cancel");
  operateSetupDialog([](frmSetup& dialog) {
    click(dialog, "cmdEnableModifs");
    EXPECT_FALSE(control(dialog, "txtMaxDuty")->isEnabled());
    EXPECT_FALSE(control(dialog, "cmbMotorModel")->isEnabled());
    for (const char* mark : {"cmdNowInnerMost", "cmdNowOuterMost"}) {
      focuser().currentPosition = mark[6] == 'I' ? 1000 : 40000;
      click(dialog, mark);
    }
    // -1 for both marks means that neither mark was taken.
    EXPECT_EQ(focuser().innerMark, -1);
    EXPECT_EQ(focuser().outerMark, -1);
    click(dialog, "cmdCancel");
  });
  // The three boxes are the enable warning and the two mark questions.
  EXPECT_EQ(prompts_.entries().size(), 3u) << "no box after a question answered Cancel";
  EXPECT_EQ(focuser().MinStep, 0);
  EXPECT_EQ(focuser().MaxStep, 50000);
}

TEST_F(AFocuserWindow, SetupCancelChangesNothingButBringsBackTheHandBoxAndItsTimer) {
  // The hand box is shown first, so its hiding during the dialog can be seen.
  handBox().show();
  operateSetupDialog([this](frmSetup& dialog) {
    // While the setup dialog is open, the hand box is hidden, its timer is stopped, and the dialog
    // stays on top.
    EXPECT_FALSE(handBox().isVisible());
    EXPECT_FALSE(handBox().timer()->isActive());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    click(dialog, "cmdEnableModifs");
    control<QLineEdit>(dialog, "MaxStepTF")->setText("1000");
    control<QLineEdit>(dialog, "txtMaxDuty")->setText("10");
    control<QCheckBox>(dialog, "chkAlwaysTop")->click();
    // Escape rejects the dialog just as Cancel does.
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(focuser().setupDialog->result());
  EXPECT_EQ(focuser().MaxStep, 50000);
  EXPECT_EQ(focuser().MaxDuty, 1024);
  // Empty means nothing was ever stored for these settings.
  EXPECT_EQ(stored("MaxStep", "TCP:Default"), "");
  EXPECT_EQ(stored("AlwaysOnTop"), "");
  EXPECT_TRUE(handBox().isVisible());
  // The hand box's timer is running again once the dialog closes.
  EXPECT_TRUE(handBox().timer()->isActive());
  // Opened again, the dialog shows the settings, not what was typed, and locks again.
  operateSetupDialog([](frmSetup& dialog) {
    EXPECT_EQ(control<QLineEdit>(dialog, "MaxStepTF")->text().toStdString(), "50000");
    EXPECT_FALSE(control(dialog, "txtMaxDuty")->isEnabled());
    click(dialog, "cmdCancel");
  });
}

TEST_F(AFocuserWindow, AboutSaysWhenThereIsNoSystemInformationToolAndOpensTheTrafficWindow) {
  click(handBox(), "AboutButton");
  frmAbout& about = *focuser().aboutWindow;
  EXPECT_TRUE(about.isVisible());
  // None registered, then a folder without the tool in it, then a tool.
  click(about, "cmdSysInfo");
  // A registered folder that does not hold the tool gives the second box.
  platform::Registry().setValue(platform::Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
                                "/nonexistent");
  click(about, "cmdSysInfo");
  // With a tool path registered, this third press raises no box, so there are two boxes in all.
  platform::Registry().setValue(platform::Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                                "/bin/true");
  click(about, "cmdSysInfo");
  EXPECT_EQ(boxes(), std::vector<std::string>(2, "Orvelix: System information is not available at this moment"));

  // The traffic window registers itself only when cmdTraffic opens it.
  EXPECT_EQ(focuser().trafficWindow, nullptr);
  click(about, "cmdTraffic");
  ASSERT_NE(focuser().callSpy, nullptr);
  EXPECT_TRUE(focuser().callSpy->isVisible());
  EXPECT_EQ(focuser().trafficWindow, focuser().callSpy.get());
  click(about, "cmdOK");
  EXPECT_FALSE(about.isVisible());
  // Closing the hand box ends the traffic with the program.
  handBox().close();
  EXPECT_EQ(focuser().trafficWindow, nullptr);
  EXPECT_FALSE(focuser().callSpy->isVisible());
}

TEST_F(AFocuserWindow, SpeaksSpanishWhenTheHubDoes) {
  click(handBox(), "AboutButton");
  click(*focuser().aboutWindow, "cmdTraffic");
  // After the hub switches language, the windows change their texts later, so the test waits on
  // cmdIn's caption before checking the rest.
  common::tklApi().TKLSetLanguage(3082);
  ASSERT_TRUE(waitFor([this] { return control<QPushButton>(handBox(), "cmdIn")->text() == "Dentro"; }));
  // Returns a control's caption by kind: a button's text, a label's text or a group box's title. A
  // missing control yields a marker with its name, so a failure shows which control it was.
  auto text = [](QWidget& window, const char* name) -> std::string {
    if (auto* button = window.findChild<QAbstractButton*>(QLatin1String(name))) return button->text().toStdString();
    if (auto* label = window.findChild<QLabel*>(QLatin1String(name))) return label->text().toStdString();
    if (auto* frame = window.findChild<QGroupBox*>(QLatin1String(name))) return frame->title().toStdString();
    return "<no " + std::string(name) + ">";
  };
  const struct {
    QWidget* window;
    const char* control;
    const char* spanish;
  } spots[] = {
      {focuser().handBox.get(), "cmdOut", "Fuera"},
      {focuser().handBox.get(), "cmdContOUT", "Cont-FUERA"},
      {focuser().handBox.get(), "MoveFrame", "Control del motor"},
      {focuser().handBox.get(), "AboutButton", "Acerca de..."},
      {focuser().setupDialog.get(), "cmdNowInnerMost", "Fijar más interior"},
      {focuser().setupDialog.get(), "cmdNowOuterMost", "Fijar más exterior"},
      {focuser().setupDialog.get(), "lblMaxStep", "Pos. máx.:"},
      {focuser().setupDialog.get(), "lblMinStep", "Pos. mín.:"},
      {focuser().setupDialog.get(), "fraAdvanced", "Parámetros avanzados - ¡no cambiar salvo estar seguro!"},
      {focuser().setupDialog.get(), "cmdOK", "&Aceptar"},
      {focuser().callSpy.get(), "cmdClear", "Borrar"},
      {focuser().callSpy.get(), "cmdDisable", "Desactivar"},
      {focuser().callSpy.get(), "chkOther", "Otras llamadas"},
      {focuser().aboutWindow.get(), "cmdTraffic", "Tráfico ASCOM"},
      {focuser().aboutWindow.get(), "cmdSysInfo", "&Información del sistema"},
  };
  for (const auto& spot : spots) EXPECT_EQ(text(*spot.window, spot.control), spot.spanish) << spot.control;
  EXPECT_EQ(focuser().setupDialog->windowTitle(), "Configuración");
  EXPECT_EQ(focuser().callSpy->windowTitle(), "Espía de llamadas ASCOM");
  // The Disable button's caption flips in Spanish just as in English.
  click(*focuser().callSpy, "cmdDisable");
  EXPECT_EQ(text(*focuser().callSpy, "cmdDisable"), "Activar");
}

TEST(TheFocuserTextTables, HoldTheSame131NumbersFrom1To143InBothLanguages) {
  std::map<std::string, mlruntime::StringTable> tables;
  for (const char* name : {"english_9.txt", "spanish_3082.txt"}) {
    QFile file(QStringLiteral(":/orvelix/strings/") + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // Each table is read from the program's resources and parsed into a map from id to text.
    tables[name] = mlruntime::parseStringTable(file.readAll().toStdString()).texts;
  }
  const mlruntime::StringTable& english = tables["english_9.txt"];
  // 131 ids between 1 and 143 leave twelve numbers in that span unused; the loop below checks
  // three of them.
  EXPECT_EQ(english.size(), 131u);
  EXPECT_EQ(english.begin()->first, 1);
  EXPECT_EQ(english.rbegin()->first, 143);
  for (std::int32_t unassigned : {16, 38, 121}) EXPECT_EQ(english.count(unassigned), 0u) << unassigned;
  // Every English id has a Spanish text, and with equal sizes the two tables hold the same ids.
  for (const auto& [id, text] : english) EXPECT_EQ(tables["spanish_3082.txt"].count(id), 1u) << id;
  EXPECT_EQ(tables["spanish_3082.txt"].size(), 131u);
}

}  // namespace
}  // namespace orvelix::focuser::test
