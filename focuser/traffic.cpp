/*
 * Routes each traffic write to the open traffic window, and only when that window shows the
 * write's group; otherwise the call does nothing. It also turns booleans and numbers into the text
 * used in traffic lines.
 */
#include "focuser/traffic.h"

#include "common/text_conversions.h"
#include "focuser/focuser_state.h"

namespace orvelix::focuser {
namespace {

// Returns null when no window is open or when the window's filter hides the group.
TrafficWindow* windowFor(TrafficGroup group) {
  TrafficWindow* window = focuser().trafficWindow;
  return window && window->Shows(group) ? window : nullptr;
}

}  // namespace

void TrafficLine(TrafficGroup group, const QString& text) {
  if (TrafficWindow* window = windowFor(group)) window->TrafficLine(text);
}

void TrafficStart(TrafficGroup group, const QString& text) {
  if (TrafficWindow* window = windowFor(group)) window->TrafficStart(text);
}

void TrafficEnd(TrafficGroup group, const QString& text) {
  if (TrafficWindow* window = windowFor(group)) window->TrafficEnd(text);
}

void TrafficChar(TrafficGroup group, const QString& text) {
  if (TrafficWindow* window = windowFor(group)) window->TrafficChar(text);
}

QString TrafficText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString TrafficText(std::int32_t value) { return QString::number(value); }

QString TrafficText(double value) { return QString::fromStdString(common::DoubleToText(value)); }

}  // namespace orvelix::focuser
