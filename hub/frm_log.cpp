/*
 * Keeps twelve Line records (text, foreground, background, bold) beside twelve labels, and
 * repaints a label from its record through showLine after each change. AddLine shifts the records
 * up one place and starts a fresh bottom line with the default colours. The other editing methods
 * touch only that bottom line. Colours arrive as integers, and colourOf turns each into a QColor,
 * either direct RGB or a role of the current palette.
 */
#include "hub/frm_log.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "common/control_helpers.h"
#include "hub/display_trace.h"

namespace orvelix::hub {
namespace {

// The bottom line, index 11 of twelve, and the only record that UpdateLine, AddToLine and the Set
// methods change.
constexpr int kCurrent = frmLog::kLines - 1;
constexpr std::uint32_t kSystemColour = 0x80000000u;

QColor colourOf(std::int32_t value, const QPalette& palette) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Without the system flag the value is read as 0x00BBGGRR; for example, 0x00FF8040 gives red
  // 0x40, green 0x80 and blue 0xFF, and the top byte is ignored.
  if ((bits & kSystemColour) == 0) return QColor(bits & 0xff, (bits >> 8) & 0xff, (bits >> 16) & 0xff);
  // A system colour maps its low byte onto the palette; any index not listed falls back to window
  // text.
  switch (bits & 0xff) {
    case 5: return palette.color(QPalette::Base);          // window background
    case 8: return palette.color(QPalette::Text);          // window text
    case 15: return palette.color(QPalette::Button);       // button face
    case 18: return palette.color(QPalette::ButtonText);   // button text
    default: return palette.color(QPalette::WindowText);
  }
}

}  // namespace

frmLog::frmLog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmLog"));
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 6, 6, 6);
  outer->addWidget(panel);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(9);
  for (int i = 0; i < kLines; ++i) {
    auto* label = new QLabel(panel);
    label->setObjectName(common::controlArrayName("lblLog", i));
    label->setFont(font);
    label->setAutoFillBackground(true);
    label->setMinimumWidth(380);
    label->setContentsMargins(4, 1, 4, 1);
    labels_[static_cast<std::size_t>(i)] = label;
    layout->addWidget(label);
  }
  // Every record gets the default and every label is painted once, so no label starts with unset
  // colours.
  Clear();
}

// The default line is empty, not bold, with button text on button face, both read from the
// widget's palette at each call.
frmLog::Line frmLog::defaultLine() const {
  return {QString(), colourOf(static_cast<std::int32_t>(kSystemColour | 18), palette()),
          colourOf(static_cast<std::int32_t>(kSystemColour | 15), palette()), false};
}

void frmLog::showLine(int index) {
  const Line& line = lines_[static_cast<std::size_t>(index)];
  QLabel* label = labels_[static_cast<std::size_t>(index)];
  ShowText(label, line.text);
  // Text colour goes into WindowText and background into Window, which shows because the label
  // fills its background.
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, line.fore);
  colours.setColor(QPalette::Window, line.back);
  label->setPalette(colours);
  QFont font = label->font();
  font.setBold(line.bold);
  label->setFont(font);
}

void frmLog::Clear() {
  for (int i = 0; i < kLines; ++i) {
    lines_[static_cast<std::size_t>(i)] = defaultLine();
    showLine(i);
  }
}

void frmLog::AddLine(const QString& newline) {
  // Each record moves up one place; the top record is dropped and nothing of it is kept.
  for (int i = 1; i < kLines; ++i) lines_[static_cast<std::size_t>(i - 1)] = lines_[static_cast<std::size_t>(i)];
  lines_[kCurrent] = defaultLine();
  lines_[kCurrent].text = newline;
  // Every label is repainted, since every record moved.
  for (int i = 0; i < kLines; ++i) showLine(i);
}

void frmLog::UpdateLine(const QString& newtext) {
  // Replaces only the text; the line keeps its colours and bold flag.
  lines_[kCurrent].text = newtext;
  showLine(kCurrent);
}

void frmLog::AddToLine(const QString& newtext) {
  lines_[kCurrent].text += newtext;
  showLine(kCurrent);
}

void frmLog::SetForeColor(std::int32_t color) {
  lines_[kCurrent].fore = colourOf(color, palette());
  showLine(kCurrent);
}

void frmLog::SetBackColor(std::int32_t color) {
  lines_[kCurrent].back = colourOf(color, palette());
  showLine(kCurrent);
}

void frmLog::SetBold(bool isbold) {
  lines_[kCurrent].bold = isbold;
  showLine(kCurrent);
}

void frmLog::SetTitle(const QString& title) { setWindowTitle(title); }

}  // namespace orvelix::hub
