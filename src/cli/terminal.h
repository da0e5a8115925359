// What dravlet-cli's standard error is, for what it adds there beside standard output.
#pragma once

#include <Alert.h>

bool StderrIsTerminal();
// Standard error is a terminal that standard output does not also write to: a line redrawn in
// place there is not torn by standard output's lines.
bool StderrShowsProgress();
// Standard error is the very terminal standard output writes to.
bool StderrSharesStdoutTerminal();

// A failure's alert holds the text the copier action has already printed on standard output;
// where both go to one terminal it would show twice, so such alerts stay silent: false for them.
// Other alerts (a notice that is not printed elsewhere) go to standard error as ever.
bool WriteAlertBesideStdoutTerminal(alert_type type);
