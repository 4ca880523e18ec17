// The held-key filter driven by key events made here, with the scan codes, time stamps and repeat
// marks that an X server or another window system sends, and an X server of the test's own.

#include "held_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

// Scan codes: an X server's (the Linux key code plus 8), and Windows' for the same key.
constexpr quint32 XReturn = 36;
constexpr quint32 XSpace = 65;
constexpr quint32 WindowsReturn = 28;

std::bitset<256> Keys(std::initializer_list<quint32> codes)
{
    std::bitset<256> keys;
    for (const quint32 code : codes)
        keys.set(code);
    return keys;
}

// One thing that happens to the program's window, and for a press whether the window gets it. The
// focus moves as the window shows, hides or gets the focus back; a tool tip showing takes none.
struct Step
{
    enum Kind { Press, Release, Shows, Hides, GetsFocus, ToolTipShows, ServerHas };
    Kind kind = Press;
    quint32 code = 0; // 0: an event no keyboard sent, told by its key alone
    quint64 time = 0; // 0: an event without a time stamp
    bool autoRepeat = false;
    bool reachesWindow = true;
    std::bitset<256> serverDown; // for a move of the focus and ServerHas: what the X server has down from then on
};

// clang-format off
Step Taken(quint32 code, quint64 time) { return {Step::Press, code, time, false, true, {}}; }
Step HeldBack(quint32 code, quint64 time) { return {Step::Press, code, time, false, false, {}}; }
Step RepeatTaken(quint32 code, quint64 time) { return {Step::Press, code, time, true, true, {}}; }
Step RepeatHeldBack(quint32 code, quint64 time) { return {Step::Press, code, time, true, false, {}}; }
Step Released(quint32 code, quint64 time) { return {Step::Release, code, time, false, true, {}}; }
Step RepeatReleased(quint32 code, quint64 time) { return {Step::Release, code, time, true, true, {}}; }
Step Moves(Step::Kind how, std::initializer_list<quint32> down = {}) { return {how, 0, 0, false, true, Keys(down)}; }
Step ServerHas(std::initializer_list<quint32> down) { return {Step::ServerHas, 0, 0, false, true, Keys(down)}; }
// clang-format on

using Steps = QList<Step>;

// A window that counts the presses that reach it.
class PressCountingWindow : public QWindow
{
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

int applicationArgc = 1;
char programName[] = "tst_heldkeys";
char* applicationArgv[] = {programName, nullptr};

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestHeldKeys : public QObject
{
    Q_OBJECT

private slots:
    // Each test has an application object of its own.
    void init() { m_application = std::make_unique<QGuiApplication>(applicationArgc, applicationArgv); }
    void cleanup() { m_application.reset(); }

    void keyDownAsTheFocusMovesPressesOnlyAfterItsRelease_data();
    void keyDownAsTheFocusMovesPressesOnlyAfterItsRelease();
    void eachApplicationObjectHasTheFilter();

private:
    std::unique_ptr<QGuiApplication> m_application;
};

void TestHeldKeys::keyDownAsTheFocusMovesPressesOnlyAfterItsRelease_data()
{
    QTest::addColumn<bool>("onX11");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("serverQueries");

    // clang-format off
    // On X11 a held key repeats as a release and a press with one time stamp, every 33 ms here.
    QTest::newRow("X11: held over a window's showing, repeat pairs unmarked") << true << Steps{
        Taken(XReturn, 100), Moves(Step::Shows, {XReturn}),
        Released(XReturn, 600), HeldBack(XReturn, 600), Released(XReturn, 633), HeldBack(XReturn, 633),
        Released(XReturn, 900), Taken(XReturn, 1200)} << 1;
    QTest::newRow("X11: held over the focus coming back, repeat pairs marked") << true << Steps{
        Taken(XReturn, 100), Moves(Step::GetsFocus, {XReturn}),
        RepeatReleased(XReturn, 600), RepeatHeldBack(XReturn, 600),
        Released(XReturn, 900), Taken(XReturn, 1200)} << 1;
    QTest::newRow("X11: the focus moves between the release and the press of a pair") << true << Steps{
        Taken(XReturn, 100), Released(XReturn, 600), Moves(Step::Shows, {XReturn}),
        HeldBack(XReturn, 600), Released(XReturn, 633), HeldBack(XReturn, 633),
        Released(XReturn, 900), Taken(XReturn, 1200)} << 1;
    // Space presses a button as it goes up: the release of a pair taken for a real one opens a
    // modal window, and Qt drops the press of the pair, sent to the window now blocked.
    QTest::newRow("X11: the press of a pair lost to a blocked window, then pairs marked") << true << Steps{
        Taken(XSpace, 100), Released(XSpace, 600), Moves(Step::Shows, {XSpace}),
        RepeatReleased(XSpace, 640), RepeatHeldBack(XSpace, 640),
        Released(XSpace, 900), Taken(XSpace, 1200)} << 1;
    QTest::newRow("X11: the press of a pair lost to a blocked window, then pairs unmarked") << true << Steps{
        Taken(XSpace, 100), Released(XSpace, 600), Moves(Step::Shows, {XSpace}),
        Released(XSpace, 640), HeldBack(XSpace, 640), RepeatReleased(XSpace, 680), RepeatHeldBack(XSpace, 680),
        Released(XSpace, 900), Taken(XSpace, 1200)} << 1;
    QTest::newRow("X11: held in another program's window as the focus comes back") << true << Steps{
        Moves(Step::GetsFocus, {XReturn}),
        Released(XReturn, 600), HeldBack(XReturn, 600), RepeatReleased(XReturn, 633), RepeatHeldBack(XReturn, 633),
        Released(XReturn, 900), Taken(XReturn, 1200)} << 1;
    // On a busy machine a key goes down after the focus moved, before the program hears of the move.
    QTest::newRow("X11: goes down after the focus moved") << true << Steps{
        Moves(Step::Shows, {XReturn}), Taken(XReturn, 700), Released(XReturn, 800)} << 1;
    QTest::newRow("X11: typed, then goes down again after the focus moved") << true << Steps{
        Taken(XReturn, 100), Released(XReturn, 150), Moves(Step::Shows, {XReturn}), Taken(XReturn, 700)} << 1;
    // Qt drops the key events of a window that a modal one blocks; the X server still knows.
    QTest::newRow("X11: its release kept from a blocked window") << true << Steps{
        Taken(XReturn, 100), Moves(Step::Shows, {XReturn}), Moves(Step::GetsFocus, {}), Taken(XReturn, 1200)} << 2;
    QTest::newRow("X11: another key") << true << Steps{
        Taken(XReturn, 100), Moves(Step::Shows, {XReturn}), Taken(XSpace, 200)} << 1;
    // clang-format on
    Steps typing{Moves(Step::Shows, {})};
    for (quint32 code = 24; code < 44; ++code)
        typing << Taken(code, 1000 + 100 * code) << Released(code, 1040 + 100 * code);
    QTest::newRow("X11: twenty keys typed") << true << typing << 1;
    // clang-format off
    // A screen reader hands key events back without their time stamps: then only the X server
    // can tell a release from the first half of a repeat pair.
    QTest::newRow("X11: events without time stamps") << true << Steps{
        Taken(XReturn, 0), Moves(Step::Shows, {XReturn}), Released(XReturn, 0), HeldBack(XReturn, 0),
        ServerHas({}), Released(XReturn, 0), Taken(XReturn, 0)} << 3;

    // Windows repeats a held key as presses marked as repeats, Wayland as marked pairs.
    QTest::newRow("Windows: held over a window's showing") << false << Steps{
        Taken(WindowsReturn, 100), Moves(Step::Shows),
        RepeatHeldBack(WindowsReturn, 600), RepeatHeldBack(WindowsReturn, 633),
        Released(WindowsReturn, 900), Taken(WindowsReturn, 1200)} << 0;
    QTest::newRow("Wayland: held over a window's hiding") << false << Steps{
        Taken(XReturn, 100), Moves(Step::Hides), RepeatReleased(XReturn, 600), RepeatHeldBack(XReturn, 600),
        Released(XReturn, 900), Taken(XReturn, 1200)} << 0;
    QTest::newRow("Windows: goes down after the focus moved") << false << Steps{
        Moves(Step::GetsFocus), Taken(WindowsReturn, 700)} << 0;
    QTest::newRow("Windows: its release kept from a blocked window") << false << Steps{
        Taken(WindowsReturn, 100), Moves(Step::Shows), Moves(Step::GetsFocus), Taken(WindowsReturn, 1200)} << 0;
    QTest::newRow("Windows: a key no keyboard sent") << false << Steps{
        Taken(0, 100), Moves(Step::Shows), RepeatHeldBack(0, 600), Released(0, 900), Taken(0, 1200)} << 0;
    QTest::newRow("Windows: a tool tip takes no focus") << false << Steps{
        Taken(WindowsReturn, 100), Moves(Step::ToolTipShows), RepeatTaken(WindowsReturn, 600)} << 0;
    // clang-format on
}

void TestHeldKeys::keyDownAsTheFocusMovesPressesOnlyAfterItsRelease()
{
    QFETCH(bool, onX11);
    QFETCH(Steps, steps);
    QFETCH(int, serverQueries);

    std::bitset<256> serverDown;
    int queries = 0;
    Forms::HeldKeyFilter filter({onX11,
                                 [&] {
                                     ++queries;
                                     return serverDown;
                                 }},
                                nullptr);
    QGuiApplication::instance()->installEventFilter(&filter);
    PressCountingWindow window;
    QWindow toolTip;
    toolTip.setFlags(Qt::ToolTip);

    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        switch (step.kind) {
        case Step::Press:
        case Step::Release: {
            const QEvent::Type type = step.kind == Step::Press ? QEvent::KeyPress : QEvent::KeyRelease;
            QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, step.code, 0, 0, QString(), step.autoRepeat);
            event.setTimestamp(step.time);
            const int pressesBefore = window.presses;
            QCoreApplication::sendEvent(&window, &event);
            if (step.kind == Step::Press)
                QVERIFY2((window.presses > pressesBefore) == step.reachesWindow,
                         qPrintable(QStringLiteral("step %1: the press of %2 at %3 %4")
                                        .arg(i)
                                        .arg(step.code)
                                        .arg(step.time)
                                        .arg(step.reachesWindow ? QStringLiteral("was held back")
                                                                : QStringLiteral("reached the window"))));
            break;
        }
        case Step::Shows:
        case Step::ToolTipShows: {
            serverDown = step.serverDown;
            QShowEvent shown;
            QCoreApplication::sendEvent(step.kind == Step::Shows ? static_cast<QWindow*>(&window) : &toolTip, &shown);
            break;
        }
        case Step::Hides: {
            serverDown = step.serverDown;
            QHideEvent hidden;
            QCoreApplication::sendEvent(&window, &hidden);
            break;
        }
        case Step::GetsFocus: {
            serverDown = step.serverDown;
            QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(&window, &focus);
            break;
        }
        case Step::ServerHas: serverDown = step.serverDown; break;
        }
    }
    // The X server is asked as the focus moves and for releases without a time stamp, never as keys go.
    QCOMPARE(queries, serverQueries);
}

// Installed twice, the filter is there once; an application object made after the first is gone
// gets its own, which holds a repeat back.
void TestHeldKeys::eachApplicationObjectHasTheFilter()
{
    for (int application = 1; application <= 2; ++application) {
        if (application == 2) {
            m_application.reset();
            m_application = std::make_unique<QGuiApplication>(applicationArgc, applicationArgv);
        }
        // Qt's offscreen platform, which these tests run on, offers an X11 interface; no X server is there to ask.
        QVERIFY(!Forms::ThisDisplaysKeyboard().onX11);
        Forms::InstallHeldKeyFilter();
        Forms::InstallHeldKeyFilter();
        const QObjectList& children = m_application->children();
        QCOMPARE(std::count_if(children.cbegin(), children.cend(),
                               [](const QObject* child) { return dynamic_cast<const Forms::HeldKeyFilter*>(child); }),
                 1);

        PressCountingWindow window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, WindowsReturn, 0, 0);
        QCoreApplication::sendEvent(&window, &press);
        QShowEvent shown;
        QCoreApplication::sendEvent(&window, &shown);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, WindowsReturn, 0, 0, QString(), true);
        QCoreApplication::sendEvent(&window, &repeat);
        QCOMPARE(window.presses, 1);
    }
}

QTEST_APPLESS_MAIN(TestHeldKeys)
#include "tst_heldkeys.moc"
