/*
 * Lists driver traffic in a read-only text, filtered by four check boxes, with an Erase button and
 * a Disable/Enable toggle. TrafficLine, TrafficStart, TrafficEnd and TrafficChar all feed append,
 * which keeps only the last 2000 characters of text_ and shows them scrolled to the end.
 * atLineStart_ records whether the text last ended with a line end, so a line opened by
 * TrafficStart gets closed before a new line begins. Open registers the window as
 * focuser().trafficWindow, and closing or destroying it clears that pointer when it still points
 * here.
 */
#include "focuser/frm_show.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/control_helpers.h"
#include "common/ml_string_module.h"
#include "common/windows_api.h"
#include "focuser/focuser_state.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::focuser {
namespace {

using namespace orvelix::common;

// CR LF, so each line end counts as two characters against the cap.
const QString kLineEnd = QStringLiteral("\r\n");
// Characters of text_ kept by append, line ends included; older text is dropped from the front.
constexpr int kKeptCharacters = 2000;
// 5535 twips at 15 twips a pixel; the height is the user's.
constexpr int kWindowWidth = 369;
// Used only by buildLayout's resize; the fixed width does not apply to it.
constexpr int kStartHeight = 360;

}  // namespace

frmShow::frmShow()
    : chkMoving_(named(new QCheckBox(this), QStringLiteral("chkMoving"))),
      chkTemp_(named(new QCheckBox(this), QStringLiteral("chkTemp"))),
      chkOther_(named(new QCheckBox(this), QStringLiteral("chkOther"))),
      chkMove_(named(new QCheckBox(this), QStringLiteral("chkMove"))),
      cmdClear_(named(new QPushButton(this), QStringLiteral("cmdClear"))),
      cmdDisable_(named(new QPushButton(this), QStringLiteral("cmdDisable"))),
      txtTraffic_(named(new QPlainTextEdit(this), QStringLiteral("txtTraffic"))),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmShow"));
  // Every group starts shown; Shows reads the boxes' current state, so a change affects later
  // queries only and text already listed stays.
  for (QCheckBox* filter : {chkMoving_, chkTemp_, chkOther_, chkMove_}) filter->setChecked(true);
  txtTraffic_->setReadOnly(true);
  txtTraffic_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  buildLayout();

  connect(cmdClear_, &QPushButton::clicked, this, &frmShow::cmdClear_Click);
  connect(cmdDisable_, &QPushButton::clicked, this, &frmShow::cmdDisable_Click);
  // A language change at run time reloads the strings and relabels every widget, the Disable
  // button according to disabled_.
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });
  ApplyTexts();
}

frmShow::~frmShow() {
  // The pointer is cleared only when it still points here, so destroying this window does not
  // unregister another one that took its place.
  if (focuser().trafficWindow == this) focuser().trafficWindow = nullptr;
}

void frmShow::buildLayout() {
  auto* filters = new QGridLayout;
  filters->setVerticalSpacing(2);
  filters->addWidget(chkMoving_, 0, 0);
  filters->addWidget(chkTemp_, 0, 1);
  filters->addWidget(chkOther_, 1, 0);
  filters->addWidget(chkMove_, 1, 1);

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(4);
  buttons->addWidget(cmdClear_);
  buttons->addWidget(cmdDisable_);

  auto* top = new QHBoxLayout;
  // Stretch 1 gives the check boxes the spare width; the buttons keep their natural size.
  top->addLayout(filters, 1);
  top->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(top);
  layout->addWidget(txtTraffic_, 1);
  setFixedWidth(kWindowWidth);
  resize(kWindowWidth, kStartHeight);
}

void frmShow::ApplyTexts() {
  setWindowTitle(MlString(47, QStringLiteral("ASCOM call spy")));
  chkMoving_->setText(MlString(49, QStringLiteral("IsMoving")));
  chkTemp_->setText(MlString(50, QStringLiteral("Temp Related")));
  chkOther_->setText(MlString(51, QStringLiteral("Other Calls")));
  chkMove_->setText(MlString(52, QStringLiteral("Move / Halt")));
  cmdClear_->setText(MlString(48, QStringLiteral("Erase")));
  // The button names the action it would take: Enable while listing is off.
  cmdDisable_->setText(disabled_ ? MlString(136, QStringLiteral("Enable")) : MlString(53, QStringLiteral("Disable")));
}

void frmShow::Open() {
  // Reopening after a close registers the window again, since closeEvent cleared the pointer.
  focuser().trafficWindow = this;
  show();
  raise();
  activateWindow();
}

bool frmShow::Shows(TrafficGroup group) const {
  switch (group) {
    case TrafficGroup::IsMoving: return chkMoving_->isChecked();
    case TrafficGroup::Temp: return chkTemp_->isChecked();
    case TrafficGroup::MoveHalt: return chkMove_->isChecked();
    case TrafficGroup::Other: return chkOther_->isChecked();
    // Driver traffic has no check box and is always shown.
    case TrafficGroup::Driver: return true;
  }
  // Reached only for a value outside the listed cases; such traffic is shown.
  return true;
}

void frmShow::TrafficLine(const QString& text) {
  // While disabled the text is dropped, not buffered for later.
  if (disabled_) return;
  // Closes a pending partial line first; for example TrafficStart("Move") then TrafficLine("X")
  // give "Move\r\nX\r\n".
  append((atLineStart_ ? QString() : kLineEnd) + text + kLineEnd);
  atLineStart_ = true;
}

void frmShow::TrafficStart(const QString& text) {
  if (disabled_) return;
  // Opens a line left for TrafficChar or TrafficEnd to finish.
  append((atLineStart_ ? QString() : kLineEnd) + text);
  atLineStart_ = false;
}

void frmShow::TrafficEnd(const QString& text) {
  if (disabled_) return;
  // Adds no leading line end, finishing the current line whether or not one is open.
  append(text + kLineEnd);
  atLineStart_ = true;
}

void frmShow::TrafficChar(const QString& text) {
  if (disabled_) return;
  // Items on one line are separated by a space: TrafficStart("IsMoving") then TrafficChar("F")
  // twice give "IsMoving F F".
  append(atLineStart_ ? text : QLatin1Char(' ') + text);
  atLineStart_ = false;
}

void frmShow::append(const QString& text) {
  // Also after a run of TrafficChar: IsMoving polled all night long on one line must
  // not grow the text without end.
  text_ = (text_ + text).right(kKeptCharacters);
  // The whole kept text is set each time, which resets the view; the next two lines move it back
  // to the end.
  txtTraffic_->setPlainText(text_);
  txtTraffic_->moveCursor(QTextCursor::End);
  txtTraffic_->ensureCursorVisible();
}

void frmShow::cmdClear_Click() {
  text_.clear();
  txtTraffic_->clear();
  // The next entry starts without a leading line end.
  atLineStart_ = true;
}

void frmShow::cmdDisable_Click() {
  // Toggling leaves the text already listed untouched.
  disabled_ = !disabled_;
  cmdDisable_->setText(disabled_ ? MlString(136, QStringLiteral("Enable")) : MlString(137, QStringLiteral("Disable")));
}

void frmShow::closeEvent(QCloseEvent* event) {
  if (focuser().trafficWindow == this) focuser().trafficWindow = nullptr;
  // Closing only hides the window; the object stays in callSpy and can be opened again.
  event->accept();
}

void ShowTrafficWindow() {
  FocuserState& s = focuser();
  // Created once; later calls reuse the same window with its text and filter state.
  if (!s.callSpy) s.callSpy = std::make_unique<frmShow>();
  SetTopMost(s.callSpy.get(), s.AlwaysOnTop);  // "the windows always visible"
  s.callSpy->Open();
}

}  // namespace orvelix::focuser
