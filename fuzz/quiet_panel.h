// What the fuzz targets that run the program share: its panel, built as dravlet-cli builds it but
// never shown, with alerts that answer at once and print nothing.
#pragma once

#include <HeadlessAlerts.h>

#include <cstdio>
#include <cstdlib>

#include "headless_panel.h"

namespace fuzzing {

// The panel of one fuzz target, made once: the program keeps one panel view for its whole run.
inline HeadlessPanel& Panel() {
    static HeadlessPanel* panel = [] {
        kit::SetHeadlessAlertFilter([](alert_type) { return false; });
        return new HeadlessPanel;
    }();
    return *panel;
}

// A broken promise of the program: reported like a crash, with the input that caused it.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
