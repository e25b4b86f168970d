// The reference of the start and memory benchmarks: a bare Qt Widgets program
// that shows one window, a label with the picture given, at natural size, in
// a window of the width and height given (the picture's own size without).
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
    if (argc > 3)
        label.resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
    else
        label.resize(label.sizeHint());
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.show();
    return QApplication::exec();
}
