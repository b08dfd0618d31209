// Loading the library from the program's own folder, the binding to its exports, and
// the window helpers, on a real offscreen QApplication.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <dlfcn.h>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "common/tkl_binding.h"
#include "common/windows_api.h"
#include "platform/clock.h"
#include "testing/prompt_log.h"
#include "testing/testing.h"

namespace orvelix::common {
namespace {

// Three kinds of name are refused: a name found only through the library search path, a relative
// path out of the folder, and an empty name.
TEST(LoadLib, TakesALibraryOnlyFromTheProgramsOwnFolder) {
  // On the library search path, but not beside this program.
  constexpr const char* kElsewhere = "libsqlite3.so.0";
  // Proves the library is on the search path. The -1 below therefore comes from the folder rule,
  // not from the file being absent.
  void* fromSearchPath = dlopen(kElsewhere, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(fromSearchPath, nullptr);
  dlclose(fromSearchPath);
  EXPECT_EQ(LoadLib(kElsewhere), -1);
  EXPECT_EQ(LoadLib("../bin/libtkl.so"), -1);
  EXPECT_EQ(LoadLib(""), -1);

  const std::int32_t handle = LoadLib(kTklFileName);  // the link beside the test executables
  ASSERT_GT(handle, 0);
  EXPECT_TRUE(FreeLib(handle));
  // A released handle is no longer loaded, so the second FreeLib fails. -1 is never a handle.
  EXPECT_FALSE(FreeLib(handle));
  EXPECT_FALSE(FreeLib(-1));
}

TEST(TklBinding, ReachesEveryExportOfTheLoadedLibraryAndOnlyFailsWithoutIt) {
  orvelix::testing::ScopedUserState state;
  // Without the library every entry only fails: -1 for integer results, null for text, nothing for
  // void. An out-parameter is left untouched.
  auto failsSafely = [] {
    EXPECT_EQ(tklApi().TKLSetLanguage(3082), -1);
    EXPECT_EQ(tklApi().GetTKLRetStr(), nullptr);
    std::int32_t value = 42;
    EXPECT_EQ(tklApi().StepperGetPos(0, &value), -1);
    EXPECT_EQ(value, 42);
    tklApi().traza("ASCOM: nothing to trace into");
  };
  // With nothing loaded, every export is missing, in the order of tklExportNames.
  EXPECT_EQ(tklMissingExports(), tklExportNames());
  failsSafely();

  const std::int32_t handle = LoadLib(kTklFileName);
  ASSERT_GT(handle, 0);
  EXPECT_TRUE(tklMissingExports().empty());
  // The value is set and then read back through the real exports. This shows the table was rebound
  // after LoadLib.
  EXPECT_EQ(tklApi().TKLSetLanguage(3082), 0);
  EXPECT_EQ(tklApi().TKLGetLanguage(), 3082);

  ASSERT_TRUE(FreeLib(handle));
  failsSafely();
}

// The binding's list of names must equal, as a set, every function tkl.h declares with TKL_API.
TEST(TklBinding, HoldsEveryExportOfTheLibrarysHeader) {
  std::ifstream header(ORVELIX_SOURCE_DIR "/tkl/tkl.h");
  std::stringstream text;
  text << header.rdbuf();
  const std::string source = text.str();
  // Group 1 captures the function name after a one-word return type. The type may be followed by
  // spaces or by a '*'.
  const std::regex declaration(R"(TKL_API\s+\w+(?:\s+|\s*\*\s*)(\w+)\s*\()");
  std::set<std::string> declared;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), declaration); it != std::sregex_iterator();
       ++it)
    declared.insert((*it)[1]);
  const std::vector<std::string> names = tklExportNames();
  // A header that could not be opened, or a pattern that matches nothing, stops the test here.
  ASSERT_GT(declared.size(), 50u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), declared);
}

// The timer fires every 5 ms during a 150 ms wait. Ticks are counted only while waiting is true,
// and nothing else in this test runs the event loop. Every tick must therefore come from WaitMs
// running the program's events.
TEST(WaitMs, KeepsTheProgramsTimersFiringWhileItWaits) {
  int ticks = 0;
  bool waiting = false;
  int ticksOutsideTheWait = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    if (!waiting) ++ticksOutsideTheWait;
  });
  timer.start(5);
  const std::uint32_t start = orvelix::platform::tickCount();
  waiting = true;
  WaitMs(150);
  waiting = false;
  // The tick counts are unsigned 32-bit, so the difference is still the elapsed time if the count
  // wraps.
  EXPECT_GE(orvelix::platform::tickCount() - start, 150u);
  EXPECT_GE(ticks, 1);
  EXPECT_EQ(ticksOutsideTheWait, 0);
}

// The window is shown first, because changing its flags would otherwise leave it hidden. Position,
// size and visibility must survive both the switch on and the switch off. A hidden window must
// stay hidden.
TEST(SetTopMost, ChangesTheBandWithoutMovingResizingOrShowingTheWindow) {
  QWidget window;
  window.setGeometry(130, 140, 220, 90);
  window.show();
  const QRect before = window.geometry();

  SetTopMost(&window, true);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), before);

  SetTopMost(&window, false);
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window.geometry(), before);

  window.hide();
  SetTopMost(&window, true);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(window.isVisible());
}

// Receives the URLs handed over by QDesktopServices. Q_OBJECT needs the moc file included at the
// end of this file.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { opened.push_back(url); }

 public:
  std::vector<QUrl> opened;
};

TEST(OpenDocument, HandsTheAddressToTheDesktopOrSaysThereIsNoBrowser) {
  orvelix::testing::ScopedPromptLog prompts;
  UrlCatcher catcher;
  // The slot is named as a string, and QDesktopServices calls it for every https address.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
  OpenDocument(QStringLiteral("https://example.org/orvelix"));
  // Removed before the second call, so the handler does not outlive this part of the test.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  ASSERT_EQ(catcher.opened.size(), 1u);
  EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("https://example.org/orvelix")));
  EXPECT_TRUE(prompts.entries().empty());

  // The offscreen desktop opens nothing.
  OpenDocument(QStringLiteral("orvelix-nothing-opens-this:page"));
  const auto entries = prompts.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].title, "Orvelix");
  EXPECT_EQ(entries[0].text, "It seems as if you don't have an Internet browser!");
  EXPECT_EQ(entries[0].icon, "exclamation");
  EXPECT_EQ(entries[0].buttons, "OK");
}

}  // namespace
}  // namespace orvelix::common

#include "windows_api_test.moc"
