#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
struct Entry
{
    const char *name;
    TestRegistry::Factory factory;
};

std::vector<Entry> &entries()
{
    static std::vector<Entry> list;
    return list;
}
}

int TestRegistry::add(const char *name, Factory factory)
{
    entries().push_back({name, std::move(factory)});
    return int(entries().size());
}

int main(int argc, char *argv[])
{
    // --list names the test classes, one a line: the build makes a test entry of each.
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Entry &entry : entries())
            std::puts(entry.name);
        return 0;
    }

    // Per-user and machine-wide settings go to a folder of the run's own,
    // set before anything reads a setting.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QDir(settings.path()).filePath("user").toUtf8());
    qputenv("XDG_CONFIG_DIRS", QDir(settings.path()).filePath("machine").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Chromium refuses its sandbox to root, and the tests run as root on the build machines.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Verdanta");
    installDesignFonts();
    ModalBoxes::watchEveryBox();

    // VERDANTA_TEST_CLASS runs one test class alone, with the usual test arguments.
    const QByteArray only = qgetenv("VERDANTA_TEST_CLASS");
    int failed = 0;
    for (const Entry &entry : entries()) {
        if (!only.isEmpty() && only != entry.name)
            continue;
        std::unique_ptr<QObject> test = entry.factory();
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    std::printf("%d test classes, %d failed\n", int(entries().size()), failed);
    return failed == 0 ? 0 : 1;
}
