// The reference of the start and memory benchmarks: a bare Qt Widgets program
// that shows one window, a label with the picture given, at natural size.
#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label;
    if (argc > 1)
        label.setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
    else
        label.setText("Verdanta");
    label.resize(label.sizeHint());
    label.show();
    return QApplication::exec();
}
