#include "platform/Fonts.h"
#include "startup/StartProcedure.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Verdanta");
    installDesignFonts();
    if (!Main())
        return 0;
    return QApplication::exec();
}
