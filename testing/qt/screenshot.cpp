/*
 * Helpers for screenshot programs. ScreenshotFolder requires exactly one folder argument, sets the
 * offscreen platform and self-answering prompts, and returns the folder's absolute path.
 * SaveScreenshot optionally fits the window, lets pending events run, grabs it and saves it
 * through SavePicture, which prints one result line.
 */
#include "testing/qt/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace orvelix::testing {

std::optional<QString> ScreenshotFolder(int argc, char** argv) {
  if (argc != 2) {
    const QString program = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "screenshots")).fileName();
    std::fprintf(stderr, "usage: %s FOLDER\n", qPrintable(program));
    return std::nullopt;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("ORVELIX_PROMPTS", "auto", 1);
  return QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
}

bool SaveScreenshot(QWidget& window, const QString& path, ScreenshotSize size) {
  if (size == ScreenshotSize::Fit) window.adjustSize();
  QCoreApplication::processEvents();
  return SavePicture(window.grab(), path);
}

bool SavePicture(const QPixmap& picture, const QString& path) {
  const bool saved = picture.save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace orvelix::testing
