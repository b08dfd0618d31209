// The prompt seam: boxes answer themselves and are logged when not interactive, and
// are real Qt message boxes otherwise.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "common/program.h"
#include "common/prompt.h"
#include "testing/prompt_log.h"
#include "testing/testing.h"

namespace orvelix::common {
namespace {

using orvelix::testing::ScopedEnv;
using orvelix::testing::ScopedPromptLog;

TEST(Prompts, AModalBoxIsAnsweredAtOnceWithItsDefaultButtonAndLoggedAsOneLine) {
  ScopedPromptLog log;
  const struct {
    Prompt prompt;
    PromptAnswer answer;
    const char* buttons;
    const char* answerName;
  } cases[] = {
      {{"Sorry", "Can't stop with no communication!", PromptIcon::Critical}, PromptAnswer::Ok, "OK", "OK"},
      {{"No connection!",
        "Without connection, you won't be able to perform\nfirmware upgrades nor adjust the temperature sensors",
        PromptIcon::None, PromptButtons::OkCancel, PromptAnswer::Cancel},
       PromptAnswer::Cancel, "OK,Cancel", "Cancel"},
      {{"Attention!", "tab\there, back\\slash", PromptIcon::Question, PromptButtons::YesNoCancel,
        PromptAnswer::Retry},
       PromptAnswer::Yes, "Yes,No,Cancel", "Yes"},
      {{"", "Everything is stopped now!", PromptIcon::Information, PromptButtons::AbortRetryIgnore},
       PromptAnswer::Abort, "Abort,Retry,Ignore", "Abort"},
  };
  // askPrompt returns at once with no box shown, so the loop needs no event loop or clicks.
  for (const auto& c : cases) EXPECT_EQ(askPrompt(c.prompt), c.answer);

  const auto entries = log.entries();
  ASSERT_EQ(entries.size(), std::size(cases));
  // The program field is the file name of the test binary itself.
  EXPECT_EQ(entries[0].program, "common_test");
  EXPECT_EQ(entries[0].icon, "critical");
  EXPECT_EQ(entries[1].text,
            "Without connection, you won't be able to perform\nfirmware upgrades nor adjust the temperature sensors");
  // The tab and backslash come back as written, so escaping and parsing round-trip.
  EXPECT_EQ(entries[2].text, "tab\there, back\\slash");
  EXPECT_EQ(entries[2].icon, "question");
  // An empty title is replaced by the program's title when logged.
  EXPECT_EQ(entries[3].title, "Orvelix");  // no title given: the program's
  EXPECT_EQ(entries[3].icon, "information");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].buttons, cases[i].buttons);
    EXPECT_EQ(entries[i].answer, cases[i].answerName);
    EXPECT_EQ(entries[i].wait, "modal");
  }
  // The log file is created with owner read and write only.
  EXPECT_EQ(std::filesystem::status(log.path()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Prompts, ABoxShownWithoutWaitingIsLoggedAsModeless) {
  ScopedPromptLog log;
  // The trailing line feed must survive in the logged text, escaped on the line and restored on
  // reading.
  showPrompt({"Problem", "Slip problem with the ATIK MFW. Please check its operation\n", PromptIcon::Critical});
  const auto entries = log.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "Slip problem with the ATIK MFW. Please check its operation\n");
  EXPECT_EQ(entries[0].answer, "OK");
  EXPECT_EQ(entries[0].wait, "modeless");
}

TEST(Prompts, ScriptedAnswersReplaceTheDefaultOfTheBoxesTheyName) {
  ScopedPromptLog log;
  // Entries are separated by ";" and each title is split from its answer at the last "=", so
  // "Odd=title=Retry" names the title "Odd=title"; answer names match regardless of case.
  ScopedEnv script("ORVELIX_PROMPT_ANSWERS", "Please confirm=No;No connection!=cancel;Sorry=Yes;Odd=title=Retry");
  const struct {
    Prompt prompt;
    PromptAnswer answer;
  } cases[] = {
      {{"Please confirm", "Load it?", PromptIcon::None, PromptButtons::YesNo}, PromptAnswer::No},
      {{"No connection!", "Configure anyway?", PromptIcon::None, PromptButtons::OkCancel}, PromptAnswer::Cancel},
      // Not one of its buttons: the default.
      {{"Sorry", "Can't stop with no communication!", PromptIcon::Critical}, PromptAnswer::Ok},
      // Titles are compared whole, and a title may itself hold "=".
      {{"Please", "Load it?", PromptIcon::None, PromptButtons::YesNo}, PromptAnswer::Yes},
      {{"Odd=title", "Again?", PromptIcon::None, PromptButtons::RetryCancel, PromptAnswer::Cancel}, PromptAnswer::Retry},
  };
  for (const auto& c : cases) EXPECT_EQ(askPrompt(c.prompt), c.answer) << c.prompt.title.toStdString();
  showPrompt({"Please confirm", "Shown without waiting", PromptIcon::None, PromptButtons::YesNo});

  const auto entries = log.entries();
  ASSERT_EQ(entries.size(), std::size(cases) + 1);
  EXPECT_EQ(entries[0].answer, "No");
  EXPECT_EQ(entries[1].answer, "Cancel");
  EXPECT_EQ(entries[2].answer, "OK");
  EXPECT_EQ(entries[3].answer, "Yes");
  EXPECT_EQ(entries[4].answer, "Retry");
  // The box shown without waiting follows the script too.
  EXPECT_EQ(entries[5].answer, "No");
}

// Runs `act` on the box once it is shown (polled from the event loop, bounded).
void whenABoxIsShown(std::function<QMessageBox*()> find, std::function<void(QMessageBox&)> act) {
  // Up to 1000 polls 10 ms apart, about ten seconds; the counter and the function are shared so
  // every copy of the lambda sees the same ones.
  auto deadline = std::make_shared<int>(1000);
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [=] {
    if (QMessageBox* box = find()) return act(*box);
    // The poll schedules a copy of itself until the box is found or the count runs out.
    if (--*deadline > 0) QTimer::singleShot(10, *poll);
    else if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  };
  // The first poll runs once askPrompt's modal loop is processing events.
  QTimer::singleShot(0, *poll);
}

TEST(Prompts, InteractiveModeShowsARealMessageBoxAndReturnsTheButtonClicked) {
  // Unsetting ORVELIX_PROMPTS for the test restores the interactive default.
  ScopedEnv interactive("ORVELIX_PROMPTS", std::nullopt);
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  bool onTop = false;
  whenABoxIsShown([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                  [&](QMessageBox& box) {
                    title = box.windowTitle();
                    text = box.text();
                    icon = box.icon();
                    buttons = box.standardButtons();
                    // No default was given, so the box's default must be its first button, Yes.
                    defaultButton = box.standardButton(box.defaultButton());
                    onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                    // Clicking No ends the box's loop; askPrompt maps the button to
                    // PromptAnswer::No.
                    box.button(QMessageBox::No)->click();
                  });
  const PromptAnswer answer =
      askPrompt({"Attention!", "Relaunch now?", PromptIcon::Exclamation, PromptButtons::YesNo});
  EXPECT_EQ(answer, PromptAnswer::No);
  EXPECT_EQ(title, "Attention!");
  EXPECT_EQ(text, "Relaunch now?");
  // Exclamation maps to Qt's Warning icon.
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(defaultButton, QMessageBox::Yes);
  EXPECT_TRUE(onTop);
}

TEST(Prompts, InteractiveModeShowsABoxWithoutWaitingThatClosesWhenAnswered) {
  ScopedEnv interactive("ORVELIX_PROMPTS", std::nullopt);
  // showPrompt returns with the box still open, so it can be inspected right away.
  showPrompt({"Problem", "Slip problem", PromptIcon::Critical});
  QPointer<QMessageBox> box;
  // The box is not the active modal widget, so it is found among the top-level widgets by its
  // text.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* candidate = qobject_cast<QMessageBox*>(widget); candidate && candidate->text() == "Slip problem")
      box = candidate;
  }
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(box->isModal());
  box->button(QMessageBox::Ok)->click();
  // The answered box is deleted later; sending the posted DeferredDelete events runs that
  // deletion, and the QPointer then turns null.
  EXPECT_TRUE(orvelix::testing::waitUntil([&] {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return box.isNull();
  }));
}

}  // namespace
}  // namespace orvelix::common
