// What the fuzz targets that run the program share: its panel, built as dravlet-cli builds it but
// never shown, and a backend that shows nothing, so that alerts answer at once and print nothing.
#pragma once

#include <HeadlessBackend.h>

#include <cstdio>
#include <cstdlib>

#include "panel.h"

namespace fuzzing {

class QuietBackend : public kit::HeadlessBackend {
public:
    int32 RunAlert(const kit::AlertState&) override { return 0; }
};

// The panel of one fuzz target, made once: the program keeps one panel view for its whole run.
inline HeadlessPanel& Panel() {
    static QuietBackend backend;
    static HeadlessPanel* panel = [] {
        kit::SetBackend(&backend);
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
