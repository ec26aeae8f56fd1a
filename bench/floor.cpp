// The floor of the start-up benchmark: an empty Qt Widgets window, as little as Qt can show.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(330, 229);
    window.show();
    return QApplication::exec();
}
