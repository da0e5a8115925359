#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace kit_qt_test {

// Lateness of the GUI thread's event loop, seen by a timer that should fire every 10 ms. Used on
// the GUI thread only.
class GuiTicks {
public:
    void Start() {
        fTimer = std::make_unique<QTimer>();
        fTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(fTimer.get(), &QTimer::timeout,
                         [this] { fTicks.push_back(std::chrono::steady_clock::now()); });
        fTicks.push_back(std::chrono::steady_clock::now());
        fTimer->start(10);
    }
    void Stop() { fTimer.reset(); }
    const std::vector<std::chrono::steady_clock::time_point>& Ticks() const { return fTicks; }

    // The longest time the loop went without a tick.
    std::chrono::milliseconds LongestGap() const {
        std::chrono::milliseconds longest{0};
        for (size_t i = 1; i < fTicks.size(); ++i) {
            longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            fTicks[i] - fTicks[i - 1]));
        }
        return longest;
    }

private:
    std::unique_ptr<QTimer> fTimer;
    std::vector<std::chrono::steady_clock::time_point> fTicks;
};

}  // namespace kit_qt_test
