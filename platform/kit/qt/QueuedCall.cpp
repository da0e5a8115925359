#include "QueuedCall.h"

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define KIT_QT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KIT_QT_THREAD_SANITIZER 1
#endif
#endif

#ifdef KIT_QT_THREAD_SANITIZER
extern "C" {
void __tsan_acquire(void* address);
void __tsan_release(void* address);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
}
#endif

namespace kit::qt {
namespace {

// One queued call. Its address names the hand-over to ThreadSanitizer.
class Job {
public:
    explicit Job(std::function<void()> work) : fWork(std::move(work)) {}
    // A call that Qt drops unrun (its receiver gone, its events removed) is still taken over
    // before its work is destroyed.
    ~Job() { TakeOver(); }

    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // On the posting thread, once the job is complete.
    void HandOver() {
#ifdef KIT_QT_THREAD_SANITIZER
        __tsan_release(this);
#endif
    }

    // On the receiving thread, before the job is touched.
    void TakeOver() {
#ifdef KIT_QT_THREAD_SANITIZER
        __tsan_acquire(this);
#endif
    }

    void Run() {
        TakeOver();
        fWork();
    }

private:
    std::function<void()> fWork;
};

// Qt builds the queued call (and its event) on the posting thread and takes it apart on the
// receiving one, ordered by its own lock; only the job inside it is ours to check.
class UnseenByThreadSanitizer {
public:
    UnseenByThreadSanitizer() {
#ifdef KIT_QT_THREAD_SANITIZER
        __tsan_ignore_thread_begin();
#endif
    }
    ~UnseenByThreadSanitizer() {
#ifdef KIT_QT_THREAD_SANITIZER
        __tsan_ignore_thread_end();
#endif
    }

    UnseenByThreadSanitizer(const UnseenByThreadSanitizer&) = delete;
    UnseenByThreadSanitizer& operator=(const UnseenByThreadSanitizer&) = delete;
};

}  // namespace

void QueueCall(QObject* context, std::function<void()> work) {
    auto job = std::make_unique<Job>(std::move(work));
    job->HandOver();
    const UnseenByThreadSanitizer unseen;
    QMetaObject::invokeMethod(
        context, [job = std::move(job)] { job->Run(); }, Qt::QueuedConnection);
}

}  // namespace kit::qt
