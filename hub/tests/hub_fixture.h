// In-process hub tests: the hub's own start-up and windows on the offscreen platform,
// in an isolated user state, with message boxes answered by themselves and logged.
#pragma once
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hub/frm_config.h"

#include "hub/frm_hand_box.h"
#include "hub/hub_settings.h"
#include "hub/hub_state.h"
#include "hub/inicio.h"
#include "platform/registry.h"
#include "testing/prompt_log.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace orvelix::hub::test {

using namespace std::chrono_literals;

// The hub's display trace (hub/display_trace.h) of this process while it lives: every
// text the watched labels took, in order, also those that did not last.
class DisplayTraceRecorder {
 public:
  DisplayTraceRecorder() {
    recorder() = this;
    QLoggingCategory::setFilterRules(QStringLiteral("orvelix.hub.display.info=true"));
    previous_ = qInstallMessageHandler(&record);
  }
  ~DisplayTraceRecorder() {
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
    recorder() = nullptr;
  }
  DisplayTraceRecorder(const DisplayTraceRecorder&) = delete;
  DisplayTraceRecorder& operator=(const DisplayTraceRecorder&) = delete;

  // The texts `control` showed, oldest first.
  std::vector<std::string> shown(const std::string& control) const {
    std::vector<std::string> texts;
    for (const auto& [name, text] : changes_) {
      if (name == control) texts.push_back(text);
    }
    return texts;
  }

 private:
  static DisplayTraceRecorder*& recorder() {
    static DisplayTraceRecorder* current = nullptr;
    return current;
  }
  static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    DisplayTraceRecorder* self = recorder();
    if (self == nullptr || context.category == nullptr || std::string_view(context.category) != "orvelix.hub.display") {
      if (self != nullptr && self->previous_ != nullptr) self->previous_(type, context, message);
      return;
    }
    const qsizetype space = message.indexOf(u' ');
    self->changes_.emplace_back(message.left(space).toStdString(), message.mid(space + 1).toStdString());
  }

  QtMessageHandler previous_ = nullptr;
  std::vector<std::pair<std::string, std::string>> changes_;
};

class HubTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseHub(); }

  void setSetting(const std::string& name, const std::string& value) {
    orvelix::platform::Registry().setValue(orvelix::platform::Hive::CurrentUser,
                                           std::string("Software\\Brindell\\Orvelix\\") + kHubSection, name, value);
  }
  std::string setting(const std::string& name) {
    std::string value;
    orvelix::platform::Registry().getValue(orvelix::platform::Hive::CurrentUser,
                                           std::string("Software\\Brindell\\Orvelix\\") + kHubSection, name, value);
    return value;
  }

  // Starts the simulator; the hub finds it as the controller's port.
  void plugController(const std::vector<std::string>& args = {}) {
    sim_ = std::make_unique<orvelix::testing::SimProcess>(args);
    ASSERT_TRUE(sim_->ok());
  }

  // The hub's events run while waiting: its timer supervises meanwhile.
  static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
  }

  void startConnected() {
    ASSERT_EQ(StartHub(), StartOutcome::Running);
    ASSERT_TRUE(waitFor([this] { return shown("ConectadoText") == "CONNECTED"; }));
  }

  // Drops `data` on the controller's picture the way a file manager does, and returns
  // once the hub has handled it (an upgrade included).
  void dropData(const QMimeData& data) {
    QWidget* picture = window().findChild<QWidget*>(QStringLiteral("picDorrimac"));
    ASSERT_NE(picture, nullptr);
    // A drop goes where the drag entered and was taken.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &enter);
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &event);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // handled once the drop is over
  }
  void drop(const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    QMimeData data;
    data.setUrls(urls);
    dropData(data);
  }

  // Runs the configuration with `whileOpen` acting on the dialog once it shows; the
  // action ends the dialog (OK, Cancel, ...). A dialog it leaves open fails the test.
  void configure(const std::function<void(frmConfig&)>& whileOpen) {
    frmConfig& dialog = *hub().configDialog;
    QTimer::singleShot(0, &dialog, [&] {
      if (!QTest::qWaitFor([&] { return dialog.isVisible(); }, 20000)) return;
      whileOpen(dialog);
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the configuration dialog was left open";
        dialog.reject();
      }
    });
    RunConfiguration();
  }
  template <typename Widget = QWidget>
  static Widget* control(QWidget& parent, const char* name) {
    Widget* found = parent.findChild<Widget*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  frmHandBox& window() { return *hub().handBox; }
  std::string shown(const char* label) {
    QLabel* found = window().findChild<QLabel*>(QLatin1String(label));
    return found ? found->text().toStdString() : "<no " + std::string(label) + ">";
  }
  QPushButton* button(const char* name) { return window().findChild<QPushButton*>(QLatin1String(name)); }

  // The frames the simulator received since the last call, without the hub's echoes.
  std::vector<std::string> commandsSent() {
    std::vector<std::string> commands;
    for (std::string& frame : sim_->frames(true)) {
      if (frame != "orvelix echo") commands.push_back(std::move(frame));
    }
    return commands;
  }

  orvelix::testing::ScopedUserState state_;
  orvelix::testing::ScopedPromptLog prompts_;
  std::unique_ptr<orvelix::testing::SimProcess> sim_;
};

}  // namespace orvelix::hub::test
