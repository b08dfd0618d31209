// main() of the in-process Qt tests (orvelix_add_qt_gtest): one QApplication on the
// offscreen platform, and message boxes that answer themselves, so no test can wait
// for a person. Without a runtime folder (CI, a console), the run gets a private one of
// its own for as long as it lasts, as every test's user state does.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("ORVELIX_PROMPTS", "auto", 1);
  std::string runtimeFolder;
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    runtimeFolder = (std::filesystem::temp_directory_path() / "orvelix-run-XXXXXX").string();
    if (mkdtemp(runtimeFolder.data()) != nullptr) setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    else runtimeFolder.clear();
  }
  ::testing::InitGoogleTest(&argc, argv);
  int status = 0;
  {
    QApplication app(argc, argv);
    status = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  if (!runtimeFolder.empty()) std::filesystem::remove_all(runtimeFolder, ignored);
  return status;
}
