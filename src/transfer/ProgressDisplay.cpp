/*
 * Drives a window's transfer progress strip, made of a bar of 0 to 100, a label with percentage
 * and rate, and a timer. showStrip grows the window by StripTwips, places the label and the bar in
 * the new space and starts the timer, and removeStrip undoes each of these. Ftp1_Progress sets the
 * bar and the label from each report and keeps the byte count. Timer1_Timer turns that count into
 * TransferRateKB, so the label shows the rate from the timer's last finished measurement.
 */
#include "transfer/ProgressDisplay.h"

#include "platform/FtpClient.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <cmath>

ProgressDisplay::ProgressDisplay(QWidget *window, QProgressBar *bar, QLabel *label, QTimer *timer)
    : m_window(window), ProgressBar1(bar), lblUpdate(label), Timer1(timer)
{
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Keeps the label's current y; left edge 240 twips, width 6615, height 255.
    lblUpdate->setGeometry(Twips::toPx(240), lblUpdate->y(), Twips::toPx(6615), Twips::toPx(255));
}

void ProgressDisplay::clear()
{
    ProgressBar1->setValue(0);
    lblUpdate->setText(QString());
    ProgressSampleBytes = 0;
}

void ProgressDisplay::Ftp1_Progress(int method, int status, const QString &, qint64 bytes, qint64 total)
{
    // Any report other than a store or retrieve under way resets the bar, the label and the rate
    // sample.
    const bool underWay = status == FtpClient::StatusUnderWay
                          && (method == FtpClient::MethodStore || method == FtpClient::MethodRetrieve);
    if (!underWay) {
        clear();
        return;
    }
    // With no total there is nothing to divide by, so the display stays as it is.
    if (total == 0)
        return;
    const double percent = double(bytes) / double(total) * 100.0;
    // 512 of 2048 bytes gives 25%; lround takes a half away from zero.
    const long shown = std::lround(percent);
    ProgressBar1->setValue(int(shown));
    lblUpdate->setText("Downloading Update..." + QString::number(shown) + "%" + " complete at "
                       + QString::number(TransferRateKB) + " KB/s");
    ProgressBytes = qint32(bytes);
    // At exactly 100% the strip is cleared at once, so a full bar never stays on screen.
    if (percent == 100.0)
        clear();
}

void ProgressDisplay::Timer1_Timer()
{
    // One tick takes a sample and the next computes the rate. From a sample of 10240 to 20480
    // bytes it gives 10240 / 1024 * 4 = 40. A zero sample, as after clear, only samples.
    if (ProgressSampleBytes != 0) {
        const double rate = double(ProgressBytes - ProgressSampleBytes) / 1024.0 * 4.0;
        // Formatted to two places first, then made whole with half to even.
        TransferRateKB = qint32(std::nearbyint(QString::number(rate, 'f', 2).toDouble()));
        ProgressSampleBytes = 0;
    } else {
        ProgressSampleBytes = ProgressBytes;
    }
}

void ProgressDisplay::alignBar()
{
    const int height = Twips::toPx(BarHeightTwips);
    QWidget *area = ProgressBar1->parentWidget();
    // Runs along the bottom of its parent at full width, and is raised above the widgets there.
    ProgressBar1->setGeometry(0, area->height() - height, area->width(), height);
    ProgressBar1->raise();
}

void ProgressDisplay::showBar()
{
    alignBar();
    ProgressBar1->show();
}

void ProgressDisplay::hideBar()
{
    ProgressBar1->hide();
}

void ProgressDisplay::showStrip()
{
    const QSize size = outerSizeTwips(m_window);
    setOuterSizeTwips(m_window, {size.width(), size.height() + StripTwips});
    // The label sits 1400 twips above the grown window's bottom edge.
    const int top = outerSizeTwips(m_window).height() - 1400;
    lblUpdate->move(lblUpdate->x(), Twips::toPx(top));
    lblUpdate->setText(QString());
    lblUpdate->show();
    lblUpdate->raise();
    ProgressBar1->setValue(0);
    showBar();
    Timer1->start();
}

void ProgressDisplay::removeStrip()
{
    lblUpdate->setText(QString());
    lblUpdate->hide();
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    Timer1->stop();
    const QSize size = outerSizeTwips(m_window);
    setOuterSizeTwips(m_window, {size.width(), size.height() - StripTwips});
}
