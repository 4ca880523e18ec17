#include "modal_focus.h"

#include "modal_keys.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace Forms {

// Each time the keeper steps in, for telling whether a Qt and compositor still need it:
// QT_LOGGING_RULES=tiveron.modalfocus.debug=true.
Q_LOGGING_CATEGORY(ModalFocusLog, "tiveron.modalfocus", QtWarningMsg)

namespace {

// How long the compositor has to give the modal window the focus it asked for. Long enough for the
// round trips of an activation on a busy machine; a compositor that refused leaves the user
// looking at windows that ignore them for as long.
constexpr int ActivationAnswerMs = 300;

bool IsWaylandPlatform()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// sway, told by the socket it names to the programs it starts; see the class's comment.
bool CompositorKeepsDialogsInFront()
{
    return qEnvironmentVariableIsSet("SWAYSOCK");
}

} // namespace

bool BelongsToModal(const QWindow* window, const QWindow* modal)
{
    for (; window; window = window->transientParent()) {
        if (window == modal)
            return true;
    }
    return false;
}

ModalFocusKeeper::ModalFocusKeeper(QWidget& modal) : m_modal(modal)
{
    if (!IsWaylandPlatform())
        return;
    m_keys = std::make_unique<ModalKeyForwarding>(modal);
    m_activationAnswer.setSingleShot(true);
    m_activationAnswer.setInterval(ActivationAnswerMs);
    QObject::connect(&m_activationAnswer, &QTimer::timeout, &modal, [this] {
        if (!BlocksTheFocusWindow())
            return;
        if (CompositorKeepsDialogsInFront())
            qCDebug(ModalFocusLog,
                    "no activation within %d ms: the focus left to the compositor, which keeps the "
                    "window in front",
                    ActivationAnswerMs);
        else
            ShowAnew();
    });
    m_focusChanged = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &modal, [this] {
        if (BlocksTheFocusWindow())
            TakeFocusBack();
    });
}

ModalFocusKeeper::~ModalFocusKeeper()
{
    QObject::disconnect(m_focusChanged);
}

bool ModalFocusKeeper::BlocksTheFocusWindow() const
{
    const QWindow* focused = QGuiApplication::focusWindow();
    const QWindow* own = m_modal.windowHandle();
    return focused && own && m_modal.isVisible() && !BelongsToModal(focused, own) &&
        QApplication::activeModalWidget() == &m_modal;
}

void ModalFocusKeeper::TakeFocusBack()
{
    // The compositor lets the window that has the focus (the one just clicked) hand it on.
    qCDebug(ModalFocusLog, "a blocked window has the focus: activation asked");
    m_modal.windowHandle()->requestActivate();
    m_activationAnswer.start();
}

void ModalFocusKeeper::ShowAnew()
{
    // Hidden and shown again, the window is the same to the program: the component that had the
    // keyboard gets it back, and the display goes on.
    qCDebug(ModalFocusLog, "no activation within %d ms: shown anew", ActivationAnswerMs);
    const QPointer<QWidget> focused = m_modal.focusWidget();
    m_modal.hide();
    m_modal.show();
    if (focused)
        focused->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace Forms
