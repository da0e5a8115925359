// What the headless backend does with an alert, for a program that runs without a window
// (dravlet-cli): the alert's text goes to standard error and its first button answers at once,
// since nobody is there to press it. A program that shows its own output beside standard error
// can keep some alerts' texts off it, or make room for them first.
#pragma once

#include <Alert.h>

#include <functional>

namespace kit {

// Called with each alert's type on the thread that runs the alert, before its text is written;
// false keeps the text off standard error. The alert is answered by its first button either way.
using HeadlessAlertFilter = std::function<bool(alert_type type)>;

// Installs filter for the alerts that follow (an empty one: every text is written) and returns
// the filter it replaces, to be put back when the caller is done. Not for use while an alert runs.
HeadlessAlertFilter SetHeadlessAlertFilter(HeadlessAlertFilter filter);

}  // namespace kit
