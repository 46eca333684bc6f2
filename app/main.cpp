#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvino"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zelvino"));
    window.showMaximized();
    return QApplication::exec();
}
