// A program's start-up in a folder without libtkl.so:
//   common-start-helper hub|focuser|filterwheel|pindriver [-Embedding]
// Prints "LoadTklLibrary <handle>", or the error raised to the client.
#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/program.h"
#include "common/tkl_binding.h"
#include "runtime/clientobj/client_error.h"
#include "runtime/clientobj/start_mode.h"

using namespace orvelix::common;

// With no argument the helper exits with 2 and prints nothing. Any first argument other than
// focuser, filterwheel or pindriver, including hub, selects the hub's error report.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // Set before QApplication is built, so the helper starts without a display. The last argument,
  // 1, overwrites any value already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const ReportErrorVariant& variant = std::strcmp(argv[1], "focuser") == 0       ? kFocuserErrorReport
                                      : std::strcmp(argv[1], "filterwheel") == 0 ? kFilterWheelErrorReport
                                      : std::strcmp(argv[1], "pindriver") == 0   ? kPinDriverErrorReport
                                                                                 : kHubErrorReport;
  SetProgramProfile({.errorReport = variant});
  // Per tkl_binding.h, ReportError raises only when the program was started by a client and its
  // variant raises. Both settings must be in place before LoadTklLibrary runs.
  SetStartedByClient(orvelix::clientobj::startMode() == orvelix::clientobj::StartMode::ByClient);
  try {
    std::printf("LoadTklLibrary %d\n", LoadTklLibrary());
  } catch (const orvelix::clientobj::ClientError& error) {
    // Line breaks become '|', so the whole error prints on one output line.
    QByteArray description = QByteArray::fromStdString(error.description()).replace('\n', '|');
    // The error code prints as eight upper-case hex digits, followed by the source and the
    // description.
    std::printf("ClientError %08X %s: %s\n", error.code(), error.source().c_str(), description.constData());
  }
  return 0;
}
