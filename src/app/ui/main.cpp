// The korv program: starts the Qt application and its main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("korv");
    QMainWindow window;
    window.setWindowTitle("korv");
    window.resize(900, 600);
    window.show();
    return QApplication::exec();
}
