// Keys that a compositor sends to a window a modal one blocks, passed on to the modal window: the
// window system's key events made here, as the Wayland platform makes them for the window that has
// the keyboard, on two windows of the test's own.

#include "modal_keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <optional>

namespace {

// A top-level window with one line edit, which has the focus.
struct TypingWindow
{
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);

    explicit TypingWindow(const QString& title)
    {
        window.setWindowTitle(title);
        (new QVBoxLayout(&window))->addWidget(edit);
        window.resize(240, 80);
    }
};

// Letters typed as the Wayland platform hands them to the window that has the keyboard: queued,
// then delivered from the queue (QTest's key clicks skip the queue).
void Type(QWindow* window, const char* letters)
{
    for (; *letters; ++letters) {
        const int key = QChar::toUpper(*letters);
        const QString text = QString(QLatin1Char(*letters));
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, type, key,
                                                                                                 Qt::NoModifier, text);
        QWindowSystemInterface::flushWindowSystemEvents();
    }
}

} // namespace

class TestModalKeys : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_blocked = std::make_unique<TypingWindow>(QStringLiteral("blocked"));
        m_modal = std::make_unique<TypingWindow>(QStringLiteral("modal"));
        m_blocked->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_blocked->window));
        m_blocked->edit->setFocus();
        m_modal->window.setWindowModality(Qt::ApplicationModal);
        m_modal->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_modal->window));
        m_modal->edit->setFocus();
    }

    void cleanup()
    {
        m_modal.reset();
        m_blocked.reset();
    }

    void keysForTheBlockedWindowReachTheModalOne_data()
    {
        QTest::addColumn<bool>("forwarding");
        QTest::addColumn<bool>("toBlocked");
        QTest::addColumn<QString>("modalText");
        // Without the forwarding Qt drops them: the case the forwarding is for.
        QTest::newRow("blocked window, not passed on") << false << true << QString();
        QTest::newRow("blocked window, passed on") << true << true << QStringLiteral("ok");
        // The modal window's own keys reach it once, as they always did.
        QTest::newRow("modal window, passed on") << true << false << QStringLiteral("ok");
    }

    void keysForTheBlockedWindowReachTheModalOne()
    {
        QFETCH(bool, forwarding);
        QFETCH(bool, toBlocked);
        QFETCH(QString, modalText);
        std::optional<Forms::ModalKeyForwarding> keys;
        if (forwarding)
            keys.emplace(m_modal->window);
        QWindow* target = (toBlocked ? m_blocked : m_modal)->window.windowHandle();
        Type(target, "ok");
        QCOMPARE(m_modal->edit->text(), modalText);
        QCOMPARE(m_blocked->edit->text(), QString());
    }

    void nothingIsPassedOnOnceTheModalWindowIsHidden()
    {
        const Forms::ModalKeyForwarding keys(m_modal->window);
        m_modal->window.hide();
        m_blocked->window.activateWindow();
        Type(m_blocked->window.windowHandle(), "ok");
        QCOMPARE(m_blocked->edit->text(), QStringLiteral("ok"));
        QCOMPARE(m_modal->edit->text(), QString());
    }

    void aDisplayShownInsideAnotherLeavesItsForwardingInPlace()
    {
        const Forms::ModalKeyForwarding outer(m_modal->window);
        std::optional<Forms::ModalKeyForwarding> inner;
        inner.emplace(m_modal->window);
        Type(m_blocked->window.windowHandle(), "a");
        inner.reset();
        Type(m_blocked->window.windowHandle(), "b");
        QCOMPARE(m_modal->edit->text(), QStringLiteral("ab"));
    }

    void theModalWindowGoingAwayEndsThePassingOn()
    {
        const Forms::ModalKeyForwarding keys(m_modal->window);
        m_modal.reset();
        m_blocked->window.activateWindow();
        Type(m_blocked->window.windowHandle(), "ok");
        QCOMPARE(m_blocked->edit->text(), QStringLiteral("ok"));
    }

private:
    std::unique_ptr<TypingWindow> m_blocked;
    std::unique_ptr<TypingWindow> m_modal;
};

QTEST_MAIN(TestModalKeys)
#include "tst_modalkeys.moc"
