// The process's one QApplication.
#pragma once

class QApplication;

namespace kit::qt {

// The QApplication of the process, made on the first call (on the main thread, which becomes
// Qt's GUI thread). Without a display the program cannot show its window: it then prints one
// line saying so and ends with status 1, rather than letting Qt abort.
QApplication& OpenQtApplication();

}  // namespace kit::qt
