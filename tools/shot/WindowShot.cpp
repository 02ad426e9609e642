/*
 * Pumps App's events in 20 ms steps for one second so Window is shown and painted, then grabs it
 * through its screen, falling back to QWidget::grab when that grab is null.
 */
#include "WindowShot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cstdio>

int SaveWindowShot(QApplication& App, QWidget& Window, const QString& FileName)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1000) {
        App.processEvents();
        QThread::msleep(20);
    }
    QPixmap picture = Window.screen()->grabWindow(Window.winId());
    if (picture.isNull())
        picture = Window.grab();
    if (!picture.save(FileName, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(FileName));
        return 1;
    }
    return 0;
}
