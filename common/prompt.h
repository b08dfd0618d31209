// The prompt seam: every message box and every modal question of every program goes
// through here, never through QMessageBox directly, so that nothing can block an
// unattended night or a test.
//
// Interactive (the default): a real Qt message box, kept above the top-most windows.
// ORVELIX_PROMPTS=auto (and a program without a QApplication): nothing is shown; the
// box is answered at once with its default button and logged as one line in the file
// named by ORVELIX_PROMPT_LOG (standard error when unset or unusable). The line format
// is in prompt_log_format.h. The log file is created 0600 and written only when it is
// a regular file of this user.
//
//   askPrompt({"Sorry", "Can't stop with no communication!", PromptIcon::Critical});
//   if (askPrompt({"No connection!", text, PromptIcon::None, PromptButtons::OkCancel}) ==
//       PromptAnswer::Cancel) ...
#pragma once
#include <QString>
#include <optional>

namespace orvelix::common {

enum class PromptIcon { None, Information, Exclamation, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Prompt {
  Prompt(QString boxTitle, QString boxText, PromptIcon boxIcon = PromptIcon::None,
         PromptButtons boxButtons = PromptButtons::Ok, std::optional<PromptAnswer> boxDefault = {})
      : title(std::move(boxTitle)), text(std::move(boxText)), icon(boxIcon), buttons(boxButtons),
        defaultButton(boxDefault) {}

  QString title;  // empty: the program's title (program.h)
  QString text;
  PromptIcon icon;
  PromptButtons buttons;
  // The first of the buttons when unset or not among them.
  std::optional<PromptAnswer> defaultButton;
};

// Shows the box and waits for the answer; events of the program go on meanwhile.
PromptAnswer askPrompt(const Prompt& prompt);
// Shows the box and returns at once; the box closes itself when answered.
void showPrompt(const Prompt& prompt);

}  // namespace orvelix::common
