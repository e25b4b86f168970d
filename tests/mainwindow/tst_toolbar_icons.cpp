/*
 * Checks that toolbarIcon gives each known key a non-blank 32 by 32 picture of its own and a null
 * icon for any other key. The picture helper renders an icon into a fixed pixel format, so two
 * pictures can be compared exactly. hasInk rejects an icon that renders fully transparent.
 */
#include "TestRegistry.h"

#include "mainwindow/ToolbarIcons.h"

#include <QImage>
#include <QTest>

namespace {

// The empty key is one of the known keys, and its test row gets its own readable name.
const QStringList ImageKeys = {"Add",           "Move", "Remove",       "Summary", "Notes",
                               "Observations2", "",     "EditHotspots", "Help"};

QImage picture(const QString &imageKey)
{
    // Converting to ARGB32 lets equality compare pixels rather than the stored format of each
    // image.
    return toolbarIcon(imageKey).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool hasInk(const QImage &image)
{
    // Returns at the first pixel with any alpha, so an image with no pixels or all clear pixels
    // gives false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

class ToolbarIcons : public QObject
{
    Q_OBJECT
private slots:
    void eachKeyHasItsOwnPicture_data()
    {
        QTest::addColumn<QString>("imageKey");
        for (const QString &key : ImageKeys)
            QTest::newRow(key.isEmpty() ? "object activities (no key)" : qPrintable(key)) << key;
    }

    void eachKeyHasItsOwnPicture()
    {
        QFETCH(QString, imageKey);
        const QIcon icon = toolbarIcon(imageKey);
        QVERIFY(!icon.isNull());
        // The icon must offer exactly one size, so a second size or a different size fails.
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        const QImage image = picture(imageKey);
        QCOMPARE(image.size(), QSize(32, 32));
        QVERIFY(hasInk(image));
        // Each key is compared with every other key, so with nine keys each row makes eight
        // comparisons.
        for (const QString &other : ImageKeys) {
            if (other != imageKey)
                QVERIFY2(picture(other) != image, qPrintable("same picture as key \"" + other + "\""));
        }
    }

    void unknownKeyHasNoPicture_data()
    {
        QTest::addColumn<QString>("imageKey");
        QTest::newRow("other action") << "Observations";
        // Differs from "Help" only in case, so key lookup must be case-sensitive.
        QTest::newRow("other case") << "help";
    }

    void unknownKeyHasNoPicture()
    {
        QFETCH(QString, imageKey);
        QVERIFY(toolbarIcon(imageKey).isNull());
    }
};

VERDANTA_TEST(ToolbarIcons)
#include "tst_toolbar_icons.moc"
