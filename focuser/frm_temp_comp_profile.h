// frmTempCompProfile: the temperature-compensation profiles. The upper list holds the
// profiles (selecting one makes it the active profile with its focuser settings); the
// lower one the selected profile's (temperature, focus position) points, taken at the
// focuser's current temperature and position. Shown modally from the hand box; closing
// it saves the points, the settings and the profile list, and only hides it.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::focuser {

class frmTempCompProfile : public QDialog {
  Q_OBJECT
 public:
  frmTempCompProfile();
  ~frmTempCompProfile() override;

  // Loading: the stored profile list, then the stored selection becomes the active
  // profile (or the default profile when none is selected).
  void Form_Load();
  void ApplyTexts();

  // Closing the window, by any way: saves, then hides.
  void done(int result) override;

 private:
  void buildLayout();
  void ListProfiles_Click(int index);
  void cmdAddProfile_Click();
  void cmdRmvProfile_Click();
  void cmdAddPoint_Click();
  void cmdRmvPoint_Click();
  void cmdGotoPoint_Click();
  // The selection without running the handler (which the caller then runs itself).
  void selectQuietly(int row);
  void SavePoints();
  std::vector<std::string> profileNames() const;

  QLabel* lblProfiles_;
  QListWidget* ListProfiles_;
  QLineEdit* TextInputNewProfile_;
  QPushButton* cmdAddProfile_;
  QPushButton* cmdRmvProfile_;
  QLabel* lblEntries_;
  QListWidget* ListEntries_;
  QPushButton* cmdAddPoint_;
  QPushButton* cmdRmvPoint_;
  QPushButton* cmdGotoPoint_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  bool adding_ = false;
  bool loaded_ = false;  // Form_Load has made a profile the active one
};

}  // namespace orvelix::focuser
