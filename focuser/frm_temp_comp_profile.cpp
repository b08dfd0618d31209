/*
 * A modal dialog that manages temperature-compensation profiles and their (temperature, position)
 * points. Selecting a profile row runs ListProfiles_Click, which halts a move, saves the position
 * into the profile being left, switches focuser().selectedProfile and profileKey, loads that
 * profile's settings and position, stores the selection and lists its points. Programmatic
 * selections go through selectQuietly with signals blocked and then call the handler directly, so
 * each change runs it once. Form_Load fills the list and sets loaded_, which gates saving the
 * position on a switch. Points are written by SavePoints on removing a point, before adding a
 * profile, and in done.
 */
#include "focuser/frm_temp_comp_profile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/ml_string_module.h"
#include "common/prompt.h"
#include "focuser/focuser_state.h"
#include "focuser/inicio.h"
#include "focuser/outer_world_control.h"
#include "focuser/profile_store.h"
#include "focuser/settings.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::focuser {
namespace {

using namespace orvelix::common;

// Sets the Qt object name and returns the same widget, so creating and naming fit in one
// initializer.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Shows a prompt whose title and text come from MlString, with the English literals as fallbacks.
void tell(std::int32_t titleId, const char* title, std::int32_t textId, const char* text) {
  askPrompt({MlString(titleId, QLatin1String(title)), MlString(textId, QLatin1String(text))});
}

}  // namespace

frmTempCompProfile::frmTempCompProfile()
    : lblProfiles_(named(new QLabel(this), "lblProfiles")),
      ListProfiles_(named(new QListWidget(this), "ListProfiles")),
      TextInputNewProfile_(named(new QLineEdit(this), "TextInputNewProfile")),
      cmdAddProfile_(named(new QPushButton(this), "cmdAddProfile")),
      cmdRmvProfile_(named(new QPushButton(this), "cmdRmvProfile")),
      lblEntries_(named(new QLabel(this), "lblEntries")),
      ListEntries_(named(new QListWidget(this), "ListEntries")),
      cmdAddPoint_(named(new QPushButton(this), "cmdAddPoint")),
      cmdRmvPoint_(named(new QPushButton(this), "cmdRmvPoint")),
      cmdGotoPoint_(named(new QPushButton(this), "cmdGotoPoint")),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmTempCompProfile"));
  setModal(true);
  buildLayout();
  // currentRowChanged also fires with -1 when the list empties or loses its selection; the guard
  // keeps the handler from reading a missing item.
  connect(ListProfiles_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ListProfiles_Click(row);
  });
  connect(cmdAddProfile_, &QPushButton::clicked, this, &frmTempCompProfile::cmdAddProfile_Click);
  connect(cmdRmvProfile_, &QPushButton::clicked, this, &frmTempCompProfile::cmdRmvProfile_Click);
  connect(cmdAddPoint_, &QPushButton::clicked, this, &frmTempCompProfile::cmdAddPoint_Click);
  connect(cmdRmvPoint_, &QPushButton::clicked, this, &frmTempCompProfile::cmdRmvPoint_Click);
  connect(cmdGotoPoint_, &QPushButton::clicked, this, &frmTempCompProfile::cmdGotoPoint_Click);
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });
  ApplyTexts();
}

frmTempCompProfile::~frmTempCompProfile() = default;

void frmTempCompProfile::buildLayout() {
  // No button becomes an auto-default, so pressing Enter, for example in the name field, clicks
  // none of them.
  for (QPushButton* button : {cmdAddProfile_, cmdRmvProfile_, cmdAddPoint_, cmdRmvPoint_, cmdGotoPoint_})
    button->setAutoDefault(false);
  ListProfiles_->setFixedHeight(84);
  ListEntries_->setMinimumHeight(150);
  ListEntries_->setMinimumWidth(300);
  lblEntries_->setWordWrap(true);

  auto* profileButtons = new QHBoxLayout;
  profileButtons->addWidget(TextInputNewProfile_, 1);
  profileButtons->addWidget(cmdAddProfile_);
  profileButtons->addWidget(cmdRmvProfile_);

  auto* pointButtons = new QHBoxLayout;
  pointButtons->addWidget(cmdAddPoint_);
  pointButtons->addWidget(cmdRmvPoint_);
  pointButtons->addWidget(cmdGotoPoint_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(lblProfiles_);
  layout->addWidget(ListProfiles_);
  layout->addLayout(profileButtons);
  layout->addSpacing(8);
  layout->addWidget(lblEntries_);
  layout->addWidget(ListEntries_);
  layout->addLayout(pointButtons);
  // Height 400 at the narrowest width the layout allows, which includes the point list's 300-pixel
  // minimum.
  resize(minimumSizeHint().width(), 400);
}

void frmTempCompProfile::ApplyTexts() {
  setWindowTitle(MlString(54, QStringLiteral("Temperature compensation profiles")));
  lblProfiles_->setText(MlString(2, QStringLiteral("Profiles")));
  cmdAddProfile_->setText(MlString(59, QStringLiteral("Add")));
  cmdRmvProfile_->setText(MlString(58, QStringLiteral("Delete")));
  lblEntries_->setText(MlString(60, QStringLiteral("Pairs of the selected profile ( temp / focus position )")));
  cmdAddPoint_->setText(MlString(57, QStringLiteral("Add current point")));
  cmdRmvPoint_->setText(MlString(56, QStringLiteral("Delete selected point")));
  cmdGotoPoint_->setText(MlString(94, QStringLiteral("Goto selected point")));
}

void frmTempCompProfile::Form_Load() {
  {
    // Filling the list must not run ListProfiles_Click for each added row; the selection is made
    // once below.
    const QSignalBlocker quiet(ListProfiles_);
    ListProfiles_->clear();
    for (const std::string& name : ReadProfileNames()) ListProfiles_->addItem(QString::fromStdString(name));
  }
  // Passed the row count; a negative result takes the default-profile path.
  const std::int32_t selected = ReadSelectedProfile(static_cast<std::size_t>(ListProfiles_->count()));
  // No profile selected: the default record's settings become active through LoadSettings alone,
  // without the halt or position setting of ListProfiles_Click.
  if (selected < 0) {
    FocuserState& s = focuser();
    s.profileKey = kDefaultProfileKey;
    s.selectedProfile = -1;
    WithoutClient(LoadSettings);
  } else {
    selectQuietly(selected);
    // Runs with loaded_ still false, so no position is saved before a profile has been loaded.
    ListProfiles_Click(selected);
  }
  loaded_ = true;
}

void frmTempCompProfile::selectQuietly(int row) {
  const QSignalBlocker quiet(ListProfiles_);
  ListProfiles_->setCurrentRow(row);
}

std::vector<std::string> frmTempCompProfile::profileNames() const {
  std::vector<std::string> names;
  // Names in list order, so a row index matches the selection index written by
  // WriteSelectedProfile.
  for (int row = 0; row < ListProfiles_->count(); ++row) names.push_back(ListProfiles_->item(row)->text().toStdString());
  return names;
}

void frmTempCompProfile::ListProfiles_Click(int index) {
  FocuserState& s = focuser();
  // The controller's counter is redefined below: under a running motor the counter and
  // the mechanics would stay offset for good.
  if (s.isMoving) FocuserHalt();
  // Into the profile being left; at load there is none yet, only the record's default.
  if (loaded_) SavePosition();
  // Cleared here and refilled at the end from the new profile's points.
  ListEntries_->clear();
  s.selectedProfile = index;
  // Set before LoadSettings, WriteSelectedProfile and ReadPoints below, none of which takes a
  // profile argument.
  s.profileKey = ProfileKeyOf(ListProfiles_->item(index)->text().toStdString());
  // A profile just added keeps the settings currently in force instead of loading its own record.
  if (!adding_) {
    WithoutClient([] {
      LoadSettings();
      // Gives the controller the position loaded with the profile; a ClientError becomes a prompt.
      SetFocuserPosition(focuser().currentPosition);
    });
  }
  WriteSelectedProfile(index);
  for (const std::string& point : ReadPoints()) ListEntries_->addItem(QString::fromStdString(point));
}

void frmTempCompProfile::cmdAddProfile_Click() {
  // Trimmed, so a name of only spaces counts as empty.
  const QString name = TextInputNewProfile_->text().trimmed();
  if (name.isEmpty()) {
    tell(117, "Attention", 115, "Please write a name for the profile");
    return;
  }
  // Points and settings go to the profile being left before the switch, since ListProfiles_Click
  // will not load anything while adding_ is set.
  SavePoints();
  SaveSettings();
  ListProfiles_->addItem(name);
  const int row = ListProfiles_->count() - 1;
  // For example with 3 profiles the new one is row 3: selected quietly, then handled once
  // directly.
  selectQuietly(row);
  adding_ = true;
  ListProfiles_Click(row);
  adding_ = false;
  TextInputNewProfile_->clear();
  // Written after the handler, so the stored list includes the new name next to the selection
  // index just stored.
  WriteProfileNames(profileNames());
}

void frmTempCompProfile::cmdRmvProfile_Click() {
  const int row = ListProfiles_->currentRow();
  if (row < 0) {
    tell(120, "Note", 116, "To remove a profile first select one");
    return;
  }
  {
    // Signals blocked so removing the row does not run the handler for a neighbour Qt would
    // select; -1 leaves nothing selected until the choice below.
    const QSignalBlocker quiet(ListProfiles_);
    delete ListProfiles_->takeItem(row);
    ListProfiles_->setCurrentRow(-1);
  }
  ListEntries_->clear();
  WriteProfileNames(profileNames());
  // Last profile gone: back to the default record, with the stored selection cleared.
  if (ListProfiles_->count() == 0) {
    FocuserState& s = focuser();
    s.profileKey = kDefaultProfileKey;
    s.selectedProfile = -1;
    WriteSelectedProfile(-1);
    WithoutClient(LoadSettings);
    return;
  }
  // The last remaining row becomes active; deleting row 1 of 3 leaves 2 rows, so row 1 is
  // selected.
  const int last = ListProfiles_->count() - 1;
  selectQuietly(last);
  ListProfiles_Click(last);
}

void frmTempCompProfile::cmdAddPoint_Click() {
  // Points belong to a profile, so with none selected there is nowhere to store them.
  if (focuser().selectedProfile < 0) {
    tell(117, "Attention", 118, "You have to select / create a profile in the upper list");
    return;
  }
  if (static_cast<std::size_t>(ListEntries_->count()) >= kMaxPoints) {
    tell(106, "Please note", 119, "You've reached the maximum number of definible points");
    return;
  }
  const FocuserState& s = focuser();
  // The point is only listed here; it is stored by the next SavePoints, run on removing a point,
  // adding a profile or closing.
  ListEntries_->addItem(QString::fromStdString(PointText(s.temperature, s.currentPosition)));
}

void frmTempCompProfile::cmdRmvPoint_Click() {
  const int row = ListEntries_->currentRow();
  if (row < 0) {
    tell(120, "Note", 122, "You have to select a point to remove");
    return;
  }
  delete ListEntries_->takeItem(row);
  SavePoints();
}

void frmTempCompProfile::cmdGotoPoint_Click() {
  const int row = ListEntries_->currentRow();
  if (row < 0) {
    tell(120, "Note", 123, "You have to select a point to Go to!");
    return;
  }
  const FocuserState& s = focuser();
  // The position is parsed from the row's text; an unparsable text gives no value and the same
  // prompt as an out-of-range one.
  const std::optional<std::int32_t> position = PointPosition(ListEntries_->item(row)->text().toStdString());
  if (!position || *position < s.MinStep || *position > s.MaxStep) {
    askPrompt({QString(), QStringLiteral("Position out of bounds, please check!")});
    return;
  }
  FocuserGoto(*position);
}

void frmTempCompProfile::SavePoints() {
  // Without a selected profile nothing is written, not even the position.
  if (focuser().selectedProfile < 0) return;
  SavePosition();
  std::vector<std::string> points;
  for (int row = 0; row < ListEntries_->count(); ++row) points.push_back(ListEntries_->item(row)->text().toStdString());
  WritePoints(points);
}

// QDialog's accept and reject both end here, and ShutdownDriver calls it directly, so every way
// out saves.
void frmTempCompProfile::done(int result) {
  SavePoints();
  SaveSettings();
  WriteProfileNames(profileNames());
  // Hides the dialog and ends exec; the object stays for the next RunProfileWindow.
  QDialog::done(result);
}

}  // namespace orvelix::focuser
