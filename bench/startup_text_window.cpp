#include "first_paint_probe.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

// Baselines (a1) and (a2): the least any Qt Widgets program pays that shows what the calendar
// shows, text that needs a font, with no layouts read, no icon and no second window. (a1) is one
// window of the calendar's size with a bold Cyrillic sentence; (a2), built with
// TIVERON_BENCH_WITH_LIST, adds a list of 30 items with the keyboard focus.
int main(int argc, char* argv[])
{
    Bench::QuitAfterFirstPaint(QStringLiteral("TextWindow"));
    QApplication application(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("TextWindow"));
    window.resize(716, 432);

    auto* sentence = new QLabel(QStringLiteral("Полнолуние: день отдыха, в саду ничего не сажают и не сеют."), &window);
    QFont bold = sentence->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    sentence->setFont(bold);
    sentence->setWordWrap(true);
    sentence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sentence->setGeometry(180, 8, 528, 416);

#ifdef TIVERON_BENCH_WITH_LIST
    auto* list = new QListWidget(&window);
    for (int day = 1; day <= 30; ++day)
        list->addItem(QString::number(day));
    list->setGeometry(1, 1, 170, 430);
    list->setFocus(Qt::TabFocusReason);
#endif

    window.show();
    return QApplication::exec();
}
