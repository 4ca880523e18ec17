// How many of a held key's automatic repeats Qt's X11 back end reports as fresh presses, in a
// plain Qt window with nothing of the program's: the X server repeats a held key as pairs of a
// release and a press with one time stamp, and Qt marks a pair as a repeat only when the press
// is already in its queue as it handles the release. Each pair it misses reaches the window as a
// key let go and pressed again, which the program's held-key filter (src/forms/held_keys.cpp)
// holds back. While this finds any, the filter is needed.
//
//   xvfb-run -a build/bench/bench/bench_x11_repeat_probe [seconds per round, 3] [rounds, 5]
//
// It holds Return with xdotool (as a user's keyboard would, through the X server's own repeat).
#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace {

class RepeatCounter final : public QObject
{
public:
    int pairs = 0; // release and press with one time stamp: the X server's repeat
    int toldFresh = 0; // of those, the ones Qt reported as a real release and press

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return)
            return false;
        if (event->type() == QEvent::KeyRelease) {
            m_releasedAt = key->timestamp();
        } else if (m_releasedAt != 0 && key->timestamp() == m_releasedAt) {
            ++pairs;
            toldFresh += key->isAutoRepeat() ? 0 : 1;
        }
        return false;
    }

private:
    quint64 m_releasedAt = 0;
};

bool Xdotool(const char* action)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QString::fromLatin1(action), QStringLiteral("Return")}) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int seconds = arguments.size() > 1 ? arguments.at(1).toInt() : 3;
    const int rounds = arguments.size() > 2 ? arguments.at(2).toInt() : 5;

    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "The window did not get the keyboard\n");
        return 1;
    }
    RepeatCounter counter;
    application.installEventFilter(&counter);
    for (int round = 0; round < rounds; ++round) {
        if (!Xdotool("keydown")) {
            std::fprintf(stderr, "xdotool could not press Return (install xdotool)\n");
            return 1;
        }
        QTest::qWait(seconds * 1000);
        Xdotool("keyup");
        QTest::qWait(200);
    }
    std::printf("Qt %s: %d of %d repeats of a held key reported as fresh presses\n",
                qPrintable(QLibraryInfo::version().toString()), counter.toldFresh, counter.pairs);
    return 0;
}
