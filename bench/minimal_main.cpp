// The floor of the start-up figure: the least a Qt Widgets program does to
// show a main window.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(733, 467);
    window.show();
    return app.exec();
}
