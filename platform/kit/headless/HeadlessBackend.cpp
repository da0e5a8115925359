#include "HeadlessBackend.h"

#include <Application.h>

#include <cstdio>
#include <utility>

#include "HeadlessAlerts.h"

namespace kit {

namespace {

HeadlessAlertFilter gAlertFilter;

}  // namespace

HeadlessAlertFilter SetHeadlessAlertFilter(HeadlessAlertFilter filter) {
    return std::exchange(gAlertFilter, std::move(filter));
}

void HeadlessBackend::RunApplication(BApplication& app) {
    app.RunLoop();
}

int32 HeadlessBackend::RunAlert(const AlertState& alert) {
    if (!gAlertFilter || gAlertFilter(alert.type)) {
        std::fprintf(stderr, "%s\n", alert.text.c_str());
    }
    return 0;
}

}  // namespace kit
