// How fast the running program answers: a click on a day until the description shows that day's
// text on screen, and the About window opened with "?" until painted and closed again with OK.
// The program starts through the same RunProgram() as main.cpp; once the calendar window has been
// painted, the real windows are driven from the event loop as a user would.

#include "first_paint_probe.h"
#include "machine_note.h"

#include "day_texts.h"
#include "frm_about.h"
#include "frm_main.h"
#include "program.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

int g_rounds = 50;

double SinceMs(std::int64_t startNs)
{
    return static_cast<double>(Bench::MonotonicNs() - startNs) / 1e6;
}

// The time this thread spent running: a sample whose wall time is far above it was waiting for a
// processor, which is the machine's doing, not the program's.
std::int64_t ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Notes the paints of one widget; "then" runs from the event loop after each, once that update
// is over.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget& widget, std::function<void()> then = {}) : m_widget(widget), m_then(std::move(then))
    {
        widget.installEventFilter(this);
    }
    ~PaintWatch() override { m_widget.removeEventFilter(this); }

    void Reset() { m_painted = false; }
    bool Painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && event->type() == QEvent::Paint) {
            m_painted = true;
            if (m_then)
                QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& m_widget;
    std::function<void()> m_then;
    bool m_painted = false;
};

// Lets everything pending (layouts, repaints, focus changes) happen outside the timed part.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Samples
{
    std::vector<double> ms;

    double Percentile(double share) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[rank];
    }
};

void PrintRow(const char* title, const Samples& samples)
{
    std::printf("%-44s %8.3f %8.3f %8.3f %6zu\n", title, samples.Percentile(0.5), samples.Percentile(0.99),
                samples.Percentile(1.0), samples.ms.size());
}

// The timed part of a day click, kept out of line so that a profiler can be pointed at it alone
// (valgrind --tool=callgrind --toggle-collect='*ClickDay*'). Returns the milliseconds until the
// click had been handled; returns once the description has been repainted.
[[gnu::noinline]] double ClickDay(QListWidget& list, QPoint at, const PaintWatch& watch, std::int64_t start)
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    const double handledMs = SinceMs(start);
    while (!watch.Painted() && SinceMs(start) < 1000)
        QCoreApplication::processEvents();
    return handledMs;
}

// Every day in turn, round after round; the first round is the first time each text is laid out
// and drawn, kept apart from the rest.
bool MeasureDays(Samples& toText, Samples& toPaint, Samples& toPaintCpu, Samples& firstPass)
{
    QListWidget& list = *FrmMain->ListBoxLeft;
    QLabel& description = *FrmMain->LblContent;
    TDayTexts expected;
    expected.Fill();
    PaintWatch watch(description);
    bool correct = true;
    for (int round = 0; round <= g_rounds; ++round) {
        for (int day = 0; day < TDayTexts::Count; ++day) {
            QListWidgetItem* item = list.item(day);
            list.scrollToItem(item);
            Settle();
            const QPoint at = list.visualItemRect(item).center();
            watch.Reset();

            const std::int64_t startCpu = ThreadCpuNs();
            const std::int64_t start = Bench::MonotonicNs();
            const double textMs = ClickDay(list, at, watch, start);
            const double paintMs = SinceMs(start);
            const double paintCpuMs = static_cast<double>(ThreadCpuNs() - startCpu) / 1e6;

            // Day 1 is already described before the first click, so that one click changes nothing.
            const bool unchanged = round == 0 && day == 0;
            if (description.text() != expected.Text(day) || (!watch.Painted() && !unchanged)) {
                std::fprintf(stderr, "day %d: the description was not updated and repainted\n", day + 1);
                correct = false;
            }
            if (unchanged)
                continue;
            if (round == 0) {
                firstPass.ms.push_back(paintMs);
            } else {
                toText.ms.push_back(textMs);
                toPaint.ms.push_back(paintMs);
                toPaintCpu.ms.push_back(paintCpuMs);
            }
        }
    }
    return correct;
}

bool MeasureAbout(Samples& toPaint, Samples& toClose)
{
    std::int64_t start = 0;
    bool painted = false;
    PaintWatch watch(*FrmAbout, [&] {
        if (painted || !FrmAbout->isVisible())
            return;
        painted = true;
        toPaint.ms.push_back(SinceMs(start));
        QTest::mouseClick(FrmAbout->Button1, Qt::LeftButton);
    });
    bool correct = true;
    for (int round = 0; round <= g_rounds; ++round) {
        painted = false;
        // Should the window never paint, this closes it so the run ends with an error, not a hang.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, FrmAbout, [] { FrmAbout->close(); });
        guard.start(5000);

        start = Bench::MonotonicNs();
        QTest::mouseClick(FrmMain->Button1, Qt::LeftButton);
        const double closedMs = SinceMs(start);
        if (!painted || FrmAbout->isVisible()) {
            std::fprintf(stderr, "the About window was not shown, painted and closed\n");
            correct = false;
        }
        Settle();
        if (round == 0) {
            toPaint.ms.clear(); // the first opening lays the window out and is measured by start-up
            continue;
        }
        toClose.ms.push_back(closedMs);
    }
    return correct;
}

void Measure()
{
    const std::string machine = Bench::MachineNote();
    Samples toText, toPaint, toPaintCpu, firstPass, aboutPaint, aboutClose;
    const bool daysCorrect = MeasureDays(toText, toPaint, toPaintCpu, firstPass);
    const bool aboutCorrect = MeasureAbout(aboutPaint, aboutClose);

    std::printf("Response of the running program, %d rounds, QT_QPA_PLATFORM=%s\n", g_rounds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("Machine: %s\n", machine.c_str());
    std::printf("%-44s %8s %8s %8s %6s\n", "ms", "median", "p99", "max", "count");
    PrintRow("day click -> description text set", toText);
    PrintRow("day click -> description repainted", toPaint);
    PrintRow("  the same, CPU time of the program", toPaintCpu);
    PrintRow("  first click on each day (first round)", firstPass);
    PrintRow("\"?\" -> About window painted", aboutPaint);
    PrintRow("\"?\" -> About painted, OK, closed", aboutClose);
    std::fflush(stdout);
    QCoreApplication::exit(daysCorrect && aboutCorrect ? 0 : 1);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--rounds") {
        g_rounds = std::max(1, std::atoi(argv[2]));
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
        return 2;
    }
    // Offscreen unless asked otherwise: the figures are about the program, not a display server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Bench::AfterFirstPaint(QStringLiteral("TFrmMain"), &Measure);
    return RunProgram();
}
