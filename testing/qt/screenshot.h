// What the programs' screenshot renderers share: an offscreen run whose prompts answer
// themselves, and windows written as PNG files as a user sees them.
#pragma once
#include <QString>
#include <optional>

class QPixmap;
class QWidget;

namespace orvelix::testing {

// Checks the command line (PROGRAM FOLDER) and makes the run offscreen with prompts
// answered; call before the QApplication exists. The folder's absolute path (programs
// may change their current folder), or nothing after printing the usage line.
std::optional<QString> ScreenshotFolder(int argc, char** argv);

enum class ScreenshotSize { Fit, AsItIs };
// Lays the window out (at the size its contents ask for, unless AsItIs), paints it and
// writes it to `path`; says what it wrote.
bool SaveScreenshot(QWidget& window, const QString& path, ScreenshotSize size = ScreenshotSize::Fit);
// Writes a picture (an icon, say) to `path`; says what it wrote.
bool SavePicture(const QPixmap& picture, const QString& path);

}  // namespace orvelix::testing
