// Build step: makes a delivered database file from its SQL script, only where
// the file is missing, so a rebuild never touches the farmer's records.
#include "platform/Database.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The farmer's records are his alone, as every file the program makes.
    keepNewFilesPrivate();
    if (argc != 3) {
        std::fprintf(stderr, "usage: verdanta-makedb DATABASE SCRIPT\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(target))
        return 0;
    QFile script(QString::fromLocal8Bit(argv[2]));
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    try {
        Database::createFromScript(target, QString::fromUtf8(script.readAll()));
    } catch (const EngineError &e) {
        std::fprintf(stderr, "%s [%d]\n", qPrintable(e.text()), e.number());
        return 1;
    }
    return 0;
}
