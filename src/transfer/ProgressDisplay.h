#pragma once

#include <QtGlobal>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

// How far a transfer has come, on the main window: the bar along its bottom
// edge and, on the progress strip, the line with the percentage and the rate.
class ProgressDisplay
{
public:
    ProgressDisplay(QWidget *window, QProgressBar *bar, QLabel *label, QTimer *timer);

    // The FTP client's progress event.
    void Ftp1_Progress(int method, int status, const QString &text, qint64 bytes, qint64 total);
    void Timer1_Timer();

    // The bar alone, as backup and restore show it.
    void showBar();
    void hideBar();
    // The whole strip: the window taller, the label and the bar shown, the timer running.
    void showStrip();
    void removeStrip();
    // Keeps the bar on the bottom edge when the window's size changes.
    void alignBar();

    qint32 ProgressBytes = 0;
    qint32 ProgressSampleBytes = 0;
    qint32 TransferRateKB = 0;

    static constexpr int StripTwips = 800;
    static constexpr int BarHeightTwips = 345;

private:
    void clear();

    QWidget *m_window;
    QProgressBar *ProgressBar1;
    QLabel *lblUpdate;
    QTimer *Timer1;
};
