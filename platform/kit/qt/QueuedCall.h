// Work handed from any thread to the thread of a Qt object, through Qt's event queue.
#pragma once

#include <functional>

class QObject;

namespace kit::qt {

// Queues work to run on the thread of context, from that thread's event loop, after everything
// queued there before it. Returns at once.
//
// Qt's event queue orders the post before the run with a lock of its own. Qt's libraries are not
// built with ThreadSanitizer, so it cannot see that lock and would take everything the work touches
// for unordered; in a build with ThreadSanitizer the hand-over is announced to it (a release
// before the post, an acquire before the work runs) and Qt's building of the queued call is kept
// out of its sight. Other builds do no more than queue the work.
void QueueCall(QObject* context, std::function<void()> work);

}  // namespace kit::qt
