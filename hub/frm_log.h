// frmLog: twelve lines that show the progress of a long operation (the firmware
// upgrade). New lines enter at the bottom (line 11) and push the older ones up; each
// line keeps its own text colour, background and bold flag as it moves. Nothing is
// kept beyond the twelve lines. Closing the window hides it; its user shows it again.
#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;

namespace orvelix::hub {

class frmLog : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLines = 12;

  explicit frmLog(QWidget* parent = nullptr);

  void Clear();
  void AddLine(const QString& newline);
  void UpdateLine(const QString& newtext);
  void AddToLine(const QString& newtext);
  // Colour values as the programs write them: 0x00BBGGRR, or a system colour
  // (0x80000000 + its index; 15 button face, 18 button text).
  void SetForeColor(std::int32_t color);
  void SetBackColor(std::int32_t color);
  void SetBold(bool isbold);
  void SetTitle(const QString& title);

  QLabel* lblLog(int index) const { return labels_[static_cast<std::size_t>(index)]; }

 private:
  struct Line {
    QString text;
    QColor fore;
    QColor back;
    bool bold = false;
  };

  Line defaultLine() const;
  void showLine(int index);

  std::array<Line, kLines> lines_;
  std::array<QLabel*, kLines> labels_{};
};

}  // namespace orvelix::hub
