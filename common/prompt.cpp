/*
 * Shows message boxes for the programs, or answers them unattended. askPrompt blocks for an
 * answer, while showPrompt leaves a modeless box open. Both resolve the default button first.
 * Without a GUI application, or with ORVELIX_PROMPTS=auto, they take the answer scripted in
 * ORVELIX_PROMPT_ANSWERS or else that default, and log the box and its answer instead of showing
 * it.
 */
#include "common/prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/program.h"
#include "common/prompt_log_format.h"
#include "platform/process.h"

namespace orvelix::common {
namespace {

struct ButtonInfo {
  PromptAnswer answer;
  const char* name;
  QMessageBox::StandardButton standard;
};

// Maps each answer to its log and script name and to its Qt button; infoOf and answerOf search it
// in both directions.
constexpr ButtonInfo kButtons[] = {
    {PromptAnswer::Ok, "OK", QMessageBox::Ok},          {PromptAnswer::Cancel, "Cancel", QMessageBox::Cancel},
    {PromptAnswer::Yes, "Yes", QMessageBox::Yes},       {PromptAnswer::No, "No", QMessageBox::No},
    {PromptAnswer::Retry, "Retry", QMessageBox::Retry}, {PromptAnswer::Abort, "Abort", QMessageBox::Abort},
    {PromptAnswer::Ignore, "Ignore", QMessageBox::Ignore},
};

const ButtonInfo& infoOf(PromptAnswer answer) {
  for (const ButtonInfo& info : kButtons) {
    if (info.answer == answer) return info;
  }
  // An answer missing from the table is named and shown as OK.
  return kButtons[0];
}

std::vector<PromptAnswer> buttonsOf(PromptButtons set) {
  using A = PromptAnswer;
  switch (set) {
    case PromptButtons::Ok: return {A::Ok};
    case PromptButtons::OkCancel: return {A::Ok, A::Cancel};
    case PromptButtons::YesNo: return {A::Yes, A::No};
    case PromptButtons::YesNoCancel: return {A::Yes, A::No, A::Cancel};
    case PromptButtons::RetryCancel: return {A::Retry, A::Cancel};
    case PromptButtons::AbortRetryIgnore: return {A::Abort, A::Retry, A::Ignore};
  }
  // A set value outside the switch gets a lone OK button.
  return {A::Ok};
}

PromptAnswer defaultOf(const Prompt& prompt) {
  const std::vector<PromptAnswer> buttons = buttonsOf(prompt.buttons);
  for (PromptAnswer button : buttons) {
    if (prompt.defaultButton == button) return button;
  }
  // A default outside the box's buttons falls back to its first button: YesNo with Cancel as
  // default answers Yes.
  return buttons.front();
}

const char* iconName(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::None: return "none";
    case PromptIcon::Information: return "information";
    case PromptIcon::Exclamation: return "exclamation";
    case PromptIcon::Critical: return "critical";
    case PromptIcon::Question: return "question";
  }
  return "none";
}

QMessageBox::Icon qtIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Exclamation: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// An empty title takes the program's profile title.
QString titleOf(const Prompt& prompt) { return prompt.title.isEmpty() ? Program().title : prompt.title; }

// The answer ORVELIX_PROMPT_ANSWERS scripts for this box, if it lists its title with
// one of its buttons.
std::optional<PromptAnswer> scriptedAnswer(const Prompt& prompt) {
  const QString title = titleOf(prompt);
  const QStringList entries = qEnvironmentVariable("ORVELIX_PROMPT_ANSWERS").split(u';', Qt::SkipEmptyParts);
  for (const QString& entry : entries) {
    // Splits at the last '=', so a title may itself contain '='; "Problem=retry" picks Retry only
    // when the box has a Retry button, otherwise later entries are tried.
    const qsizetype equals = entry.lastIndexOf(u'=');
    if (equals < 0 || entry.left(equals) != title) continue;
    const QString name = entry.mid(equals + 1).trimmed();
    for (PromptAnswer button : buttonsOf(prompt.buttons)) {
      if (name.compare(QLatin1String(infoOf(button).name), Qt::CaseInsensitive) == 0) return button;
    }
  }
  return std::nullopt;
}

// Also true under a console-only application or none at all, where no box can be shown.
bool answersByItself() {
  return qEnvironmentVariable("ORVELIX_PROMPTS").compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ||
         qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  // Loops over partial writes and retries on EINTR; a zero or failed write gives up and returns
  // false.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// One write of the whole line with O_APPEND, so lines of several programs sharing
// the log never interleave.
void logAnswer(const Prompt& prompt, PromptAnswer answer, bool modal) {
  std::string buttons;
  for (PromptAnswer button : buttonsOf(prompt.buttons)) {
    if (!buttons.empty()) buttons += ',';
    buttons += infoOf(button).name;
  }
  const std::string line = formatPromptLogLine(
      {std::filesystem::path(orvelix::platform::ownExecutablePath()).filename().string(),
       titleOf(prompt).toStdString(), prompt.text.toStdString(), iconName(prompt.icon), buttons,
       infoOf(answer).name, modal ? "modal" : "modeless"});

  const QByteArray path = qgetenv("ORVELIX_PROMPT_LOG");
  if (!path.isEmpty()) {
    // O_NOFOLLOW refuses a symbolic link as the last path part; a file this call creates gets mode
    // 0600.
    int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st {};
    // The line counts as written only when the target is a regular file owned by the effective
    // user and the write completes; otherwise it goes to standard error.
    bool written = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                   writeAll(fd, line);
    if (fd >= 0) ::close(fd);
    if (written) return;
  }
  writeAll(STDERR_FILENO, "prompt: " + line);
}

void configure(QMessageBox& box, const Prompt& prompt) {
  box.setWindowTitle(titleOf(prompt));
  // Plain text, so the prompt's text is shown literally rather than read as rich text.
  box.setTextFormat(Qt::PlainText);
  box.setText(prompt.text);
  box.setIcon(qtIcon(prompt.icon));
  for (PromptAnswer button : buttonsOf(prompt.buttons)) box.addButton(infoOf(button).standard);
  box.setDefaultButton(infoOf(defaultOf(prompt)).standard);
  // Above the programs' own top-most windows, where an unattended user would never see it.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
}

// A button with no table entry gives the fallback, which callers pass as the default answer.
PromptAnswer answerOf(QMessageBox::StandardButton standard, PromptAnswer fallback) {
  for (const ButtonInfo& info : kButtons) {
    if (info.standard == standard) return info.answer;
  }
  return fallback;
}

}  // namespace

PromptAnswer askPrompt(const Prompt& prompt) {
  const PromptAnswer byDefault = defaultOf(prompt);
  if (answersByItself()) {
    const PromptAnswer answer = scriptedAnswer(prompt).value_or(byDefault);
    // askPrompt logs as modal and showPrompt as modeless, matching how each would show a real box.
    logAnswer(prompt, answer, true);
    return answer;
  }
  QMessageBox box;
  configure(box, prompt);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // clickedButton is null when the box closes without a button, and then the default answer is
  // returned.
  return clicked ? answerOf(box.standardButton(clicked), byDefault) : byDefault;
}

void showPrompt(const Prompt& prompt) {
  if (answersByItself()) {
    logAnswer(prompt, scriptedAnswer(prompt).value_or(defaultOf(prompt)), false);
    return;
  }
  // Created on the heap with no parent; this function returns before the box closes, so
  // WA_DeleteOnClose frees it when the user closes it.
  auto* box = new QMessageBox;
  configure(*box, prompt);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
  box->raise();
  box->activateWindow();
}

}  // namespace orvelix::common
