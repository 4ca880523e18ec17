/*
 * Runs a stored call once a named window has first been painted. AfterFirstPaint keeps the name
 * and the call in globals and registers InstallFilter, which Qt runs while the application object
 * is constructed; the filter then sees the application's events and queues the call.
 */
#include "first_paint_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace Bench {

namespace {

// Globals because a pre-routine takes no arguments. A later AfterFirstPaint replaces both values.
QString g_windowName;
std::function<void()> g_then;

class FirstPaintFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once m_seen is set, later repaints pass straight through, so the call is queued once.
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || widget->objectName() != g_windowName)
            return false;
        m_seen = true;
        // The window's own paint comes first; its children and the flush to the backing store
        // follow within the same update, so the call waits until that update has returned.
        const auto callThen = [] { g_then(); };
        QMetaObject::invokeMethod(qApp, callThen, Qt::QueuedConnection);
        return false;
    }

private:
    bool m_seen = false;
};

void InstallFilter()
{
    // The application owns the filter and deletes it with its other children.
    qApp->installEventFilter(new FirstPaintFilter(qApp));
}

} // namespace

std::int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void AfterFirstPaint(const QString& windowName, std::function<void()> then)
{
    g_windowName = windowName;
    g_then = std::move(then);
    qAddPreRoutine(&InstallFilter);
}

void QuitAfterFirstPaint(const QString& windowName)
{
    // Taken before anything else, so main_ns excludes the set-up that follows.
    const std::int64_t mainNs = MonotonicNs();
    AfterFirstPaint(windowName, [mainNs] {
        std::printf("first_paint_ns=%lld main_ns=%lld\n", static_cast<long long>(MonotonicNs()),
                    static_cast<long long>(mainNs));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

} // namespace Bench
