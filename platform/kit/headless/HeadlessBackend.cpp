/*
 * Control stays in RunLoop until the application's loop ends; an alert returns index 0 without
 * waiting.
 */
#include "HeadlessBackend.h"

#include <Application.h>

#include <cstdio>

namespace kit {

void HeadlessBackend::RunApplication(BApplication& app) {
    app.RunLoop();
}

int32 HeadlessBackend::RunAlert(const AlertState& alert) {
    std::fprintf(stderr, "%s\n", alert.text.c_str());
    return 0;
}

}  // namespace kit
