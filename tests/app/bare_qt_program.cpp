#include <QApplication>
#include <QWidget>

// A Qt program with nothing of its own: starts, shows a window and ends. What it prints on stderr
// is what Qt itself prints for the same environment, for tst_nodisplay to compare the program's
// messages with.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.show();
    QApplication::processEvents();
    return 0;
}
