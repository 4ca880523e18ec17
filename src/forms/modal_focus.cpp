#include "modal_focus.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace Forms {

namespace {

bool IsWaylandPlatform()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The modal window itself, or a window of its own (a context menu of one of its components).
bool BelongsTo(const QWindow* window, const QWindow* modal)
{
    for (; window; window = window->transientParent()) {
        if (window == modal)
            return true;
    }
    return false;
}

} // namespace

ModalFocusKeeper::ModalFocusKeeper(QWidget& modal)
{
    if (!IsWaylandPlatform())
        return;
    m_focusChanged = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &modal, [&modal](QWindow* focused) {
        QWindow* own = modal.windowHandle();
        if (!focused || !own || !modal.isVisible() || BelongsTo(focused, own))
            return;
        // Only while this window is the one that blocks the others.
        if (QApplication::activeModalWidget() != &modal)
            return;
        // The compositor lets the window that has the focus (the one just clicked) hand it on.
        own->requestActivate();
    });
}

ModalFocusKeeper::~ModalFocusKeeper()
{
    QObject::disconnect(m_focusChanged);
}

} // namespace Forms
