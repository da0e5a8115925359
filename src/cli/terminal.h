// What dravlet-cli's standard error is, for what it adds there beside standard output.
#pragma once

bool StdoutIsTerminal();
bool StderrIsTerminal();
// Standard error is a terminal that standard output does not also write to: a line redrawn in
// place there is not torn by standard output's lines.
bool StderrShowsProgress();
// Standard error is the very terminal standard output writes to.
bool StderrSharesStdoutTerminal();
